/*
 * Connects GameManager to the engine by name: bound operations act on it, and two report sections
 * read from it. The lambdas keep no pointer; each looks the manager up when it runs, so
 * InstallFlow itself does not need a built scene.
 */
#include "flow/FlowInstall.h"

#include <nlohmann/json.hpp>

#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"

namespace game {

using nlohmann::json;

namespace {

GameManager& Manager() {
    // Turns a call made before the scene exists into a binding error instead of a null
    // dereference.
    if (!GameManager::Exists()) throw eng::BindingError("the game scene is not built");
    return *GameManager::instance();
}

// Which map or arena is shown: {"kind": "map", "map": 2, "name": "World_2"}.
json Place() {
    json j;
    // Unlike Manager(), a missing scene is no error here: the answer is just kind "none", without
    // a name.
    GameManager* gm = GameManager::Exists() ? GameManager::instance() : nullptr;
    eng::Object* active = gm ? gm->ActivePlace() : nullptr;
    j["kind"] = "none";
    if (!active) return j;
    j["name"] = active->name();
    if (gm->bonusLvl.get() == active) {
        j["kind"] = "bonus";
    } else if (gm->endlessLvl.get() == active) {
        j["kind"] = "endless";
    } else {
        j["kind"] = "map";
        // Maps count from 1, so worldsLvl[1] is reported as map 2.
        for (size_t i = 0; i < gm->worldsLvl.size(); ++i)
            if (gm->worldsLvl[i].get() == active) j["map"] = int(i + 1);
    }
    return j;
}

}  // namespace

void InstallFlow(eng::Engine& engine) {
    eng::Bindings& b = engine.bindings();
    // Returning normally does not mean the arena opened: the manager refuses entry during a fight
    // or a place change and only logs it.
    b.Bind("GameManager.StartBonusLevel", [] { Manager().StartBonusLevel(); });
    b.Bind("GameManager.StartEndless", [] { Manager().StartEndless(); });
    b.Bind("GameManager.LevelRetry", [] { Manager().LevelRetry(); });
    b.Bind(
        "GameManager.Playerrevive", [](bool isExplosion) { Manager().Playerrevive(isExplosion); }, "bool isExplosion");
    b.Bind("GameManager.TankSelect", [] { Manager().TankSelect(); });
    b.Bind("GameManager.TankDestroy", [] { Manager().TankDestroy(); });
    b.Bind("GameManager.DebugNextWorld", [] { Manager().DebugNextWorld(); });
    b.Bind("GameManager.DebugKillThemAll", [] { Manager().DebugKillThemAll(); });
    eng::StateReport& s = engine.stateReport();
    // Here "map" is the stored index; in "place" it is the map actually shown. They can differ
    // briefly during a world change, which stores the index before activating the map.
    s.Set("progress", [] {
        GameManager& gm = Manager();
        return json{{"world", gm.CurrentWorld()},    {"map", gm.CurrentWorldIndex()},
                    {"level", gm.CurrentLevel()},    {"totalLevel", gm.CurrentLevelTotal()},
                    {"bonusDue", gm.isBonusLevel()}, {"isEndless", gm.isEndless},
                    {"isTank", gm.isTank},           {"isAiPlayer", gm.isAiPlayer},
                    {"isDebug", gm.isDebug},         {"placeChanging", gm.IsPlaceChanging()}};
    });
    s.Set("place", [] { return Place(); });
}

}  // namespace game
