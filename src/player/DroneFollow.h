#pragma once
// The companion drone as its finder and firing see it: the target it is handed and the grenade
// throw its firing calls. It does not fly or fire by itself.

#include "platform/scene/Object.h"

namespace game {

class DroneFollow : public eng::Component {
public:
    void SetTarget(eng::Transform* t) { target = t ? eng::Handle<eng::Object>(&t->gameObject()) : nullptr; }
    eng::Handle<eng::Object> target;
    // Frame counter of the hero's shield: the hero sets it back when its shield breaks.
    int shieldTime = 55;

    eng::Handle<eng::Object> spawnPoint;         // the gun's muzzle; grenades leave with its rotation
    eng::Handle<eng::Object> grenadeSpawnPoint;  // where grenades appear
    // A grenade from StaticObjs at the grenade point, turned as the muzzle.
    void FireGrenade();

    std::string_view TypeName() const override { return "DroneFollow"; }
};

}  // namespace game
