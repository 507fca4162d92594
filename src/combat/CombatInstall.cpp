#include "combat/CombatInstall.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "combat/EndlessLevel.h"
#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "combat/ZombieDoor.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "ui/UiManager.h"

namespace game {

using nlohmann::json;

namespace {

FightManager& CurrentFight() {
    FightManager* fm = FightManager::Current();
    if (!fm) throw eng::BindingError("no fight controller is active");
    return *fm;
}

// The zombies of the current fight still alive, by kind ({"Normal": 3, "Big": 1}).
json ZombiesAliveByKind() {
    json j = json::object();
    FightManager* fm = StaticObjs::Exists() ? FightManager::Current() : nullptr;
    if (!fm) return j;
    std::map<std::string, int> byKind;
    for (const auto& h : fm->currentEnemiesWave) {
        eng::Object* o = h.get();
        if (!o) continue;
        const Zombie* z = o->GetComponent<Zombie>();
        if (z && !z->IsDead) ++byKind[std::string(ToString(z->type))];
    }
    for (auto& [kind, n] : byKind) j[kind] = n;
    return j;
}

}  // namespace

void InstallCombat(eng::Engine& engine, eng::Object& managers) {
    managers.AddComponent<EndlessLevel>();
    // What the interface asks of the current fight.
    UiManager::Links& links = UiManager::LinksIn(engine.scene());
    links.isResultEndless = [] {
        FightManager* fm = FightManager::Current();
        return fm && fm->isResultEndless;
    };
    links.levelProgress = [] {
        FightManager* fm = FightManager::Current();
        return fm ? fm->GetLevelProgress() : 0.0f;
    };
    links.zombiesLeft = [] {
        FightManager* fm = FightManager::Current();
        return fm ? int(fm->currentEnemiesWave.size()) : 0;
    };
    links.addAi = [] {
        if (FightManager* fm = FightManager::Current()) fm->AddAi();
    };
    links.endlessGameOver = [] {
        if (FightManager* fm = FightManager::Current()) fm->EndlessGameover(true);
    };
    eng::Bindings& b = engine.bindings();
    b.Bind("FightManager.StartFight", [] { CurrentFight().StartFight(); });
    b.Bind("FightManager.KillAllEnemies", [] { CurrentFight().KillAllEnemies(); });
    // The arenas' result and game-over buttons: each acts only while its card shows, so a second
    // press (or a call out of turn) never leaves an arena or revives twice.
    auto shown = [](const eng::Handle<eng::Object>& o) { return o && o->activeInHierarchy(); };
    auto guarded = [&b](const std::string& name, std::function<std::optional<std::string>(FightManager&)> fn) {
        b.Register(name, [fn](eng::Bindings::Args args) -> std::optional<std::string> {
            if (!args.empty()) throw eng::BindingError("takes no arguments");
            return fn(CurrentFight());
        });
    };
    guarded("FightManager.EndBonusLevel", [shown](FightManager& f) -> std::optional<std::string> {
        if (!f.isBonusLevel) return "did nothing: the bonus arena is not in play";
        if (f.panelBonusGameResult && !shown(f.panelBonusGameResult)) return "did nothing: the result is not shown";
        f.EndBonusLevel();
        return std::nullopt;
    });
    guarded("FightManager.EndEndlesslevel", [shown](FightManager& f) -> std::optional<std::string> {
        if (!f.isEndless) return "did nothing: the endless arena is not in play";
        if (f.panelBonusGameResult && !shown(f.panelBonusGameResult)) return "did nothing: the result is not shown";
        f.EndEndlesslevel();
        return std::nullopt;
    });
    guarded("FightManager.RevivePlayer", [shown](FightManager& f) -> std::optional<std::string> {
        if (!shown(f.panelEndlessGameOver)) return "did nothing: the revive offer is not shown";
        f.RevivePlayer();
        return std::nullopt;
    });
    b.Bind("FightManager.EndlessWaveStartAgain", [] { CurrentFight().EndlessWaveStartAgain(); });
    eng::StateReport& s = engine.stateReport();
    s.Set("fight", [] {
        FightManager* fm = FightManager::Current();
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
    s.Set("doors", [] {
        json list = json::array();
        GameManager* gm = GameManager::Exists() ? GameManager::instance() : nullptr;
        eng::Object* place = gm ? gm->ActivePlace() : nullptr;
        if (!place) return list;
        for (ZombieDoor* d : place->GetComponentsInChildren<ZombieDoor>()) {
            list.push_back(json{{"name", d->gameObject().name()},
                                {"health", d->currentHealth},
                                {"brokenPlanks", d->brokenPlanks},
                                {"broken", d->isBroken},
                                {"spawning", d->IsSpawning()}});
        }
        return list;
    });
    s.Set("zombies", [] { return ZombiesAliveByKind(); });
}

}  // namespace game
