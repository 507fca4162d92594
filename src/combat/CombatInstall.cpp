/*
 * Connects the fight code to the rest of the program in three ways: links the interface calls,
 * named bindings that act on the fight, and state reports that describe it as JSON. InstallCombat
 * adds the EndlessLevel component first, since the endless bindings and report use it without a
 * test. The current fight is not kept anywhere here; each function looks it up when it runs.
 * Without one, links and reports fall back to neutral values, while the bindings that need a fight
 * throw.
 */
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

// Throws instead of returning null, so a command given outside a fight ends in a clear error and
// callers can use the reference without a test.
FightManager& CurrentFight() {
    FightManager* fm = FightManager::Current();
    if (!fm) throw eng::BindingError("no fight controller is active");
    return *fm;
}

// The zombies of the current fight still alive, by kind ({"Normal": 3, "Big": 1}).
json ZombiesAliveByKind() {
    json j = json::object();
    // Without a fight the result is an empty object. A kind with nobody alive has no entry at all,
    // so a reader must take a missing kind as zero.
    FightManager* fm = StaticObjs::Exists() ? FightManager::Current() : nullptr;
    if (!fm) return j;
    std::map<std::string, int> byKind;
    for (const auto& h : fm->currentEnemiesWave) {
        // The wave list can hold handles that no longer lead to an object, and zombies already
        // dead. Both are passed over, so the counts can add up to less than the list's size.
        eng::Object* o = h.get();
        if (!o) continue;
        const Zombie* z = o->GetComponent<Zombie>();
        if (z && !z->IsDead) ++byKind[std::string(ToString(z->type))];
    }
    for (auto& [kind, n] : byKind) j[kind] = n;
    return j;
}

// The endless run: its waves, the four power levels with their caps and the power-up panel.
json EndlessState() {
    EndlessLevel* e = EndlessLevel::instance();
    json j;
    FightManager* fm = StaticObjs::Exists() ? FightManager::Current() : nullptr;
    // This flag means only that the arena is endless; the reported "running" also needs a fight in
    // progress. With isEndless true, isFight false and wave 4, the report says running false but
    // still gives wave 4.
    bool running = fm && fm->isEndless;
    j["running"] = running && fm->isFight;
    j["wave"] = running ? fm->endlessLevelWaveNo : 0;
    j["tableWave"] = running ? fm->bonusLevelWaveNo : 0;
    json levels = json::object(), caps = json::object();
    // The bound is written out by hand, so a type added to PowerUpType appears in the report only
    // when it is raised as well.
    for (int i = 0; i < 4; ++i) {
        auto t = PowerUpType(i);
        levels[std::string(ToString(t))] = e->Level(t);
        caps[std::string(ToString(t))] = e->Cap(t);
    }
    j["levels"] = std::move(levels);
    j["caps"] = std::move(caps);
    json panel{{"shown", e->IsPanelShown()},
               {"open", e->IsPanelOpen()},
               {"layout", e->layout},
               {"offered", e->countPanelsUpgradeEndless}};
    json choices = json::array();
    for (int i = 0; i < kEndlessChoiceCount; ++i) {
        auto c = EndlessChoice(i);
        // Choices not on offer are left out instead of being marked, so the array is empty when
        // nothing is offered. Those present keep the order of the enum.
        if (e->IsOffered(c))
            choices.push_back(json{{"choice", std::string(ToString(c))}, {"advert", e->IsAdvertChoice(c)}});
    }
    panel["choices"] = std::move(choices);
    j["panel"] = std::move(panel);
    j["advertsRequested"] = e->advertsRequested;
    j["choicesMade"] = e->choicesMade;
    return j;
}

}  // namespace

