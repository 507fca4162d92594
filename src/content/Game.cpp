#include "content/Game.h"

#include <nlohmann/json.hpp>

#include "base/MoneyManager.h"
#include "base/ResourceManager.h"
#include "combat/FightManager.h"
#include "combat/HealthSys.h"
#include "combat/ZombieDoor.h"
#include "content/BaseBindings.h"
#include "content/DataPath.h"
#include "content/GameData.h"
#include "content/GameScene.h"
#include "content/HeroPrefab.h"
#include "content/Layers.h"
#include "content/WeaponsReport.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "platform/log/Log.h"
#include "platform/ui/Services.h"
#include "player/PlayerMovements.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

namespace content {

using nlohmann::json;

namespace {

game::FightManager& CurrentFight() {
    game::FightManager* fm = game::StaticObjs::instance()->fightManager.get();
    if (!fm) throw eng::BindingError("no fight controller is active");
    return *fm;
}

game::GameManager& Manager() {
    if (!game::GameManager::Exists()) throw eng::BindingError("the game scene is not built");
    return *game::GameManager::instance();
}

// Which map or arena is shown: {"kind": "map", "map": 2, "name": "World_2"}.
json Place() {
    json j;
    game::GameManager* gm = game::GameManager::Exists() ? game::GameManager::instance() : nullptr;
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
        for (size_t i = 0; i < gm->worldsLvl.size(); ++i)
            if (gm->worldsLvl[i].get() == active) j["map"] = int(i + 1);
    }
    return j;
}

}  // namespace

void InstallBindings(eng::Engine& engine) {
    eng::Bindings& b = engine.bindings();
    b.Bind("FightManager.StartFight", [] { CurrentFight().StartFight(); });
    b.Bind("FightManager.KillAllEnemies", [] { CurrentFight().KillAllEnemies(); });
    b.Bind("FightManager.EndBonusLevel", [] { CurrentFight().EndBonusLevel(); });
    b.Bind("FightManager.EndEndlesslevel", [] { CurrentFight().EndEndlesslevel(); });
    b.Bind("FightManager.EndlessWaveStartAgain", [] { CurrentFight().EndlessWaveStartAgain(); });
    b.Bind("GameManager.StartBonusLevel", [] { Manager().StartBonusLevel(); });
    b.Bind("GameManager.StartEndless", [] { Manager().StartEndless(); });
    b.Bind("GameManager.LevelRetry", [] { Manager().LevelRetry(); });
    b.Bind(
        "GameManager.Playerrevive", [](bool isExplosion) { Manager().Playerrevive(isExplosion); }, "bool isExplosion");
    b.Bind("GameManager.TankSelect", [] { Manager().TankSelect(); });
    b.Bind("GameManager.TankDestroy", [] { Manager().TankDestroy(); });
    b.Bind("GameManager.DebugNextWorld", [] { Manager().DebugNextWorld(); });
    b.Bind("GameManager.DebugKillThemAll", [] { Manager().DebugKillThemAll(); });
    b.Bind("UiManager.BtnRetryLevel", [] { game::UiManager::instance()->BtnRetryLevel(); });
    b.Bind("UiManager.BtnPlayerRevive", [] { game::UiManager::instance()->BtnPlayerRevive(); });
    InstallHeroBindings(engine);
}

void InstallState(eng::Engine& engine) {
    eng::StateReport& s = engine.stateReport();
    s.Set("progress", [] {
        game::GameManager& gm = Manager();
        return json{{"world", gm.CurrentWorld()},    {"map", gm.CurrentWorldIndex()},
                    {"level", gm.CurrentLevel()},    {"totalLevel", gm.CurrentLevelTotal()},
                    {"bonusDue", gm.isBonusLevel()}, {"isEndless", gm.isEndless},
                    {"isTank", gm.isTank},           {"isAiPlayer", gm.isAiPlayer},
                    {"isDebug", gm.isDebug}};
    });
    s.Set("place", [] { return Place(); });
    s.Set("fight", [] {
        game::FightManager* fm = game::StaticObjs::instance()->fightManager.get();
        if (!fm) return json{{"controller", false}};
        return json{{"controller", true},
                    {"running", fm->isFight},
                    {"registered", fm->currentEnemiesWave.size()},
                    {"alive", fm->LiveEnemies()},
                    {"dealt", fm->currentEnemies},
                    {"dead", fm->currentEnemyDead},
                    {"doors", fm->currentDoors},
                    {"wave", fm->bonusLevelWaveNo},
                    {"endlessWave", fm->endlessLevelWaveNo},
                    {"boss", fm->IsBossLevel()},
                    {"progress", fm->GetLevelProgress()}};
    });
    s.Set("balances", [] {
        game::ResourceManager* r = game::ResourceManager::instance();
        return json{{"coins", r->CurrentCoin()},
                    {"gems", r->CurrentGem()},
                    {"blueCoins", r->CurrentBlueCoin()},
                    {"money", game::MoneyManager::instance()->CurrentMoney()},
                    {"levelCoins", r->GetCurrentLevelCoins()},
                    {"piggyGems", game::keys::TotGemsPiggy.Get()}};
    });
    s.Set("doors", [] {
        json list = json::array();
        game::GameManager* gm = game::GameManager::Exists() ? game::GameManager::instance() : nullptr;
        eng::Object* place = gm ? gm->ActivePlace() : nullptr;
        if (!place) return list;
        for (game::ZombieDoor* d : place->GetComponentsInChildren<game::ZombieDoor>()) {
            list.push_back(json{{"name", d->gameObject().name()},
                                {"health", d->currentHealth},
                                {"brokenPlanks", d->brokenPlanks},
                                {"broken", d->isBroken},
                                {"spawning", d->IsSpawning()}});
        }
        return list;
    });
    s.Set("sound", [] {
        game::SoundManager* sm = game::SoundManager::instance();
        return json{{"music", sm->CurrentTrack()}, {"effects", sm->IsSound()}, {"musicOn", sm->IsBGSound()}};
    });
    s.Set("hero", [] { return HeroState(); });
}

bool InstallGame(eng::Engine& engine, const GameSettings& settings) {
    layers::RegisterLayerNames();
    eng::InstallHeadlessServices(engine);
    GameData data;
    std::string error;
    if (!LoadGameData(DataDir(), data, error)) {
        eng::Log::Error("data: " + error);
        return false;
    }
    InstallBindings(engine);
    InstallState(engine);
    InstallWeaponsReport(engine);
    InstallBaseBindings(engine);
    InstallBaseState(engine);
    BuildGameScene(engine.scene(), data, GameSceneOptions{settings.isDebug});
    return true;
}

}  // namespace content
