#pragma once
// The hero's (or the AI partner's) movement component, as the fight and the zombies use it: the
// dead and moving flags, the target its finder hands it, and the intro's gate-repair event. Walking,
// the joystick, animation and the shield come with the hero; until then this holds the state.
//
// When enabled, the hero's component registers itself (and its object as the hero) in StaticObjs.

#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace game {

class PlayerMovements : public eng::Component {
public:
    bool isAi = false;
    bool isMove = true;  // input moves the hero
    bool isDead = false;
    bool isTarget = false;
    eng::Handle<eng::Object> target;

    // Raised at the end of the intro: the doors repair themselves.
    static inline eng::Event<> gateRepair;

    void SetMove(bool val) { isMove = val; }
    // The finder's target (or none); ignored while dead.
    void SetTarget(eng::Transform* t);
    void Dead() {
        isDead = true;
        isMove = false;
    }
    void Revive();

    void OnEnable() override;
    std::string_view TypeName() const override { return "PlayerMovements"; }
};

}  // namespace game
