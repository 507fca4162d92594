#pragma once
// The blast left by a rocket, a quad missile, a grenade or a thrown weapon: for its first 0.1 s it
// hurts every zombie inside its trigger volume on every physics step, then it is harmless and goes
// away 5 s later: back to its pool, or destroyed where it is a copy of the explosion template of
// StaticObjs made for one use.

#include "platform/loop/Routine.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
}

namespace game {

class Explosion : public eng::Component {
public:
    static constexpr float kAttackSeconds = 0.1f;
    static constexpr float kRemoveDelay = 5.0f;

    bool isAttack = true;  // it hurts
    bool isSet = false;    // it went off at least once

    // Each use: it goes off when shown.
    void OnEnable() override;
    void OnTriggerStay(eng::Collider& other) override;
    std::string_view TypeName() const override { return "Explosion"; }

private:
    // One use: harmless 0.1 s after the frame it went off in, as from the start of a new copy, then
    // gone 5 s later.
    eng::Routine GoOff();
};

}  // namespace game
