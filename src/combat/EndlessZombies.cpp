#include "combat/EndlessZombies.h"

#include <cmath>

#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "platform/random/Random.h"

namespace game {

namespace {
constexpr float kEndlessSpawnNear = 16;
constexpr float kEndlessSpawnFar = 20;
}  // namespace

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
    // The zombie comes in from a ring round the hero, just beyond what the camera frames, wherever
    // the pool last left it.
    if (eng::Object* hero = StaticObjs::instance()->player.get()) {
        const float angle = eng::Random::Range(0.0f, 2 * eng::kPi);
        const float radius = eng::Random::Range(kEndlessSpawnNear, kEndlessSpawnFar);
        const eng::Vec3 at = hero->transform().position();
        z->transform().SetPosition({at.x + radius * std::cos(angle), at.y, at.z + radius * std::sin(angle)});
    }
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
