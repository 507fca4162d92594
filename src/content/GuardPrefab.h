#pragma once
// A guard post of the base: post / stand / model / guard, so the guard's stored level is named
// after its post. The guard carries its gun (a WeaponSpec with the post's name as id) and its
// nearest-enemy finder: during a fight it turns to the nearest living zombie in range and fires
// single rifle bullets at its gun's rate. Programmer art: a green capsule holding a dark gun.

#include "content/GameData.h"
#include "platform/scene/Scene.h"

namespace game {
class Guard;
}

namespace content {

game::Guard& BuildGuardPost(eng::Scene& scene, eng::Transform* parent, const GuardData& g);

}  // namespace content
