#pragma once
// The hero and the weapons install themselves: the weapons manager, the bound operations
// ("Input.Stick x y", "WeaponsManager.SetCurrentWeapon <number|name>") and the "hero" and "weapons"
// sections of the state. The "hero" section: registered, name, position, health, dead, moving,
// weapon, target (name and distance), shield; and the AI partner's position, health and death.

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace game {

void InstallPlayer(eng::Engine& engine, eng::Object& managers);
// "Input.Stick x y" alone: holds the stick at (x, y), each in -1..1, as a gamepad's stick would,
// until the next call; (0, 0) lets go. Scripts and the console steer the hero with it.
void BindHeroInput(eng::Engine& engine);

}  // namespace game
