#include "combat/EndlessZombies.h"

#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"

namespace game {

eng::Object* InstantiateZombie(const ZombieObj& entry) {
    eng::Object& registry = StaticObjs::instance()->gameObject();
    BulletsPool* pool = PoolManager::instance()->GetZombie(entry.zType);
    if (!pool) return nullptr;
    eng::Object* z;
    {
        eng::Scene::BuildScope asleep(registry.scene());
        z = pool->GetBullet(false, true);
    }
    z->transform().SetLocalRotation(eng::Quat::Euler(0, 180, 0));
    Zombie* zc = z->GetComponent<Zombie>();
    // The kind first, so that the zombie comes alive as what it is.
    if (zc) zc->type = entry.zType;
    z->SetActive(true);
    if (zc) {
        zc->type = entry.zType;
        zc->SetTarget(nullptr, &registry);
    }
    if (FightManager* fm = FightManager::Current()) fm->AddEnemy(z);
    return z;
}

}  // namespace game
