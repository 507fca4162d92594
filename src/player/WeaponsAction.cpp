/*
 * Fires rounds from one coroutine, while Update handles what falls due between rounds: the quad's
 * later missiles and the end of a muzzle flash. The id in cStartShooting is the run's only marker:
 * StartShoot refuses to start while it is set, and every place that stops the routine also zeroes
 * it. Each pass of the routine looks at the shooter's role, weapon and store flag again, so events
 * only change fields and the next round follows them. The laser and flame objects are fetched from
 * StaticObjs after a short delay, and shown again by each continuous round.
 */
#include "player/WeaponsAction.h"

#include <algorithm>

#include "base/UpgradeGun.h"
#include "combat/EndlessLevel.h"
#include "combat/FightManager.h"
#include "core/ExtensionMethods.h"
#include "core/Invariant.h"
#include "core/PoolManager.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "player/Bullet.h"
#include "player/DroneFollow.h"
#include "player/WeaponSpec.h"
#include "player/WeaponsManager.h"
#include "store/StoreDrone.h"
#include "store/StoreSkin.h"
#include "store/StoreWeapons.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

namespace game {

namespace {

// A handle that yields no object is skipped, so callers pass optional scene objects without
// testing them.
void Hide(const eng::Handle<eng::Object>& h) {
    if (eng::Object* o = h.get()) o->SetActive(false);
}
void Show(const eng::Handle<eng::Object>& h) {
    if (eng::Object* o = h.get()) o->SetActive(true);
}

bool IsBladeOrThrow(WeaponType w) {
    return w == WeaponType::Katana || w == WeaponType::LightSaber || w == WeaponType::Hammer || w == WeaponType::Banana;
}

// Weapons whose flash is a single burst rather than a steady fire.
bool IsBurstFlash(WeaponType w) {
    return w == WeaponType::ShotGun || w == WeaponType::Pistol || w == WeaponType::RocketLauncher ||
           w == WeaponType::Quad;
}

// Gives null for a missing parent or an index past its children, and FireBullet drops a null
// muzzle. A spawn point with fewer children therefore fires fewer projectiles. A negative index is
// not checked.
eng::Transform* ChildOf(const eng::Handle<eng::Object>& parent, int index) {
    eng::Object* p = parent.get();
    if (!p || index >= p->transform().childCount()) return nullptr;
    return p->transform().GetChild(index);
}

}  // namespace

// With a base of 0.19 s the Uzi waits 0.152 s, the pistol 0.57 s and the shotgun 1.235 s. The
// quad's 3.23 s goes beyond the hero's cap, so RoundWait cuts it to 1.7 s.
float WeaponsAction::IntervalFactor(WeaponType w) {
    switch (w) {
        case WeaponType::ShotGun:
            return 6.5f;
        case WeaponType::Uzi:
            return 1.0f / 1.25f;
        case WeaponType::Pistol:
            return 3.0f;
        case WeaponType::RocketLauncher:
            return 7.0f;
        case WeaponType::Quad:
            return 17.0f;
        default:
            return 1.0f;
    }
}

// ---- firing ----

void WeaponsAction::StartShoot() {
    // A call during a run changes nothing, so repeated calls cannot shorten the wait between
    // rounds.
    if (isStore || cStartShooting) return;
    cStartShooting = StartCoroutine(startShooting());
}

// Quad missiles already queued are left alone: Update still fires them after the run has ended.
void WeaponsAction::EndShoot() {
    StopShootSound();
    if (cStartShooting) StopCoroutine(cStartShooting);
    cStartShooting = 0;
    if (IsHero()) {
        Hide(laser);
        Hide(flame);
    } else if (IsDrone) {
        Hide(flame);
    }
    Hide(fxRifleMuzzle);
}

// Every path through the loop must reach a co_await before it repeats, or the loop would spin
// without giving the frame back.
eng::Routine WeaponsAction::startShooting() {
    for (;;) {
        // The run stays alive while a store is open, so closing the store only has to clear the
        // flag; firing resumes within one 0.25 s step.
        if (isStoreOpen) {
            co_await eng::WaitForSeconds(kStorePause);
            continue;
        }
        const bool hero = IsHero();
        const bool tank = hero && GameManager::instance()->isTank;
        if (hero) PlayShotSound(tank);

        // Tested before the hand weapon, so a hero in the tank fires one shell a second whatever
        // weapon is equipped.
        if (tank) {
            InstantiateBullets();
            BrioGameEvents::instance()->Haptic(HapticKind::SoftImpact);
            co_await eng::WaitForSeconds(1.0f);
            continue;
        }
        if (hero && currentWeapon == WeaponType::Flame) {
            Show(flame);
            co_await eng::WaitForSeconds(kContinuousRound);
            continue;
        }
        // Drone weapons not handled in this block fall through to the ordinary round below, with
        // its two barrels, flash and shell.
        if (IsDrone) {
            DroneWeaponType dw = StoreDrone::instance()->CurrentDroneWeapon();
            if (dw == DroneWeaponType::MagneticShield) {
                // The shield is the drone's business; the routine only keeps its pace.
                co_await eng::WaitForSeconds(std::clamp(GetFireRate(GunRate()), 0.0f, 0.25f));
                continue;
            }
            // The three-second pace ignores the gun's levels, and it is kept even when no drone is
            // found to throw the grenade.
            if (dw == DroneWeaponType::GrenadeLauncher) {
                if (DroneFollow* d = Drone()) d->FireGrenade();
                co_await eng::WaitForSeconds(3.0f);
                continue;
            }
            if (dw == DroneWeaponType::FreezeThrower) {
                Show(flame);
                co_await eng::WaitForSeconds(std::clamp(GetFireRate(GunRate()), 0.0f, 0.25f));
                continue;
            }
        }
        if (hero && currentWeapon == WeaponType::Laser) {
            // Shown on every round, not just the first, because a delayed WeaponsReset may hide it
            // in the middle of a run; it is back by the next round.
            Show(laser);
            co_await eng::WaitForSeconds(kContinuousRound);
            continue;
        }

        InstantiateBullets();
        MuzzleFlash();
        EjectShell();
        co_await eng::WaitForSeconds(RoundWait());
    }
}

void WeaponsAction::PlayShotSound(bool tank) {
    SoundManager* s = SoundManager::instance();
    if (!s) return;
    if (tank) {
        s->ShootGun();
        return;
    }
    switch (currentWeapon) {
        case WeaponType::Rifle:
        case WeaponType::Uzi:
            s->Rifle();
            break;
        case WeaponType::ShotGun:
        case WeaponType::Pistol:
        case WeaponType::RocketLauncher:
        case WeaponType::Quad:
            s->ShootGun();
            break;
        case WeaponType::Laser:
        case WeaponType::Flame:
            // One loop for the whole run; EndShoot stops it.
            if (!isSoundLoop) {
                isSoundLoop = true;
                s->Flame();
            }
            break;
        default:
            break;
    }
}

// A burst flash gets two deadlines that Update acts on. For a hero's pistol at a 0.19 s base the
// interval is 0.57 s, so the particles stop after 0.038 s and the object hides at 0.288 s, before
// the next round. Steady guns set no deadline and keep the flash until the run ends.
void WeaponsAction::MuzzleFlash() {
    Show(fxRifleMuzzle);
    if (IsBurstFlash(currentWeapon)) {
        float g = IsAi ? 0.1f : GunRate();
        double now = eng::Time::timeAsDouble();
        muzzleStopAt_ = now + GetFireRate(g) / 15.0f;
        muzzleHideAt_ = muzzleStopAt_ + 0.25;
    } else if (IsBladeOrThrow(currentWeapon)) {
        Hide(fxRifleMuzzle);
        // Drops deadlines left over from a gun used before.
        muzzleStopAt_ = muzzleHideAt_ = -1;
    }
}

void WeaponsAction::EjectShell() {
    if (IsGuard) return;
    if (IsBladeOrThrow(WeaponsManager::instance()->CurrentWeapon()) && !IsDrone) return;
    BulletsPool* pool = PoolManager::instance()->fxShellPool.get();
    eng::Object* at = spawnPointShellFx.get();
    if (!pool || !at) return;
    eng::Object* shell = pool->GetBullet(false, false);
    // Placed before activation, as bullets are, so the shell appears at the ejection point and not
    // where it last lay.
    shell->transform().SetPositionAndRotation(at->transform().position(), at->transform().rotation());
    shell->SetActive(true);
    if (IsHero()) BrioGameEvents::instance()->Haptic(HapticKind::Selection);
}

float WeaponsAction::RoundWait() {
    // Levels past the tables shrink an interval below nothing; every shooter waits a frame at least.
    if (IsDrone) return std::max(kMinRoundWait, 0.37f - (Spec() ? Spec()->GetCurrentLevelFireRate() : 0.25f));
    // The partner's base is a fixed 0.1 s, untouched by the hero's upgrades: a pistol waits 0.3 s.
    if (IsAi) return std::max(kMinRoundWait, GetFireRate(0.1f));
    // At fire-rate level 26 the formula gives 0.25 - 25 / 100 = 0, and from there on the one-frame
    // minimum applies.
    if (IsGuard) return std::max(kMinRoundWait, Spec() ? Spec()->GetCurrentLevelFireRate() : 0.25f);
    return std::clamp(GetFireRate(GunRate()), kMinRoundWait, kHeroRoundCap);
}

// The levels are saved under the spec's id, so guns sharing an id share them. Without a spec the
// call does nothing.
void WeaponsAction::SetLevels(int level) {
    if (WeaponSpec* s = Spec()) {
        s->SetCurrentLevelDamage(float(level));
        s->SetCurrentLevelFireRate(float(level));
    }
}

// With no pool or no muzzle the projectile is silently left out; the round's timing does not
// depend on it.
void WeaponsAction::FireBullet(eng::Transform* at, WeaponType type, BulletProvider provider) {
    BulletsPool* pool = PoolManager::instance()->riflePool.get();
    if (!pool || !at) return;
    // Placed before it wakes, so its trigger starts at the muzzle instead of sweeping there from
    // where it last stopped; init then gives it the lifetime of its new kind.
    eng::Object* b = pool->GetBullet(false, false);
    b->transform().SetPositionAndRotation(at->position(), at->rotation());
    b->SetActive(true);
    if (Bullet* bullet = b->GetComponent<Bullet>()) bullet->init(type, provider);
}

void WeaponsAction::InstantiateBullets() {
    // Counted before any branch, so a round that makes no projectile counts too.
    ++roundsFired_;
    const bool hero = IsHero();
    eng::Transform* sp = spawnPoint ? &spawnPoint->transform() : nullptr;
    if (IsDrone) {
        FireBullet(sp, WeaponType::Rifle, BulletProvider::Drone);
        FireBullet(ChildOf(spawnPoint, 0), WeaponType::Rifle, BulletProvider::Drone);
        return;
    }
    if (hero && GameManager::instance()->isTank) {
        Tank* tank = StaticObjs::instance()->tank.get();
        // A shell is counted only when the tank and its muzzle exist, so tankShells_ can lag
        // behind roundsFired_.
        if (tank && tank->spawnPoint) {
            FireBullet(&tank->spawnPoint->transform(), WeaponType::RocketLauncher, BulletProvider::Player);
            ++tankShells_;
        }
        return;
    }
    const BulletProvider who = IsAi ? BulletProvider::Ai : BulletProvider::Player;
    // Guards fire Rifle bullets whatever currentWeapon holds.
    if (IsGuard) {
        FireBullet(sp, WeaponType::Rifle, BulletProvider::Guard);
        return;
    }
    switch (currentWeapon) {
        case WeaponType::Rifle:
        case WeaponType::Uzi:
        case WeaponType::Pistol:
        case WeaponType::RocketLauncher:
            FireBullet(sp, currentWeapon, who);
            break;
        case WeaponType::ShotGun:
            FireBullet(sp, WeaponType::ShotGun, who);
            // Six side muzzles plus the centre one make seven pellets when all the children exist.
            for (int i = 0; i < 6; ++i) FireBullet(ChildOf(spawnPoint, i), WeaponType::ShotGun, who);
            break;
        case WeaponType::Quad: {
            double now = eng::Time::timeAsDouble();
            // The first missile leaves child 6 at once; the others are queued for children 7, 8
            // and 9 at 0.15, 0.30 and 0.45 s. A missile that finds the queue full is dropped.
            for (int i = 0; i < 4; ++i) {
                if (i == 0) {
                    FireBullet(ChildOf(spawnPoint, 6), WeaponType::Quad, who);
                } else if (quadCount_ < int(quad_.size())) {
                    quad_[size_t(quadCount_++)] = PendingMissile{now + kQuadSpacing * i, 6 + i};
                }
            }
            break;
        }
        default:
            break;
    }
}

void WeaponsAction::Update() {
    const double now = eng::Time::timeAsDouble();
    if (quadCount_ > 0) {
        const BulletProvider who = IsAi ? BulletProvider::Ai : BulletProvider::Player;
        // Compacts the queue in place: kept never passes i, so no unread entry is overwritten.
        // With three waiting and the first due, the other two move to slots 0 and 1. A late
        // missile takes its tube's position at firing time, not at queueing time.
        int kept = 0;
        for (int i = 0; i < quadCount_; ++i) {
            PendingMissile m = quad_[size_t(i)];
            if (now >= m.at)
                FireBullet(ChildOf(spawnPoint, m.child), WeaponType::Quad, who);
            else
                quad_[size_t(kept++)] = m;
        }
        quadCount_ = kept;
    }
    if (muzzleStopAt_ >= 0 && now >= muzzleStopAt_) {
        // Cleared first so the stop happens once per flash. Only emitters on direct children are
        // stopped.
        muzzleStopAt_ = -1;
        if (eng::Object* fx = fxRifleMuzzle.get())
            for (eng::Transform* child : fx->transform().children())
                if (auto* p = child->gameObject().GetComponent<eng::ParticleEmitter>()) p->Stop();
    }
    if (muzzleHideAt_ >= 0 && now >= muzzleHideAt_) {
        muzzleHideAt_ = -1;
        Hide(fxRifleMuzzle);
    }
}

// In endless mode the passed base is replaced for everyone but the partner: a currFireRate of 5
// gives 0.19 - 0.04 = 0.15 s, before the weapon's factor.
float WeaponsAction::GetFireRate(float gunRate) const {
    float base = gunRate;
    if (!IsAi && GameManager::instance()->isEndless)
        base = 0.19f + (1.0f - float(EndlessLevel::instance()->currFireRate)) / 100.0f;
    return base * IntervalFactor(currentWeapon);
}

float WeaponsAction::GunRate() const {
    return keys::CurrentGunRate.Get() + (1.0f - UpgradeGun::instance()->CurrentLevelFireRate()) / 100.0f;
}

// Writes the saved base, so the change reaches every shooter that calls GunRate.
void WeaponsAction::SetGunRate(float v) { keys::CurrentGunRate.Set(v); }

void WeaponsAction::StopShootSound() {
    // The other shooters leave here, so a guard or drone that stops firing cannot silence the
    // hero's loop.
    if (!IsHero()) return;
    isSoundLoop = false;
    try {
        if (SoundManager* s = SoundManager::instance()) s->ShootStop();
    } catch (...) {
        // A failing stop leaves a sound playing; the game goes on.
        Ignored("WeaponsAction.StopShootSound");
    }
}

void WeaponsAction::NonBulletsWeaponsDeactiveate() {
    Hide(laser);
    Hide(flame);
}

// A reset passes true to start from hidden objects; Start passes false and leaves their visibility
// as it is.
void WeaponsAction::TakeRegistryObjects(bool hide) {
    StaticObjs* so = StaticObjs::instance();
    laser = so->laser;
    flame = IsDrone ? so->droneFreezeBreezeObj : so->flame;
    if (hide) NonBulletsWeaponsDeactiveate();
}

void WeaponsAction::WeaponsReset() {
    if (isStore) return;
    StopShootSound();
    // The running routine is not stopped here, so a reset during a fight does not interrupt
    // firing.
    if (gameObject().activeInHierarchy())
        ExtensionMethods::Wait(
            *this, [this] { TakeRegistryObjects(true); }, kResetDelay);
}

WeaponSpec* WeaponsAction::Spec() const { return weaponSpec.get(); }

// A drone above this object in the hierarchy wins over the registered one.
DroneFollow* WeaponsAction::Drone() const {
    if (DroneFollow* d = GetComponentInParent<DroneFollow>()) return d;
    return StaticObjs::instance()->drone.get();
}

// ---- lifecycle ----

void WeaponsAction::Awake() {
    // A spec set in the scene is kept.
    if (!weaponSpec) weaponSpec = GetComponentInParent<WeaponSpec>();
}

void WeaponsAction::Start() {
    if (isStore) return;
    // Until the half second is over the partner holds whatever currentWeapon already was, Rifle by
    // default.
    if (IsAi) {
        ExtensionMethods::Wait(
            *this, [this] { currentWeapon = StaticObjs::instance()->AiWeapon; }, 0.5f);
        return;
    }
    currentWeapon = WeaponsManager::instance()->CurrentWeapon();
    if (IsHero() || IsDrone)
        ExtensionMethods::Wait(
            *this, [this] { TakeRegistryObjects(false); }, 0.25f);
}

void WeaponsAction::OnEnable() {
    WeaponsReset();
    Listen();
    // Selections made while this component was disabled were not heard, so the hero reads the
    // weapon again. The store flag is reset for the same reason: a close event may have been
    // missed.
    if (IsHero() && !isStore) currentWeapon = WeaponsManager::instance()->CurrentWeapon();
    isStoreOpen = false;
}

void WeaponsAction::OnDisable() {
    listening_.Clear();
    // Disabling stops the run for good, so the next target starts a fresh one.
    if (cStartShooting) StopCoroutine(cStartShooting);
    cStartShooting = 0;
    // Unlike EndShoot, disabling also discards the missiles still waiting.
    quadCount_ = 0;
    muzzleStopAt_ = muzzleHideAt_ = -1;
}

void WeaponsAction::Listen() {
    // Keeps a repeated call from subscribing twice, which would run each handler twice per event.
    if (!listening_.Empty()) return;
    listening_.Add(StoreSkin::OnCharacterChange, this, &WeaponsAction::OnCharacterChange);
    if (isStore) return;
    listening_.Add(StoreWeapons::OnSelectWeapon, this, &WeaponsAction::OnSelectWeapon);
    listening_.Add(StoreDrone::OnSelectDroneWeapon, this, &WeaponsAction::OnSelectDroneWeapon);
    listening_.Add(UiManager::onStoreOpen, this, &WeaponsAction::OnStoreOpen);
    listening_.Add(UiManager::onStoreClose, this, &WeaponsAction::OnStoreClose);
    listening_.Add(FightManager::FightEnd, this, &WeaponsAction::OnFightEnd);
}

// ---- events ----

void WeaponsAction::OnCharacterChange() { WeaponsReset(); }

void WeaponsAction::OnSelectWeapon() {
    // Only the hero follows the hand weapon chosen in the store.
    if (!IsHero()) return;
    currentWeapon = WeaponsManager::instance()->CurrentWeapon();
    Hide(fxRifleMuzzle);
    WeaponsReset();
}

void WeaponsAction::OnSelectDroneWeapon() { WeaponsReset(); }

void WeaponsAction::OnStoreOpen() { isStoreOpen = true; }

void WeaponsAction::OnStoreClose() {
    isStoreOpen = false;
    WeaponsReset();
}

// Winning or losing makes no difference. Zeroing the id lets StartShoot begin a new run in the
// next fight.
void WeaponsAction::OnFightEnd(bool) {
    if (IsHero()) NonBulletsWeaponsDeactiveate();
    if (cStartShooting) StopCoroutine(cStartShooting);
    cStartShooting = 0;
}

}  // namespace game
