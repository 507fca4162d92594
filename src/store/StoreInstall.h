#pragma once
// The stores install themselves: the shop and the offer packs. The skin store is made by the scene
// builder beside GameManager, whose start-up leaves the tank through it.

namespace eng {
class Object;
}

namespace game {

void InstallStore(eng::Object& managers);

}  // namespace game
