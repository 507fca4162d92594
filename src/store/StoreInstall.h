#pragma once
// The stores install themselves: the shop and the offer packs, the drone store, the bound
// operations of every store's buttons and the `stores` section of the state. The skin store is made
// by the scene builder beside GameManager, whose start-up leaves the tank through it.

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace game {

void InstallStore(eng::Engine& engine, eng::Object& managers);

}  // namespace game
