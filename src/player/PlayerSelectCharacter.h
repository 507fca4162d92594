#pragma once
// The hero's (or the AI partner's) character model holder, as firing and the close-range detector
// use it: the model's animation state machine and the sword-slash effect. Skins, the weapon models
// in the hands and their switching come with the character preview.

#include "platform/anim/Animator.h"
#include "platform/scene/Object.h"

namespace game {

class PlayerSelectCharacter : public eng::Component {
public:
    bool isAi = false;
    // The state machine of the model worn now.
    eng::Handle<eng::Animator> currentAnim;
    // The slash effect; it carries the blade's hit volume, so a slash hurts what it sweeps over.
    eng::Handle<eng::Object> fxSlash;

    eng::Animator* GetCurrentAnim() const { return currentAnim.get(); }

    std::string_view TypeName() const override { return "PlayerSelectCharacter"; }
};

}  // namespace game
