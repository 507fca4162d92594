#pragma once
// On a zombie's living body, beside its clip player: hears the gate-blow event of clip 0 and turns
// it into a blow on the zombie's door.

#include <string>

#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace eng {
class BakedAnimator;
}

namespace game {

class Zombie;

class AnimZombie : public eng::Component {
public:
    static constexpr const char* kHitEvent = "HitAnim";

    eng::Handle<Zombie> zombie;  // set in the scene

    // One blow of the gate-attack clip: HitGate of the zombie's door, unless the zombie is dead.
    void HitAnim(float value);

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "AnimZombie"; }

private:
    void OnAnimEvent(const std::string& name, float value);
    eng::Handle<eng::BakedAnimator> animator_;
    eng::Subscriptions listening_;
};

}  // namespace game
