#pragma once
// The hero's close-range detector: a trigger volume around the hero. A living zombie inside starts
// the sword slash (every physics step) or, with a throwing weapon during a fight, a throw at most
// every 0.7 s; the throw animation's event then releases the weapon (ThrowObjWeapon).

#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
}

namespace game {

class PlayerSelectCharacter;

class ThingsDetect : public eng::Component {
public:
    static constexpr float kThrowWait = 0.7f;

    eng::Handle<PlayerSelectCharacter> characterAnims;  // set in the scene
    bool isThrow = false;                               // the hero holds the hammer or the banana
    bool isthrowWait = false;                           // a throw was started less than 0.7 s ago

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerStay(eng::Collider& other) override;
    std::string_view TypeName() const override { return "ThingsDetect"; }

private:
    eng::Subscriptions listening_;
    void OnSelectWeapon();
    void ReadWeapon();
};

}  // namespace game
