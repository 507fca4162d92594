#pragma once
// Installs the game into an engine: layers, bound operations, state sections and the scenes.

namespace eng {
class Engine;
}

namespace content {

struct GameSettings {
    bool isDebug = false;
    bool headless = true;
};

void InstallGame(eng::Engine& engine, const GameSettings& settings);

}  // namespace content
