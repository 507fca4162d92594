/*
 * Enabling the grenade throws it and lights its fuse, and the fuse coroutine ends by creating the
 * explosion and giving up the object. The spawner must set the rotation before enabling it, since
 * the throw reads the forward direction at once.
 */
#include "player/Grenade.h"

#include "core/ExtensionMethods.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"

namespace game {

void Grenade::OnEnable() {
    rb = GetComponent<eng::Rigidbody>();
    if (eng::Rigidbody* body = rb.get()) {
        body->SetVelocity({});  // a pooled grenade keeps nothing of its last throw
        eng::Vec3 fwd = transform().forward();
        eng::Vec3 force = ExtensionMethods::Random({}, fwd * float(minForce), fwd * maxForce, false);
        body->AddForce(force, eng::ForceMode::Force);
        body->SetAngularVelocity(
            {eng::Random::Range(25.0f, 55.0f), eng::Random::Range(-15.0f, 15.0f), eng::Random::Range(-15.0f, 15.0f)});
    }
    StartCoroutine(Fuse());
}

eng::Routine Grenade::Fuse() {
    co_await eng::NextFrame();
    co_await eng::WaitForSeconds(kFuse);
    eng::Vec3 p = transform().position();
    StaticObjs::instance()->InstantiateExplosion(p.x, p.z, false);
    // The pool is looked up only when the fuse ends. A grenade that is not its direct child is
    // destroyed, even where a pool exists.
    BulletsPool* pool = PoolManager::Exists() ? PoolManager::instance()->Gernade.get() : nullptr;
    if (pool && transform().parent() == &pool->transform())
        pool->ReturnToPool(&gameObject());
    else
        gameObject().scene().Destroy(&gameObject());
}

}  // namespace game
