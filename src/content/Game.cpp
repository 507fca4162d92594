#include "content/Game.h"

#include "platform/Engine.h"

namespace content {

void InstallGame(eng::Engine& engine, const GameSettings& settings) {
    (void)engine;
    (void)settings;
}

}  // namespace content
