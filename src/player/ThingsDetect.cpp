/*
 * Starts the close-range attack animation while a living zombie stays in the trigger. The equipped
 * weapon, read on enable and on each weapon change, picks the branch: a blade sets its trigger on
 * every callback, while a throw is held back by isthrowWait until a timer clears it.
 */
#include "player/ThingsDetect.h"

#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "core/ExtensionMethods.h"
#include "core/Layers.h"
#include "core/StaticObjs.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "player/PlayerSelectCharacter.h"
#include "player/WeaponsManager.h"
#include "store/StoreWeapons.h"
#include "ui/UiManager.h"

namespace game {

namespace {
const int kIsSwordHit = eng::Animator::StringToHash("IsSwordHit");
const int kIsThrowHit = eng::Animator::StringToHash("IsThrowHit");
}  // namespace

void ThingsDetect::ReadWeapon() {
    WeaponType w = WeaponsManager::instance()->CurrentWeapon();
    isThrow = w == WeaponType::Hammer || w == WeaponType::Banana;
}

void ThingsDetect::OnEnable() {
    ReadWeapon();
    // A wait still pending when the component was last disabled must not block the first throw.
    isthrowWait = false;
    listening_.Add(StoreWeapons::OnSelectWeapon, this, &ThingsDetect::OnSelectWeapon);
}

void ThingsDetect::OnDisable() { listening_.Clear(); }

void ThingsDetect::OnSelectWeapon() { ReadWeapon(); }

void ThingsDetect::OnTriggerStay(eng::Collider& other) {
    eng::Object& o = other.gameObject();
    if (!IsZombie(o)) return;
    const Zombie* z = o.GetComponent<Zombie>();
    if (!z || z->IsDead) return;
    eng::Animator* anim = characterAnims ? characterAnims->GetCurrentAnim() : nullptr;
    if (!isThrow) {
        if (anim) anim->SetTrigger(kIsSwordHit);
        return;
    }
    if (isthrowWait) return;
    FightManager* fm = FightManager::Current();
    // These checks come before the flag is set, so a refused throw does not use up the wait.
    if (!fm || !fm->isFight || UiManager::instance()->storeOpen) return;
    if (anim) anim->SetTrigger(kIsThrowHit);
    isthrowWait = true;
    ExtensionMethods::Wait(
        *this, [this] { isthrowWait = false; }, kThrowWait);
}

}  // namespace game
