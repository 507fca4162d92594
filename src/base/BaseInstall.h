#pragma once
// The base installs itself: the upgrade station, the currencies (ResourceManager) and the money
// counter (MoneyManager), and the "balances" section of the state.

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace game {

void InstallBase(eng::Engine& engine, eng::Object& managers);

}  // namespace game
