#pragma once
// The hero's (or the AI partner's) character model holder, as firing and the close-range detector
// use it: the model's animation state machine, the sword-slash effect, and the sword and throw
// objects shown with a blade or a throwing weapon. It dresses the model in the selected skin: each
// character's body colour, proportions and mark on the head, the colour variants recolouring the
// default character.

#include "platform/anim/Animator.h"
#include "platform/events/Event.h"
#include "platform/render/Shape.h"
#include "platform/scene/Object.h"

namespace game {

class PlayerSelectCharacter : public eng::Component {
public:
    bool isAi = false;
    bool isStore = false;  // the skin store's copy
    // The state machine of the model worn now.
    eng::Handle<eng::Animator> currentAnim;
    // The slash effect; it carries the blade's hit volume, so a slash hurts what it sweeps over.
    eng::Handle<eng::Object> fxSlash;
    // Shown exactly while the hero holds a blade (Katana, LightSaber) / a throwing weapon (Hammer,
    // Banana); each holds one model per weapon, named after it, of which only the held one shows.
    eng::Handle<eng::Object> swordObjs;
    eng::Handle<eng::Object> throwObj;

    // The model's suit and head, and the mark worn on the head (hidden for none).
    eng::Handle<eng::ShapeRenderer> suitShape, headShape, markShape;

    eng::Animator* GetCurrentAnim() const { return currentAnim.get(); }
    // Dresses the model in skin `skin` (0 to 25); the tank's number and anything else keep the
    // look worn now.
    void ShowSkin(int skin);
    int shownSkin = -1;
    // The selected skin changed (the tank among them).
    void OnCharacterChange();
    // Shows the sword and throw objects the hero's weapon calls for (the hero only; none in the tank).
    void UpdateHandObjects();

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "PlayerSelectCharacter"; }

private:
    eng::Subscriptions listening_;
};

}  // namespace game