void InstallCombat(eng::Engine& engine, eng::Object& managers) {
    managers.AddComponent<EndlessLevel>();
    // What the interface asks of the current fight.
    UiManager::Links& links = UiManager::LinksIn(engine.scene());
    // Each link asks for the fight at the moment of the call, because the controller can change or
    // be gone after installation. A pointer captured here would go stale. With no fight the
    // questions answer false or zero and the actions do nothing.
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
        // This is the size of the registered list, with no test for life, so it need not equal the
        // count ZombiesAliveByKind would give.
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
    // A guarded function returns nothing when it acted and a text when it refused. Wrong use, such
    // as passing an argument or calling with no fight, throws instead. The registered lambda holds
    // its own copy of fn, since it lives on after this call has returned.
    auto guarded = [&b](const std::string& name, std::function<std::optional<std::string>(FightManager&)> fn) {
        b.Register(name, [fn](eng::Bindings::Args args) -> std::optional<std::string> {
            if (!args.empty()) throw eng::BindingError("takes no arguments");
            return fn(CurrentFight());
        });
    };
    guarded("FightManager.EndBonusLevel", [shown](FightManager& f) -> std::optional<std::string> {
        if (!f.isBonusLevel) return "did nothing: the bonus arena is not in play";
        // An arena with no result card set passes this test and can still be left. When a card is
        // set, it must be visible.
        if (f.panelBonusGameResult && !shown(f.panelBonusGameResult)) return "did nothing: the result is not shown";
        f.EndBonusLevel();
        return std::nullopt;
    });
    guarded("FightManager.EndEndlesslevel", [shown](FightManager& f) -> std::optional<std::string> {
        // Both arenas use the same result card, so a visible card does not tell which one is in
        // play; this flag does.
        if (!f.isEndless) return "did nothing: the endless arena is not in play";
        if (f.panelBonusGameResult && !shown(f.panelBonusGameResult)) return "did nothing: the result is not shown";
        f.EndEndlesslevel();
        return std::nullopt;
    });
    guarded("FightManager.RevivePlayer", [shown](FightManager& f) -> std::optional<std::string> {
        // Stricter than the two buttons above: an unset handle also counts as not shown, so
        // without an offer panel there is no revive.
        if (!shown(f.panelEndlessGameOver)) return "did nothing: the revive offer is not shown";
        f.RevivePlayer();
        return std::nullopt;
    });
    // Only between waves, in the power-up panel's place: a wave started over a running one would
    // never finish.
    b.Bind("FightManager.EndlessWaveStartAgain", [] { return EndlessLevel::instance()->NextWaveWithoutChoice(); });
    // The power-up panel's buttons; each does nothing (and says false) unless its choice is shown.
    b.Bind(
        "EndlessLevel.SetPower",
        [](std::string type) {
            // A word that names no choice is an error, which keeps a misspelling apart from a
            // valid choice that is merely not on offer and comes back false.
            std::optional<EndlessChoice> choice = ParseEndlessChoice(type);
            if (!choice) throw eng::BindingError("'" + type + "' is not Health, Speed, FireRate, Damage or Revive");
            return EndlessLevel::instance()->Choose(*choice);
        },
        "Health|Speed|FireRate|Damage|Revive");
    b.Bind("EndlessLevel.End", [] { return EndlessLevel::instance()->End(); });
    eng::StateReport& s = engine.stateReport();
    // The reports are given as functions, so their values are read when a report is made and not
    // at installation.
    s.Set("endless", [] { return EndlessState(); });
    s.Set("fight", [] {
        FightManager* fm = FightManager::Current();
        // Without a fight this is the only field, so a reader must look at "controller" before
        // using the others.
        if (!fm) return json{{"controller", false}};
        // The controller may stand at the top of the scene with no parent; the place name is then
        // empty.
        eng::Transform* holder = fm->transform().parent();
        // Every zombie object of the scene, those still hidden behind their doors included.
        int inScene = int(fm->gameObject().scene().FindObjectsOfType<Zombie>(true).size());
        return json{{"controller", true},
                    {"place", holder ? holder->gameObject().name() : std::string()},
                    {"zombiesInScene", inScene},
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
        // Exists is asked before instance() is called. No game manager and no active place both
        // give an empty list, the same answer as a place without doors.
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
