#include "content/WeaponsReport.h"

#include <map>
#include <string>

#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "player/Bullet.h"
#include "player/Explosion.h"
#include "player/PlayerMovements.h"
#include "player/WeaponsAction.h"
#include "player/WeaponsManager.h"

namespace content {

using nlohmann::json;

json ZombiesAliveByKind() {
    json j = json::object();
    game::FightManager* fm = game::StaticObjs::Exists() ? game::FightManager::Current() : nullptr;
    if (!fm) return j;
    std::map<std::string, int> byKind;
    for (const auto& h : fm->currentEnemiesWave) {
        eng::Object* o = h.get();
        if (!o) continue;
        const game::Zombie* z = o->GetComponent<game::Zombie>();
        if (z && !z->IsDead) ++byKind[std::string(game::ToString(z->type))];
    }
    for (auto& [kind, n] : byKind) j[kind] = n;
    return j;
}

json WeaponsState() {
    json j;
    if (!game::WeaponsManager::Exists()) return json{{"manager", false}};
    game::WeaponsManager* wm = game::WeaponsManager::instance();
    j["weapon"] = std::string(game::ToString(wm->CurrentWeapon()));
    int lent = wm->BonusWeaponLvlNo();
    j["lentAtLevel"] = lent == -1 ? json(nullptr) : json(lent);
    game::StaticObjs* so = game::StaticObjs::instance();
    eng::Object* hero = so->player.get();
    game::WeaponsAction* gun = hero ? hero->GetComponent<game::WeaponsAction>() : nullptr;
    j["firing"] = gun ? gun->IsShooting() : false;
    int flying = 0, shells = 0;
    eng::Engine& engine = eng::Engine::Current();
    for (game::Bullet* b : engine.scene().FindObjectsOfType<game::Bullet>()) (b->isFxShell ? shells : flying) += 1;
    j["bulletsInFlight"] = flying;
    j["shells"] = shells;
    game::PoolManager* pm = game::PoolManager::Exists() ? game::PoolManager::instance() : nullptr;
    if (pm && pm->riflePool) {
        j["bulletsPooled"] = pm->riflePool->PooledCount();
        j["bulletsMade"] = pm->riflePool->CreatedCount();
    }
    j["explosions"] = engine.scene().FindObjectsOfType<game::Explosion>().size();
    j["laser"] = so->laser && so->laser->activeInHierarchy();
    j["flame"] = so->flame && so->flame->activeInHierarchy();
    return j;
}

void InstallWeaponsReport(eng::Engine& engine) {
    game::WeaponsManager::RegisterBindings(engine);
    engine.stateReport().Set("zombies", [] { return ZombiesAliveByKind(); });
    engine.stateReport().Set("weapons", [] { return WeaponsState(); });
}

}  // namespace content
