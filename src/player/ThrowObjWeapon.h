#pragma once
// The throwing weapon held in the hero's hand (the hammer, the banana). When the throw clip lets go
// (AnimEvents::OnThrowObj) a copy of it flies off along the hero's forward, spinning, and explodes
// on the first zombie it touches or 1 s later (ThrowExplodeObj); the hand shows the weapon again
// 0.25 s after the throw. No throw while a store screen is open.
//
// The held object was made from `heldTemplate`; the thrown copy is made from it too.

#include "platform/events/Event.h"
#include "platform/scene/Scene.h"

namespace eng {
class ShapeRenderer;
}

namespace game {

class ThrowObjWeapon : public eng::Component {
public:
    static constexpr float kThrowForce = 2700;
    static constexpr float kThrowTorque = 1500;
    static constexpr float kThrownScale = 3.5f;
    static constexpr float kShowAgain = 0.25f;

    // ---- set in the scene ----
    eng::Handle<eng::ShapeRenderer> meshWeapon;  // the held weapon's look
    eng::Prefab heldTemplate;                    // what the held object was made from

    // The copy of the last throw, if it still exists.
    eng::Handle<eng::Object> lastThrown;

    void OnThrowObj();

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "ThrowObjWeapon"; }

private:
    eng::Subscriptions listening_;
    void ShowMesh(bool on);
};

}  // namespace game
