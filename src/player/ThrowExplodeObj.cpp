/*
 * Blows the thrown object up once, by whichever comes first: the fuse set in Start, a trigger
 * contact or a solid contact. All three paths meet in Explode, which guards itself with exploded_.
 */
#include "player/ThrowExplodeObj.h"

#include "core/ExtensionMethods.h"
#include "core/Layers.h"
#include "core/StaticObjs.h"
#include "platform/physics/Physics.h"
#include "player/WeaponsManager.h"

namespace game {

void ThrowExplodeObj::Start() {
    ExtensionMethods::Wait(
        *this,
        [this] {
            if (gameObject().activeInHierarchy()) Explode();
        },
        kFuse);
}

void ThrowExplodeObj::Explode() {
    // Several zombies can touch it in one physics step; it blows up once.
    if (exploded_) return;
    exploded_ = true;
    const eng::Vec3 p = transform().position();
    const bool thor = WeaponsManager::instance()->CurrentWeapon() == WeaponType::Hammer;
    StaticObjs::instance()->InstantiateExplosion(p.x, p.z, thor);
    gameObject().scene().Destroy(&gameObject());
}

void ThrowExplodeObj::OnTriggerEnter(eng::Collider& other) {
    if (IsZombie(other.gameObject())) Explode();
}

void ThrowExplodeObj::OnCollisionEnter(eng::Collision& other) {
    // The collision's object may be null, so it is tested before being read.
    if (other.gameObject && IsZombie(*other.gameObject)) Explode();
}

}  // namespace game
