#pragma once
// Installs the game into an engine: layers, services, and the game scene built from data/, during
// which every subsystem installs its managers, the bound operations the interface and scripts press
// and its sections of the state line.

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

}  // namespace content
