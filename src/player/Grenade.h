#pragma once
// The drone's grenade: thrown forward with a random force and spin, it explodes 1.5 s later where
// it lies. Taken from the grenade pool and returned to it when it explodes (a copy of the grenade
// template of StaticObjs, destroyed instead, where the scene has no such pool).

#include "platform/loop/Routine.h"
#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
}

namespace game {

class Grenade : public eng::Component {
public:
    static constexpr float kFuse = 1.5f;

    // ---- set in the scene: the throw's force bounds along the grenade's forward ----
    int minForce = 300;
    float maxForce = 420;

    eng::Handle<eng::Rigidbody> rb;

    // Each use: thrown when shown, exploding after the fuse.
    void OnEnable() override;
    std::string_view TypeName() const override { return "Grenade"; }

private:
    // The fuse, counted from the frame after the throw, as from the start of a new copy.
    eng::Routine Fuse();
};

}  // namespace game
