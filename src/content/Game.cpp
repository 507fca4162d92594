#include "content/Game.h"

#include <memory>
#include <string>

#include "content/DataPath.h"
#include "content/GameData.h"
#include "content/GameScene.h"
#include "content/StartupScene.h"
#include "core/Layers.h"
#include "missions/MissionTables.h"
#include "missions/MissionsInstall.h"
#include "core/SceneLoader.h"
#include "platform/scene/SceneManager.h"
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
    game::MissionTables missions;
    if (!game::LoadMissionTables(DataDir() + "/missions.json", "missions.json", missions, error)) {
        eng::Log::Error("data: " + error);
        return false;
    }
    if (!settings.startupScene) {
        BuildGameScene(engine, data, GameSceneOptions{settings.isDebug});
        game::InstallMissions(engine, missions);
        return true;
    }
    // The start-up scene shows the loading screen; its loader brings in the game scene.
    auto shared = std::make_shared<GameData>(std::move(data));
    auto sharedMissions = std::make_shared<game::MissionTables>(std::move(missions));
    eng::SceneManager& scenes = eng::SceneManager::Of(engine);
    scenes.Register(game::kStartupSceneIndex, "Startup", [](eng::Scene& scene) { BuildStartupScene(scene); });
    scenes.Register(game::kGameSceneIndex, "Game",
                    [&engine, shared, sharedMissions, debug = settings.isDebug](eng::Scene&) {
                        BuildGameScene(engine, *shared, GameSceneOptions{debug});
                        game::InstallMissions(engine, *sharedMissions);
                    });
    scenes.LoadSceneNow(game::kStartupSceneIndex);
    return true;
}

}  // namespace content
