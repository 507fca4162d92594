#pragma once
// The start-up scene: the game's name over a loading bar, and the loader that brings in the game
// scene 0.3 s after it shows.

#include "platform/scene/Scene.h"

namespace content {

void BuildStartupScene(eng::Scene& scene);

}  // namespace content
