// The endless waves' zombies, made by the scene registry.

#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"

namespace game {

eng::Object* StaticObjs::InstantiateZombie(const ZombieObj& entry) {
    BulletsPool* pool = PoolManager::instance()->GetZombie(entry.zType);
    if (!pool) return nullptr;
    eng::Object* z;
    {
        eng::Scene::BuildScope asleep(gameObject().scene());
        z = pool->GetBullet(false, true);
    }
    z->transform().SetLocalRotation(eng::Quat::Euler(0, 180, 0));
    Zombie* zc = z->GetComponent<Zombie>();
    // The kind first, so that the zombie comes alive as what it is.
    if (zc) zc->type = entry.zType;
    z->SetActive(true);
    if (zc) {
        zc->type = entry.zType;
        zc->SetTarget(nullptr, &gameObject());
    }
    if (FightManager* fm = fightManager.get()) fm->AddEnemy(z);
    return z;
}

}  // namespace game
