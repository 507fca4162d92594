/*
 * Sets up the game in a fixed order: layer names and services first, then the data, then the scene
 * built from it. A failed load returns before BuildGameScene, but the layer names and services are
 * installed by then.
 */
#include "content/Game.h"

#include <string>

#include "content/DataPath.h"
#include "content/GameData.h"
#include "content/GameScene.h"
#include "core/Layers.h"
#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/Services.h"

namespace content {

bool InstallGame(eng::Engine& engine, const GameSettings& settings) {
    game::layers::RegisterLayerNames();
    eng::InstallHeadlessServices(engine);
    GameData data;
    std::string error;
    if (!LoadGameData(DataDir(), data, error)) {
        eng::Log::Error("data: " + error);
        return false;
    }
    BuildGameScene(engine, data, GameSceneOptions{settings.isDebug});
    return true;
}

}  // namespace content
