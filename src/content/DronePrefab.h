#pragma once
// The companion drone of a map or arena, hovering over the place's hero. Programmer art: a dark
// body with two orange wings, a ring of rotors, and five gun models (one per drone weapon, shown
// one at a time).
//
// Structure:
//   Drone       DroneFollow, GetNearEnemy (drone), WeaponsAction and WeaponSpec "Drone" with its
//               spawn point, shell point and muzzle flash; GrenadeSpawnPoint
//     Body      bobs up and down; children Wing_L, Wing_R and the gun models Gun_<weapon>

#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

namespace game {
class DroneFollow;
}

namespace content {

inline constexpr eng::Vec3 kDroneOffset{1.6f, 0, -1.2f};  // from the hero, and over a target

game::DroneFollow& BuildDrone(eng::Scene& scene, eng::Transform* parent, eng::Vec3 heroPosition);

}  // namespace content
