#pragma once
// The head-up interface of the game scene as widgets: counters, the start button and the map
// buttons, the level bars, the result screens, the offers, the reward meters and the settings, each
// button bound by name to its operation. Builds the interface controller with its fields set.

#include "platform/scene/Scene.h"

namespace game {

class UiManager;

// Builds the interface under `parent` (none: a root of its own) and the UiManager on it.
UiManager& BuildHud(eng::Scene& scene, eng::Transform* parent = nullptr);

}  // namespace game
