#pragma once
// The stores install themselves: the shop and the offer packs, the drone store, the weapon store
// with its entries (one per design) and its screen, the bound operations of every store's buttons
// and the `stores` section of the state. The skin store is made
// by the scene builder beside GameManager, whose start-up leaves the tank through it.

#include <vector>

#include "store/WeaponInfo.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace game {

void InstallStore(eng::Engine& engine, eng::Object& managers, const std::vector<WeaponDesign>& weapons);

}  // namespace game
