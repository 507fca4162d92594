#pragma once
// What a player reads during a fight, refreshed every frame: the hero's health as a bar with its
// number, and how many zombies are left. Both show only while a fight runs (the start button has
// their place between fights).

#include "platform/scene/Object.h"

namespace eng::ui {
class Text;
class Image;
}  // namespace eng::ui

namespace game {

class FightReadout : public eng::Component {
public:
    eng::Handle<eng::ui::Image> imgHealthFill;
    eng::Handle<eng::ui::Text> txtHealth;
    eng::Handle<eng::Object> healthBar;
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
