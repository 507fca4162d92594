/*
 * Particle contacts become zombie hits, with isDrone choosing slowing over damage. Register runs
 * in Awake and on each enable, so the StaticObjs slot is filled even though Awake hides the object
 * at once.
 */
#include "player/Flame.h"

#include "combat/Zombie.h"
#include "core/Layers.h"
#include "core/StaticObjs.h"
#include "platform/physics/Physics.h"

namespace game {

namespace {

Zombie* ZombieOf(eng::Object& o) {
    if (Zombie* z = o.GetComponent<Zombie>()) return z;
    return o.GetComponentInParent<Zombie>();
}
}  // namespace

void Flame::Register() {
    StaticObjs* so = StaticObjs::instance();
    if (isDrone)
        so->droneFreezeBreezeObj = &gameObject();
    else
        so->flame = &gameObject();
}

void Flame::Awake() {
    Register();
    gameObject().SetActive(false);
}

void Flame::OnEnable() {
    Register();
    if (auto* p = GetComponent<eng::ParticleEmitter>()) p->Play();
}

// Clears the object's own active flag as well, so a flame disabled along with its parent stays
// hidden when the parent is shown again.
void Flame::OnDisable() { gameObject().SetActive(false); }

void Flame::OnParticleCollision(eng::Object& other) {
    if (!IsZombie(other)) return;
    Zombie* z = ZombieOf(other);
    if (!z) return;
    if (isDrone)
        z->FreezeSlow();
    else
        z->Hit(BulletProvider::Player, WeaponType::Flame, false);
}

void BulletsImpact::OnParticleCollision(eng::Object& other) {
    if (!IsZombie(other)) return;
    if (Zombie* z = ZombieOf(other)) z->Hit(BulletProvider::Player, WeaponType::Rifle, false);
}

}  // namespace game
