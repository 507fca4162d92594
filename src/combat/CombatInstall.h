#pragma once
// The fight installs itself: the endless mode's manager, FightManager's bound operations
// ("FightManager.StartFight" ... on the current fight controller) and the "fight", "doors" and
// "zombies" sections of the state.

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace game {

void InstallCombat(eng::Engine& engine, eng::Object& managers);

}  // namespace game
