/*
 * Collects live values from the game's managers and scene objects into small JSON values for the
 * engine's state report. InstallWeaponsReport is the way in: it binds the weapon operations and
 * registers one builder under each of four keys. The builders look up singletons and handles
 * afresh on each call and keep nothing between calls. Where a fight, hero, gun, tank or place is
 * absent they answer with false, zero or an empty value, so the report still holds its shape.
 */
#include "content/WeaponsReport.h"

#include <map>
#include <string>

#include "base/Guard.h"
#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "player/Bullet.h"
#include "player/Explosion.h"
#include "player/PlayerMovements.h"
#include "player/WeaponsAction.h"
#include "player/WeaponsManager.h"

namespace content {

using nlohmann::json;

// With no fight manager the answer is an empty object, not null, so a reader can treat it as "no
// zombies".
json ZombiesAliveByKind() {
    json j = json::object();
    game::FightManager* fm = game::StaticObjs::Exists() ? game::StaticObjs::instance()->fightManager.get() : nullptr;
    if (!fm) return j;
    std::map<std::string, int> byKind;
    // The wave list may hold handles whose object is gone, objects without a Zombie, and the dead;
    // all three are passed over.
    for (const auto& h : fm->currentEnemiesWave) {
        eng::Object* o = h.get();
        if (!o) continue;
        const game::Zombie* z = o->GetComponent<game::Zombie>();
        // The map starts a missing kind at zero, so a kind appears only once a living one is met:
        // two living Normal and one dead Big give {"Normal": 2}.
        if (z && !z->IsDead) ++byKind[std::string(game::ToString(z->type))];
    }
    for (auto& [kind, n] : byKind) j[kind] = n;
    return j;
}

json WeaponsState() {
    json j;
    // Without a manager this is the whole answer, and none of the keys below are present.
    if (!game::WeaponsManager::Exists()) return json{{"manager", false}};
    game::WeaponsManager* wm = game::WeaponsManager::instance();
    j["weapon"] = std::string(game::ToString(wm->CurrentWeapon()));
    int lent = wm->BonusWeaponLvlNo();
    // -1 stands for no lent weapon and is reported as null; every other value passes as a number,
    // zero included.
    j["lentAtLevel"] = lent == -1 ? json(nullptr) : json(lent);
    game::StaticObjs* so = game::StaticObjs::instance();
    eng::Object* hero = so->player.get();
    game::WeaponsAction* gun = hero ? hero->GetComponent<game::WeaponsAction>() : nullptr;
    j["firing"] = gun ? gun->IsShooting() : false;
    int flying = 0, shells = 0;
    eng::Engine& engine = eng::Engine::Current();
    // One pass splits the Bullet components in two: the conditional picks which counter the
    // addition lands in, so each is counted once, as a shell or as a bullet.
    for (game::Bullet* b : engine.scene().FindObjectsOfType<game::Bullet>()) (b->isFxShell ? shells : flying) += 1;
    j["bulletsInFlight"] = flying;
    j["shells"] = shells;
    game::PoolManager* pm = game::PoolManager::Exists() ? game::PoolManager::instance() : nullptr;
    // The two pool keys are left out, not zeroed, while there is no rifle pool.
    if (pm && pm->riflePool) {
        j["bulletsPooled"] = pm->riflePool->PooledCount();
        j["bulletsMade"] = pm->riflePool->CreatedCount();
    }
    j["explosions"] = engine.scene().FindObjectsOfType<game::Explosion>().size();
    j["laser"] = so->laser && so->laser->activeInHierarchy();
    j["flame"] = so->flame && so->flame->activeInHierarchy();
    return j;
}

// The tank: whether one is registered, shown, and the shells the hero fired from it.
json TankState() {
    game::StaticObjs* so = game::StaticObjs::instance();
    game::Tank* tank = so->tank.get();
    json j{{"registered", tank != nullptr}};
    j["isTank"] = game::GameManager::Exists() && game::GameManager::instance()->isTank;
    bool shown = false;
    // Child 0 is taken as the tank's body; the count is tested first so that a childless tank
    // reads as not shown.
    if (tank && tank->transform().childCount() > 0)
        shown = tank->transform().GetChild(0)->gameObject().activeInHierarchy();
    j["shown"] = shown;
    eng::Object* hero = so->player.get();
    game::WeaponsAction* gun = hero ? hero->GetComponent<game::WeaponsAction>() : nullptr;
    // The count is kept by the hero's WeaponsAction, so it is reported even when no tank is
    // registered.
    j["shells"] = gun ? gun->TankShellsFired() : 0;
    return j;
}

// The guards of the place shown now: their post, whether they have a target, the rounds fired.
json GuardsState() {
    json list = json::array();
    game::GameManager* gm = game::GameManager::Exists() ? game::GameManager::instance() : nullptr;
    eng::Object* place = gm ? gm->ActivePlace() : nullptr;
    if (!place) return list;
    for (game::Guard* g : place->GetComponentsInChildren<game::Guard>()) {
        const eng::Transform* post = &g->transform();
        // The post is the guard's third ancestor. If the hierarchy ends sooner, the loop stops on
        // null and the name is reported empty.
        for (int i = 0; i < 3 && post; ++i) post = post->parent();
        game::WeaponsAction* w = g->weapons.get();
        list.push_back(json{{"post", post ? post->gameObject().name() : std::string()},
                            {"target", g->isTarget},
                            {"rounds", w ? w->RoundsFired() : 0}});
    }
    return list;
}

void InstallWeaponsReport(eng::Engine& engine) {
    game::WeaponsManager::RegisterBindings(engine);
    engine.stateReport().Set("zombies", [] { return ZombiesAliveByKind(); });
    engine.stateReport().Set("weapons", [] { return WeaponsState(); });
    engine.stateReport().Set("tank", [] { return TankState(); });
    engine.stateReport().Set("guards", [] { return GuardsState(); });
}

}  // namespace content
