#pragma once
// How many zombies are left, refreshed every frame while a fight runs (the start button has its
// place between fights). The hero's health is the bar over the hero.

#include "platform/scene/Object.h"

namespace eng::ui {
class Text;
}  // namespace eng::ui

namespace game {

class FightReadout : public eng::Component {
public:
    eng::Handle<eng::Object> zombiesLeft;  // the counter's pill
    eng::Handle<eng::ui::Text> txtZombiesLeft;

    // The counter's text for a number of zombies.
    static std::string ZombiesText(int n);

    void Update() override;
    std::string_view TypeName() const override { return "FightReadout"; }

private:
    int shownZombies_ = -1;                      // the count the counter's text holds
    const eng::ui::Text* shownIn_ = nullptr;  // ... in this text
};

}  // namespace game
