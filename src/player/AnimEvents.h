#pragma once
// On the character model, next to its animation state machine: turns the clips' events into game
// actions (the sword's slash effect, the moment a thrown weapon leaves the hand) and, in the IK
// pass, keeps both hands on the held gun.

#include <string>

#include "platform/anim/Animator.h"
#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace game {

class PlayerSelectCharacter;

class AnimEvents : public eng::Component {
public:
    ~AnimEvents() override;
    static constexpr float kSlashHapticDelay = 0.1f;
    static constexpr float kSlashHideDelay = 0.3f;

    // ---- set in the scene ----
    eng::Handle<PlayerSelectCharacter> playerCharacter;
    // ---- run time ----
    eng::Handle<eng::Animator> anim;  // taken from this object when not set

    // Raised by the throw clip: the thrown weapon leaves the hand.
    static inline eng::Event<> OnThrowObj;

    // The clips' events, by their names.
    void FxSlashStart();
    void FxSlashStop();
    void ThrowObjAnim();
    // The IK pass: both hands at the registry's hand targets, unless a blade or a throw is held.
    void OnAnimatorIK(int layer);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "AnimEvents"; }

private:
    void OnAnimEvent(const std::string& name);
    void Listen(bool on);
    eng::Subscriptions listening_;
    eng::Handle<eng::Animator> subscribedTo_;
};

}  // namespace game
