#include "core/StaticObjs.h"

#include "core/Haptic.h"
#include "core/PoolManager.h"

namespace game {

eng::Object* StaticObjs::InstantiateExplosion(float x, float z, bool isThor) {
    const eng::Prefab& p = isThor ? explosionThor : explosion;
    if (!p) return nullptr;
    // From the blast's pool when the scene has one, else a copy of the template.
    PoolManager* pools = PoolManager::Exists() ? PoolManager::instance() : nullptr;
    if (BulletsPool* pool = pools ? (isThor ? pools->explosionThorPool : pools->explosionPool).get() : nullptr) {
        eng::Object* e = pool->GetBullet(false, true);
        if (!e) return nullptr;
        e->transform().SetPositionAndRotation({x, p.position.y, z}, eng::Quat::Identity());
        e->SetActive(true);
        HapticPulse(HapticKind::Selection);
        return e;
    }
    eng::Object& e = gameObject().scene().Instantiate(p, {x, p.position.y, z}, eng::Quat::Identity());
    e.SetActive(true);
    HapticPulse(HapticKind::Selection);
    return &e;
}

eng::Object* StaticObjs::InstantiateGrenade(eng::Vec3 position, eng::Quat rotation) {
    // From the grenade pool when the scene has one (a grenade goes back to it when it explodes), else a
    // copy of the template.
    PoolManager* pools = PoolManager::Exists() ? PoolManager::instance() : nullptr;
    if (BulletsPool* pool = pools ? pools->Gernade.get() : nullptr) {
        eng::Object* g = pool->GetBullet(false, true);
        if (!g) return nullptr;
        g->transform().SetPositionAndRotation(position, rotation);
        g->SetActive(true);
        HapticPulse(HapticKind::Selection);
        return g;
    }
    if (!Grenade) return nullptr;
    eng::Object& g = gameObject().scene().Instantiate(Grenade, position, rotation);
    g.SetActive(true);
    HapticPulse(HapticKind::Selection);
    return &g;
}

const eng::Prefab* StaticObjs::GetCurrentZombie(ZombieType type) const {
    size_t i = size_t(type);
    if (i >= zombies.size() || !zombies[i]) return nullptr;
    return &zombies[i];
}

void Tank::OnEnable() { StaticObjs::instance()->tank = this; }

}  // namespace game
