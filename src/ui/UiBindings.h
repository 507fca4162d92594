#pragma once
// The interface's bound operations (every button of the head-up interface, the reward meters and
// the settings screen) and its part of the state report: the shown screens and panels, each shown
// button by name, the start label, the store cover, the pending after-fight step and the meter.

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace game {

// A refused button returns "did nothing: <why>" as its result instead of failing the call.
void InstallUiBindings(eng::Engine& engine);
nlohmann::json UiState(eng::Engine& engine);

}  // namespace game
