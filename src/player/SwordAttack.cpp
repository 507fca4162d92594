/*
 * Turns a zombie's entry into the blade's trigger into one Katana hit, searching the collider's
 * object first and then its parents.
 */
#include "player/SwordAttack.h"

#include "combat/Zombie.h"
#include "core/Layers.h"
#include "platform/physics/Physics.h"

namespace game {

void SwordAttack::OnTriggerEnter(eng::Collider& other) {
    eng::Object& o = other.gameObject();
    if (!IsZombie(o)) return;
    Zombie* z = o.GetComponent<Zombie>();
    if (!z) z = o.GetComponentInParent<Zombie>();
    if (z) z->Hit(BulletProvider::Player, WeaponType::Katana, true);
}

}  // namespace game
