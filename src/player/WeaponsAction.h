#pragma once
// The firing component of every shooter: the hero, the AI partner, each guard and the drone. While
// the shooter's nearest-enemy finder gives it a target it runs one firing routine: each round plays
// the shot's sound (hero only), makes the round's projectiles or shows the continuous weapon (laser,
// flame, freeze breeze), flashes the muzzle, ejects a shell and waits the weapon's interval. The run
// lasts from StartShoot to EndShoot or the end of the fight; the target may change in between.
//
// Shot after shot nothing is allocated once the pools are warm: the muzzle flash and the quad's
// late missiles are timed by this component's own clock fields instead of one delayed action each.

#include <array>
#include <cstdint>

#include "core/BulletProvider.h"
#include "core/FiringControl.h"
#include "core/WeaponType.h"
#include "platform/events/Event.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Object.h"

namespace game {

class WeaponSpec;
class DroneFollow;

class WeaponsAction : public FiringControl {
public:
    // The round's interval factor of each weapon, from the hero's base interval.
    static float IntervalFactor(WeaponType w);
    static constexpr float kContinuousRound = 0.27f;  // laser and flame rounds
    static constexpr float kHeroRoundCap = 1.7f;
    static constexpr float kMinRoundWait = 1.0f / 60;  // one frame: no shooter fires faster
    static constexpr float kQuadSpacing = 0.15f;  // between the quad's four missiles
    static constexpr float kStorePause = 0.25f;   // a store screen holds the routine in steps of this
    static constexpr float kResetDelay = 0.25f;

    // ---- set in the scene ----
    eng::Handle<eng::Object> fxRifleMuzzle;
    bool IsAi = false, IsGuard = false, IsDrone = false;  // none: the hero
    bool isStore = false;                                 // a store display copy: never fires
    // Where bullets start; children 0-5 are the extra shotgun muzzles and 6-9 the quad tubes; the
    // drone's child 0 is its second barrel.
    eng::Handle<eng::Object> spawnPoint;
    eng::Handle<eng::Object> spawnPointShellFx;
    // The guard's or the drone's levels; found on this object or a parent when not set.
    eng::Handle<WeaponSpec> weaponSpec;

    // ---- run time ----
    eng::Handle<eng::Object> laser, flame;  // from StaticObjs (the drone's flame is its freeze breeze)
    uint64_t cStartShooting = 0;            // the running firing routine, 0 when none
    WeaponType currentWeapon = WeaponType::Rifle;
    bool isSoundLoop = false;
    bool isStoreOpen = false;

    bool IsHero() const { return !IsAi && !IsGuard && !IsDrone; }

    // Starts the firing routine unless one runs.
    void StartShoot() override;
    // Stops the routine, its loop sound and the continuous weapons, and hides the flash.
    void EndShoot() override;
    void SetLevels(int level) override;
    // The round's projectiles, from the bullet pool.
    void InstantiateBullets();
    // The weapon's interval from a base interval.
    float GetFireRate(float gunRate) const;
    // The hero's base interval: "CurrentGunRate" (0.19) less 0.01 s per gun fire-rate level above 1.
    float GunRate() const;
    void SetGunRate(float v);
    void StopShootSound();
    void NonBulletsWeaponsDeactiveate();
    // Stops the loop sound; 0.25 s later takes the laser and flame from the registry again, hidden.
    void WeaponsReset();

    // How many quad missiles of this shooter wait to be made.
    int PendingMissiles() const { return quadCount_; }
    bool IsShooting() const { return cStartShooting != 0; }
    // Rounds made since this shooter was built, and of them the tank's shells (the hero's).
    int RoundsFired() const { return roundsFired_; }
    int TankShellsFired() const { return tankShells_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    std::string_view TypeName() const override { return "WeaponsAction"; }

private:
    eng::Routine startShooting();
    void PlayShotSound(bool tank);
    void MuzzleFlash();
    void EjectShell();
    float RoundWait();
    WeaponSpec* Spec() const;
    DroneFollow* Drone() const;
    void FireBullet(eng::Transform* at, WeaponType type, BulletProvider provider);
    void TakeRegistryObjects(bool hide);
    void Listen();

    void OnCharacterChange();
    void OnSelectWeapon();
    void OnSelectDroneWeapon();
    void OnStoreOpen();
    void OnStoreClose();
    void OnFightEnd(bool won);

    struct PendingMissile {
        double at;
        int child;
    };
    std::array<PendingMissile, 8> quad_{};
    int quadCount_ = 0;
    double muzzleStopAt_ = -1;  // scaled time the flash's particles stop, -1 for none
    double muzzleHideAt_ = -1;
    eng::Subscriptions listening_;
    int roundsFired_ = 0;
    int tankShells_ = 0;
};

}  // namespace game
