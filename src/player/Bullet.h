#pragma once
// A pooled projectile: an ordinary bullet, a rocket, a quad missile, or an ejected shell (with
// isFxShell). The shooter's firing component takes it from the bullet pool, places it at a muzzle
// and arms it with init; it flies along its forward, hits the first zombie its trigger meets and
// goes back to the pool, or goes back when its lifetime runs out.
//
// The lifetime is that of the kind the bullet is armed with: a rocket that reuses a rifle bullet
// lives its 3 s and arrives. Woken but not armed (a pool's bare use), it lives by the kind it
// carries from its previous use.
//
// Object structure (content/WeaponPrefabs): three looks as children: 0 the bullet, 1 the rocket
// (its body as its child 0 and its trail as its child 1), 2 the quad missile.
//
// Its trigger volume is a sphere swept along the way it went each frame against the zombies'
// layer (radius `hitRadius`, the rocket's larger): what it meets first is handed to
// OnTriggerEnter, as a trigger collider would. A pooled bullet thus has no collider to take in and
// out of the physics world each time it is used, which keeps a shot free of allocations.
//
// Timed steps (the return, the rocket's hold, the missile's launch) are clock fields checked in
// Update rather than delayed actions, so a shot allocates nothing; like delayed actions they are
// forgotten when the bullet is put away.

#include <span>

#include "core/BulletProvider.h"
#include "core/WeaponType.h"
#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
class Collider;
}  // namespace eng

namespace game {

class BulletsPool;

class Bullet : public eng::Component {
public:
    static constexpr float kShellLife = 1.0f;
    static constexpr float kRocketHold = 0.65f;  // a rocket stays at its impact this long
    static constexpr float kQuadLaunchMax = 0.35f;
    static constexpr float kFarAway = 777777;  // the missile search's first best squared distance
    static constexpr int kSearchImprovements = 5;

    // ---- set in the scene ----
    float speed = 60;
    float hitRadius = 0.3f;
    float rocketHitRadius = 0.45f;
    bool isFxShell = false;
    eng::Handle<BulletsPool> fxPool;  // a shell's own pool; the shell pool of PoolManager when empty

    // ---- run time ----
    BulletProvider bulletProvider = BulletProvider::Player;
    WeaponType bulletType = WeaponType::Rifle;
    eng::Handle<eng::Rigidbody> rb;
    bool isHit = false;
    bool isMove = true;
    eng::Handle<eng::Object> bestTarget;  // the missile's chosen zombie, kept between uses

    // A bullet's lifetime by kind.
    static float FinishTime(WeaponType type);
    float GetFinishTime() const { return FinishTime(bulletType); }

    // Arms a bullet just taken from the pool.
    void init(WeaponType type, BulletProvider provider);
    // Hides the three looks and shows one.
    void BulletActive(int childId);
    void AllBulletsDeActive();
    // The quad missile's target search over the zombies of the wave (see Bullet.cpp).
    eng::Transform* GetClosestEnemy(std::span<const eng::Handle<eng::Object>> enemies, const eng::Transform& senderObj);

    // Scaled time at which it goes back to its pool by itself; negative when nothing is scheduled.
    double ReturnAt() const { return returnAt_; }
    bool LaunchPending() const { return launchAt_ >= 0; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    std::string_view TypeName() const override { return "Bullet"; }

private:
    void ReturnToPool();
    void QuadLaunch();
    void RocketBack();
    // Looks for a zombie along the way from the last sweep to here; hands the first to OnTriggerEnter.
    void Sweep();
    eng::Object* Look(int index) const;
    eng::Object* RocketTrail() const;

    double returnAt_ = -1;
    double launchAt_ = -1;
    double rocketBackAt_ = -1;
    eng::Vec3 shellVelocity_{};
    eng::Vec3 lastPos_{};
    bool sweeping_ = false;  // armed and flying: its volume is live
    bool firstSweep_ = false;
};

}  // namespace game
