#pragma once
// Installs the game into an engine: layers, services, the game scene built from data/, the bound
// operations the interface and scripts press, and the game's sections of the state line.

namespace eng {
class Engine;
}

namespace content {

struct GameSettings {
    bool isDebug = false;
    bool headless = true;
};

// False (with the reason in the log, naming the data file and the place in it) when the data
// cannot be loaded; nothing is built then.
bool InstallGame(eng::Engine& engine, const GameSettings& settings);

// The bound operations and the state sections alone (InstallGame calls both).
void InstallBindings(eng::Engine& engine);
void InstallState(eng::Engine& engine);

}  // namespace content
