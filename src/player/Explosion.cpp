#include "player/Explosion.h"

#include "combat/Zombie.h"
#include "core/ExtensionMethods.h"
#include "core/Layers.h"
#include "platform/physics/Physics.h"
#include "ui/SoundManager.h"

namespace game {

void Explosion::Start() {
    if (isSet) return;
    isSet = true;
    ExtensionMethods::Wait(
        *this,
        [this] {
            isAttack = false;
            gameObject().scene().Destroy(&gameObject(), kRemoveDelay);
        },
        kAttackSeconds);
    if (SoundManager* s = SoundManager::instance()) s->Explosion();
}

void Explosion::OnTriggerStay(eng::Collider& other) {
    if (!isAttack) return;
    try {
        if (!IsZombie(other.gameObject())) return;
        Zombie* z = other.gameObject().GetComponent<Zombie>();
        if (!z) z = other.gameObject().GetComponentInParent<Zombie>();
        if (z) z->Hit(BulletProvider::Player, WeaponType::RocketLauncher, false);
    } catch (...) {
        // A blast that cannot hurt one zombie goes on with the others.
    }
}

}  // namespace game
