#pragma once
// The weapon store's screen in the project's widgets: the twelve weapon buttons in a vertical
// scroll view clipped to its window (each button carrying its entry), the action popup on each
// button, the information box, the balances, the tabs to the skin and drone stores and the three
// first-visit hints. Buttons are bound to the store's operations by name, so a press does what the
// script command of the same name does.

#include <vector>

#include "store/WeaponInfo.h"

namespace eng {
class Scene;
}

namespace game {

class StoreWeapons;

// Builds the screen hidden, with one entry per design, and hands its parts to the store.
void BuildWeaponStoreScreen(eng::Scene& scene, StoreWeapons& store, const std::vector<WeaponDesign>& designs);

}  // namespace game
