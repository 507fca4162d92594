#include "combat/CombatInstall.h"

#include <map>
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
    eng::Bindings& b = engine.bindings();
    b.Bind("FightManager.StartFight", [] { CurrentFight().StartFight(); });
    b.Bind("FightManager.KillAllEnemies", [] { CurrentFight().KillAllEnemies(); });
    b.Bind("FightManager.EndBonusLevel", [] { CurrentFight().EndBonusLevel(); });
    b.Bind("FightManager.EndEndlesslevel", [] { CurrentFight().EndEndlesslevel(); });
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
