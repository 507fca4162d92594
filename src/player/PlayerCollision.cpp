/*
 * Trigger contacts of the hero or the AI partner are turned into damage, shield bounces, station
 * panels and the intro's bomb. Enter and exit callbacks first pass through a count per collider,
 * so a station opens on the first contact and closes on the last. Damage comes from the stay
 * callback instead and is limited by refresh, which both a hit and a revive set through
 * HoldRefresh. isDead stops damage and new entries until a revive clears it.
 */
#include "player/PlayerCollision.h"

#include <algorithm>

#include "base/Guard.h"
#include "base/Operation.h"
#include "base/UnlockArea.h"
#include "base/UpgradeGun.h"
#include "base/WeaponPlace.h"
#include "combat/FightManager.h"
#include "combat/HealthSys.h"
#include "combat/Zombie.h"
#include "combat/ZombieDoor.h"
#include "core/ExtensionMethods.h"
#include "core/Layers.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "player/IntroBridge.h"
#include "player/PlayerMovements.h"
#include "store/PacksManager.h"
#include "store/StoreSkin.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

namespace game {

namespace {

// The bomb's flight when the hero reaches it.
constexpr eng::Vec3 kBombJumpTo{0, 0.33f, 3};
constexpr float kBombJumpPower = 11, kBombJumpSeconds = 1.25f;
constexpr eng::Vec3 kBombTurnTo{15, -155, 15};
constexpr float kBombTurnSeconds = 1;

}  // namespace

PlayerMovements* PlayerCollision::Movement() const { return GetComponent<PlayerMovements>(); }

// ---------------------------------------------------------------- revive

void PlayerCollision::HoldRefresh(float seconds, bool alsoAlive) {
    refresh = true;
    const double until = eng::Time::timeAsDouble() + double(seconds);
    // Overlapping holds keep the latest end. If one ends at 12 and another at 11, the timer at 11
    // leaves refresh set and the one at 12 clears it. The small tolerance in the check absorbs
    // rounding when a timer fires right at its end.
    refreshUntil_ = std::max(refreshUntil_, until);
    // An inactive object gets no timer, so refresh stays set until the timer of a later hold
    // clears it. For the hero, OnEnable starts such a hold.
    if (!gameObject().activeInHierarchy()) return;
    ExtensionMethods::Wait(
        *this,
        [this, alsoAlive] {
            // Only a revive asks for this. The cooldown of a fatal hit also ends after the death,
            // and must not bring the dead back to life.
            if (alsoAlive) isDead = false;
            // A hit's cooldown that ends inside a revive's grace leaves the grace whole.
            if (eng::Time::timeAsDouble() + 1e-6 >= refreshUntil_) refresh = false;
        },
        seconds);
}

void PlayerCollision::Revive() {
    // The AI partner ignores the hero's revive event, so neither its isDead nor its refresh
    // changes here.
    if (isAi) return;
    isDead = false;
    HoldRefresh(kReviveGrace, true);
}

void PlayerCollision::OnPlayerRevive(bool) { Revive(); }

void PlayerCollision::OnEnable() {
    // Contacts counted before a disable may never get their exit, and an old count would make the
    // next entry look like a repeat.
    touching_.clear();
    if (!isAi) Revive();
    listening_.Add(GameManager::OnPlayerRevive, this, &PlayerCollision::OnPlayerRevive);
}

void PlayerCollision::OnDisable() { listening_.Clear(); }

// ---------------------------------------------------------------- contact bookkeeping

bool PlayerCollision::FirstContact(eng::Collider& other) {
    eng::Handle<eng::Collider> h(&other);
    // Entries whose collider is gone can never leave: drop them here.
    std::erase_if(touching_, [](const Touch& t) { return !t.other; });
    for (Touch& t : touching_)
        if (t.other == h) {
            // Two entries of one collider count 1 and then 2. The first exit brings it back to 1
            // and reports nothing; the second removes the entry and reports the leave.
            ++t.count;
            return false;
        }
    touching_.push_back({h, 1});
    return true;
}

bool PlayerCollision::LastContact(eng::Collider& other) {
    eng::Handle<eng::Collider> h(&other);
    for (size_t i = 0; i < touching_.size(); ++i)
        if (touching_[i].other == h) {
            if (--touching_[i].count > 0) return false;
            touching_.erase(touching_.begin() + std::ptrdiff_t(i));
            return true;
        }
    return true;  // entered before this component listened: leave it now
}

// ---------------------------------------------------------------- zombies

void PlayerCollision::OnTriggerStay(eng::Collider& other) {
    // This runs for each touching collider on each physics step, so these tests come before any
    // component lookup.
    if (isDead || UiManager::instance()->storeOpen) return;
    if (!IsZombie(other.gameObject()) || refresh) return;
    // A tagged body without a zombie component cannot say whether it may hurt: it does not.
    Zombie* zombie = other.gameObject().GetComponent<Zombie>();
    if (!zombie) return;
    if (!zombie->isEndlessMode && zombie->isTargetDoor) return;  // on its way to a door
    if (zombie->IsDead) return;

    // The hold starts before the damage, so several zombies touching at once cost one hit per
    // cooldown. It also limits the vibration and the sound, even where there is no HealthSys.
    HoldRefresh(kHitCooldown, false);
    if (!isAi) {
        BrioGameEvents::instance()->Haptic(HapticKind::HeavyImpact);
        SoundManager::instance()->Injured();
    }
    HealthSys* health = GetComponent<HealthSys>();
    if (!health) return;
    int left = health->TakeDamage(kZombieHit);
    if (left > 0 || isDead) return;
    // Set before the movement component and the listeners are told, so code they run already sees
    // the player as dead and a further contact cannot raise the death twice.
    isDead = true;
    if (!isAi && GameManager::instance()->isBonusLevel()) {
        // The bonus level has no death: its result shows instead.
        if (FightManager* fm = FightManager::Current()) fm->ShowResult();
        // isDead stays set here, which stops further hits while the result shows, but neither Dead
        // nor playerDie follows.
        return;
    }
    if (PlayerMovements* pm = Movement()) pm->Dead();
    if (isAi)
        AIDie.Raise();
    else
        playerDie.Raise();
}

// ---------------------------------------------------------------- entering and leaving

void PlayerCollision::OnTriggerEnter(eng::Collider& other) {
    // Counting comes before the isDead test, so entries made while dead still match their later
    // exits. Such an entry triggers nothing, and a revive on the spot does not make up for it.
    if (!FirstContact(other)) return;
    if (isDead) return;

    if (!isAi && IsZombie(other.gameObject()))
        if (PlayerMovements* pm = Movement(); pm && pm->isShield) {
            if (Zombie* z = other.gameObject().GetComponent<Zombie>()) z->JumpBack();
            // Each zombie that enters is thrown back, but only the first starts the countdown. A
            // second one arriving before it ends finds shieldTotJump at 1 and does not extend the
            // shield.
            if (shieldTotJump == 0) {
                shieldTotJump = 1;
                ExtensionMethods::Wait(
                    *this,
                    [this] {
                        shieldTotJump = 0;
                        if (PlayerMovements* m = Movement()) m->DeActiveShield();
                    },
                    kShieldBreak);
            }
        }
    // The AI partner takes damage but works no stations and sets off no bomb.
    if (isAi) return;

    if (ExtensionMethods::IsNameStartWith(other, "Operation")) {
        if (Operation* op = other.gameObject().GetComponent<Operation>()) OperationEnter(*op);
    }
    if (ExtensionMethods::IsNameStartWith(other, "BombWithTimer")) IntroBomb(other.gameObject());
}

void PlayerCollision::OnTriggerExit(eng::Collider& other) {
    // isDead is not tested here, so a hero who dies on a station still closes its panel on
    // leaving.
    if (!LastContact(other)) return;
    if (isAi) return;
    if (!ExtensionMethods::IsNameStartWith(other, "Operation")) return;
    if (Operation* op = other.gameObject().GetComponent<Operation>()) OperationLeave(*op);
}

void PlayerCollision::OperationEnter(Operation& op) {
    // A spot whose reference for its kind is missing does nothing.
    switch (op.type) {
        case OperationType::build:
            if (UnlockArea* a = op.unlockArea.get()) a->StartBuilding(transform());
            break;
        case OperationType::DoorFill:
            // Filling needs no counterpart on leaving: OperationLeave does nothing for this kind.
            if (ZombieDoor* d = op.zDoor.get()) d->DoorRepair(false);
            break;
        case OperationType::GunUpgrade:
            UpgradeGun::instance()->ShowPanel(UpgradeGun::UpgradeTypes::Guns);
            Tutorial::instance()->FinishTutorial_4_UpgradeSpot();
            break;
        case OperationType::GuardUpgrade:
            if (Guard* g = op.guard.get()) g->ShowPanel();
            break;
        case OperationType::HealthUpgrade:
            UpgradeGun::instance()->ShowPanel(UpgradeGun::UpgradeTypes::Health);
            break;
        case OperationType::DoorsTrapsUpgrade:
            UpgradeGun::instance()->ShowPanel(UpgradeGun::UpgradeTypes::DoorsAndTraps);
            break;
        case OperationType::WeaponPlace:
            // The popup is offered only while the place is available, yet leaving hides it without
            // that test, so one that became unavailable meanwhile is still closed.
            if (WeaponPlace* w = op.weaponPlace.get(); w && w->isAvailable) w->ShowPopupAdBtn();
            break;
        case OperationType::StoreOpen:
            StoreSkin::instance()->BtnOpenStore();
            break;
        case OperationType::PanelPremiumPack:
            PacksManager::instance()->OpenPremiumPackPanel();
            break;
        case OperationType::PanelVIPPack:
            PacksManager::instance()->OpenVIPPanel(false, false);
            break;
    }
}

void PlayerCollision::OperationLeave(Operation& op) {
    switch (op.type) {
        case OperationType::build:
            if (UnlockArea* a = op.unlockArea.get()) a->CancelBuilding();
            break;
        case OperationType::GunUpgrade:
        case OperationType::HealthUpgrade:
        case OperationType::DoorsTrapsUpgrade: {
            // Stepping from one station straight onto the next enters the next before leaving this
            // one: only the station whose panel is shown closes it.
            UpgradeGun* up = UpgradeGun::instance();
            // The three station kinds share one panel, so the kind being left is mapped to the
            // type that panel would show. If upgradeType is already Health when the gun spot is
            // left, Guns does not match and the panel stays open.
            const auto left = op.type == OperationType::GunUpgrade      ? UpgradeGun::UpgradeTypes::Guns
                              : op.type == OperationType::HealthUpgrade ? UpgradeGun::UpgradeTypes::Health
                                                                        : UpgradeGun::UpgradeTypes::DoorsAndTraps;
            if (up->upgradeType == left) up->HidePanel();
            break;
        }
        case OperationType::GuardUpgrade:
            if (Guard* g = op.guard.get()) g->HidePanel();
            break;
        case OperationType::WeaponPlace:
            if (WeaponPlace* w = op.weaponPlace.get()) w->HidePopupAdBtn();
            break;
        case OperationType::DoorFill:
        case OperationType::StoreOpen:
        case OperationType::PanelPremiumPack:
        case OperationType::PanelVIPPack:
            break;  // nothing to close
    }
}

// ---------------------------------------------------------------- the intro's bomb

void PlayerCollision::IntroBomb(eng::Object& bomb) {
    eng::Transform& t = bomb.transform();
    // A bomb already in flight is not set off twice.
    if (eng::tween::IsTweening(t)) return;
    // The flight lasts 1.25 s, and the bomb or this component may be gone when it lands. The
    // callback therefore holds handles and tests each one, and a missing player does not stop the
    // bridge from exploding.
    eng::Handle<eng::Object> bombHandle(&bomb);
    eng::Handle<PlayerCollision> self(this);
    eng::tween::LocalJump(t, kBombJumpTo, kBombJumpPower, 1, kBombJumpSeconds)
        .SetEase(eng::tween::Ease::Linear)
        .OnComplete([self, bombHandle] {
            FightManager* fm = FightManager::Current();
            // The bridge goes first, so its search for bodies to throw runs before KillAllEnemies
            // acts on the zombies.
            if (fm)
                if (IntroBridge* bridge = fm->introBridge.get()) bridge->ExplodeBridge();
            if (fm) fm->KillAllEnemies();
            if (PlayerCollision* pc = self.get())
                if (PlayerMovements* pm = pc->Movement()) pm->IntroStepComplete();
            if (eng::Object* b = bombHandle.get()) eng::Destroy(b);
        });
    // The turn runs alongside the jump and takes 1 s, so the bomb holds its final angle for the
    // last 0.25 s of the flight.
    eng::tween::LocalRotate(t, kBombTurnTo, kBombTurnSeconds);
}

}  // namespace game
