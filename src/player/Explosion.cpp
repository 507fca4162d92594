/*
 * Enabling the object arms the blast and starts one coroutine, which disarms it and later removes
 * the object. The trigger callbacks run apart from that coroutine and meet it only through
 * isAttack. A pooled copy repeats the same sequence each time it is enabled.
 */
#include "player/Explosion.h"

#include "combat/Zombie.h"
#include "core/PoolManager.h"
#include "core/Invariant.h"
#include "core/Layers.h"
#include "platform/physics/Physics.h"
#include "ui/SoundManager.h"

namespace game {

void Explosion::OnEnable() {
    isSet = true;
    isAttack = true;
    StartCoroutine(GoOff());
    if (SoundManager* s = SoundManager::instance()) s->Explosion();
}

eng::Routine Explosion::GoOff() {
    co_await eng::NextFrame();
    co_await eng::WaitForSeconds(kAttackSeconds);
    isAttack = false;
    BulletsPool* pool = nullptr;
    if (PoolManager::Exists()) {
        PoolManager& pools = *PoolManager::instance();
        // The direct parent decides how the blast ends: a child of either pool goes back to that
        // pool, and one parented elsewhere is destroyed.
        for (BulletsPool* p : {pools.explosionPool.get(), pools.explosionThorPool.get()})
            if (p && transform().parent() == &p->transform()) pool = p;
    }
    if (!pool) {
        gameObject().scene().Destroy(&gameObject(), kRemoveDelay);
        co_return;
    }
    co_await eng::WaitForSeconds(kRemoveDelay);
    pool->ReturnToPool(&gameObject());
}

void Explosion::OnTriggerStay(eng::Collider& other) {
    if (!isAttack) return;
    try {
        if (!IsZombie(other.gameObject())) return;
        Zombie* z = other.gameObject().GetComponent<Zombie>();
        // The collider touched may be on a child object of the zombie.
        if (!z) z = other.gameObject().GetComponentInParent<Zombie>();
        if (z) z->Hit(BulletProvider::Player, WeaponType::RocketLauncher, false);
    } catch (...) {
        Ignored("Explosion.OnTriggerStay");
        // A blast that cannot hurt one zombie goes on with the others.
    }
}

}  // namespace game
