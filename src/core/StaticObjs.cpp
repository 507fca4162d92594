#include "core/StaticObjs.h"

#include "core/Haptic.h"

namespace game {

eng::Object* StaticObjs::InstantiateExplosion(float x, float z, bool isThor) {
    const eng::Prefab& p = isThor ? explosionThor : explosion;
    if (!p) return nullptr;
    eng::Object& e = gameObject().scene().Instantiate(p, {x, p.position.y, z}, eng::Quat::Identity());
    e.SetActive(true);
    HapticPulse(HapticKind::Selection);
    return &e;
}

eng::Object* StaticObjs::InstantiateGrenade(eng::Vec3 position, eng::Quat rotation) {
    if (!Grenade) return nullptr;
    eng::Object& g = gameObject().scene().Instantiate(Grenade, position, rotation);
    g.SetActive(true);
    HapticPulse(HapticKind::Selection);
    return &g;
}

const eng::Prefab* StaticObjs::GetCurrentZombie(ZombieType type) const {
    const eng::Prefab* p = nullptr;
    switch (type) {
        case ZombieType::Normal:
            p = &zombie_1;
            break;
        case ZombieType::Big:
            p = &zombie_Big;
            break;
        case ZombieType::Boss:
            p = &zombie_Boss;
            break;
        case ZombieType::YellowCoin:
            p = &zombie_Yellow;
            break;
        case ZombieType::LightGreen:
            p = &zombie_LightGreen;
            break;
        case ZombieType::Red:
            p = &zombie_Red;
            break;
        case ZombieType::Pink:
            p = &zombie_Pink;
            break;
        default:
            return nullptr;
    }
    return *p ? p : nullptr;
}

void Tank::OnEnable() { StaticObjs::instance()->tank = this; }

}  // namespace game
