#pragma once
// The weapons' part of the live state and of the bound operations:
//   "zombies"  the zombies of the current fight still alive, by kind ({"Normal": 3, "Big": 1})
//   "weapons"  the hero's weapon, a lent one, the hero's gun firing or not, bullets in flight and
//              in the pool, explosions in the scene
//   "tank"     the registered tank, tank mode, its body shown, the shells fired from it
//   "guards"   the guards of the place shown: post, whether they have a target, rounds fired
//   "WeaponsManager.SetCurrentWeapon <number|name>"  equips a hand weapon, as the store will.

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace content {

nlohmann::json ZombiesAliveByKind();
nlohmann::json WeaponsState();
void InstallWeaponsReport(eng::Engine& engine);

}  // namespace content
