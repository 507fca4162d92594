/*
 * Carries one pooled shot from arming to return. OnEnable starts a lifetime clock with the hit
 * test off; init sets the kind, restarts the clock and begins the flight or, for a quad missile,
 * the wait before its launch. Update moves what flies by itself, sweeps the path just covered,
 * then checks the launch, rocket and lifetime clocks in that order. A hit goes through
 * OnTriggerEnter, which returns the bullet at once or, for a rocket, by way of RocketBack.
 * OnDisable clears the clocks, so nothing scheduled carries over into the next use.
 */
#include "player/Bullet.h"

#include <algorithm>

#include "base/UpgradeGun.h"
#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "core/ExtensionMethods.h"
#include "core/Layers.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "player/WeaponsManager.h"

namespace game {

namespace {
constexpr float kShellGravity = 12;
}  // namespace

// Together with the speed this sets the reach: at the default 60 units a second a rifle bullet
// covers 60 * 0.5 = 30 units and a shotgun one 60 * 0.19 = 11.4, while a rocket, at half speed,
// has 30 * 3 = 90.
float Bullet::FinishTime(WeaponType type) {
    switch (type) {
        case WeaponType::Rifle:
            return 0.5f;
        case WeaponType::ShotGun:
            return 0.19f;
        case WeaponType::Quad:
            return 2.7f;
        case WeaponType::RocketLauncher:
            return 3.0f;
        default:
            return 0.5f;
    }
}

// Gives GetFinishTime a kind to go by before the first init.
void Bullet::Awake() { bulletType = WeaponsManager::instance()->CurrentWeapon(); }

// Level 1 adds nothing and each further level adds 3, so level 4 turns a speed of 60 into 69. The
// bonus is added to speed, not set, so it must be applied once per object.
void Bullet::Start() {
    if (isFxShell) return;
    rb = GetComponent<eng::Rigidbody>();
    // Bullets made after a fire-rate upgrade are faster; pooled ones keep the speed they got here.
    speed += (UpgradeGun::instance()->CurrentLevelFireRate() - 1) * 3;
}

void Bullet::OnEnable() {
    const double now = eng::Time::timeAsDouble();
    launchAt_ = rocketBackAt_ = -1;
    sweeping_ = false;
    if (isFxShell) {
        returnAt_ = now + kShellLife;
        eng::Transform& t = transform();
        // Uses the shell's own right axis, so its rotation has to be set before it is activated.
        // With that axis level it climbs for 3 / 12 = 0.25 s, about 0.375 units, and then falls.
        shellVelocity_ = t.right() * 2.5f + eng::Vec3::Up() * 3.0f;
        return;
    }
    // The kind it carries from its previous use, until init arms it with its new one.
    returnAt_ = now + GetFinishTime();
}

void Bullet::OnDisable() {
    returnAt_ = launchAt_ = rocketBackAt_ = -1;
    sweeping_ = false;
    // A missile put away mid-flight must not be dragged along by its old jump when it is reused.
    eng::tween::Kill(transform());
}

void Bullet::init(WeaponType type, BulletProvider provider) {
    bulletProvider = provider;
    bulletType = type;
    isHit = false;
    // Replaces the time OnEnable took from the old kind. A quad missile's wait counts against it:
    // of its 2.7 s, about 2.35 s remain after the longest wait.
    if (!isFxShell) returnAt_ = eng::Time::timeAsDouble() + FinishTime(type);
    // The first sweep starts here, so the bullet must stand at its muzzle before init; otherwise
    // that sweep would run from its old place and could hit zombies in between.
    lastPos_ = transform().position();
    firstSweep_ = true;
    if (type == WeaponType::Quad) {
        // A tween moves the missile after its launch, so the forward motion in Update stays off.
        // Until then it waits with its looks hidden.
        isMove = false;
        sweeping_ = false;  // live once it launches
        AllBulletsDeActive();
        launchAt_ = eng::Time::timeAsDouble() + eng::Random::Range(0.0f, kQuadLaunchMax);
    } else {
        isMove = true;
        sweeping_ = !isFxShell;
        BulletActive(type == WeaponType::RocketLauncher ? 1 : 0);
    }
}

// Null for an index past the last child, so loops over the three looks also work on an object with
// fewer. The index must not be negative.
eng::Object* Bullet::Look(int index) const {
    const eng::Transform& t = transform();
    return index < t.childCount() ? &t.GetChild(index)->gameObject() : nullptr;
}

eng::Object* Bullet::RocketTrail() const {
    eng::Object* rocket = Look(1);
    if (!rocket || rocket->transform().childCount() < 2) return nullptr;
    return &rocket->transform().GetChild(1)->gameObject();
}

void Bullet::BulletActive(int childId) {
    for (int i = 0; i < 3; ++i)
        if (eng::Object* look = Look(i)) look->SetActive(i == childId);
}

void Bullet::AllBulletsDeActive() {
    for (int i = 0; i < 3; ++i)
        if (eng::Object* look = Look(i)) look->SetActive(false);
}

// The move comes before the sweep so that the sweep covers this frame's step, and the clocks come
// last, so a bullet that reaches a zombie in the frame its lifetime ends still hits it.
void Bullet::Update() {
    const double now = eng::Time::timeAsDouble();
    const float dt = eng::Time::deltaTime();
    eng::Transform& t = transform();
    if (isFxShell) {
        // A spent case: tossed sideways, falls to the floor.
        eng::Vec3 p = t.position();
        if (p.y > 0.03f) {
            shellVelocity_.y -= kShellGravity * dt;
            p += shellVelocity_ * dt;
            // Stops a long frame from carrying the case below the floor; at this height the test
            // above fails and it lies still.
            p.y = std::max(p.y, 0.03f);
            t.SetPosition(p);
        }
    } else if (isMove) {
        float s = bulletType == WeaponType::RocketLauncher ? speed * 0.5f : speed;
        t.Translate(t.forward() * (s * dt), eng::Space::World);
    }

    if (sweeping_ && !isHit) {
        Sweep();
        if (!gameObject().activeInHierarchy()) return;  // it hit and went back to its pool
    }
    if (launchAt_ >= 0 && now >= launchAt_) {
        launchAt_ = -1;
        QuadLaunch();
    }
    if (rocketBackAt_ >= 0 && now >= rocketBackAt_) {
        rocketBackAt_ = -1;
        RocketBack();
        return;
    }
    if (returnAt_ >= 0 && now >= returnAt_) {
        returnAt_ = -1;
        // A bullet that hit has its own way back (at once, or after the rocket's hold).
        if (gameObject().activeInHierarchy() && (isFxShell || !isHit)) ReturnToPool();
    }
}

void Bullet::ReturnToPool() {
    PoolManager* pm = PoolManager::instance();
    BulletsPool* pool = nullptr;
    if (isFxShell)
        pool = fxPool ? fxPool.get() : pm->fxShellPool.get();
    else
        pool = pm->riflePool.get();
    if (pool)
        pool->ReturnToPool(&gameObject());
    else
        gameObject().SetActive(false);
}

// A collider that is no zombie, or has no Zombie on itself or above it, is ignored and the bullet
// flies on.
void Bullet::OnTriggerEnter(eng::Collider& other) {
    if (isFxShell || isHit) return;
    eng::Object& o = other.gameObject();
    if (!IsZombie(o)) return;
    Zombie* z = o.GetComponent<Zombie>();
    if (!z) z = o.GetComponentInParent<Zombie>();
    if (!z) return;
    // Set before the call to Hit, so a contact reported during it is turned away and one use of
    // the bullet strikes one zombie.
    isHit = true;
    isMove = false;
    z->Hit(bulletProvider, bulletType, false);

    const eng::Vec3 p = transform().position();
    // The rocket's body stays at the impact. With isHit set the lifetime clock no longer returns
    // it; rocketBackAt_ does, 0.65 s later.
    if (bulletType == WeaponType::RocketLauncher) {
        sweeping_ = false;  // the rocket's volume is off while it rests
        if (eng::Object* trail = RocketTrail())
            for (eng::Transform* c : trail->transform().children())
                if (auto* pe = c->gameObject().GetComponent<eng::ParticleEmitter>()) pe->Stop();
        if (eng::Object* trail = RocketTrail()) trail->SetActive(false);
        StaticObjs::instance()->InstantiateExplosion(p.x, p.z, false);
        rocketBackAt_ = eng::Time::timeAsDouble() + kRocketHold;
    } else if (bulletType == WeaponType::Quad) {
        StaticObjs::instance()->InstantiateExplosion(p.x, p.z, false);
        ReturnToPool();
    } else {
        ReturnToPool();
    }
}

// BulletActive switches the looks but not the trail inside one, so the trail hidden at the impact
// is shown again here; otherwise the next rocket would fly without it.
void Bullet::RocketBack() {
    if (eng::Object* trail = RocketTrail()) {
        trail->SetActive(true);
        for (eng::Transform* c : trail->transform().children())
            if (auto* pe = c->gameObject().GetComponent<eng::ParticleEmitter>()) pe->Play();
    }
    ReturnToPool();
}

// Tries the start point (first sweep only), then the path, then the end point, and stops at the
// first find. The path matters: at 60 units a second and 60 frames a second a bullet moves 1 unit
// a frame, and spheres of radius 0.3 at both ends would leave a gap of 0.4.
void Bullet::Sweep() {
    eng::PhysicsWorld* world = eng::PhysicsWorld::Current();
    if (!world) return;
    const eng::LayerMask zombies = eng::LayerMask::Of(layers::Zombie);
    const float r = bulletType == WeaponType::RocketLauncher ? rocketHitRadius : hitRadius;
    const eng::Vec3 now = transform().position();
    // Scratch for the overlap tests, kept between calls so a warm game allocates nothing here.
    static std::vector<eng::Collider*> touching;
    auto nearest = [&](eng::Vec3 at) -> eng::Collider* {
        if (world->OverlapSphere(at, r, zombies, eng::QueryTriggers::Ignore, touching) == 0) return nullptr;
        eng::Collider* best = nullptr;
        float bestD = 0;
        for (eng::Collider* c : touching) {
            float d = (c->ClosestPoint(at) - at).LengthSquared();
            if (!best || d < bestD) best = c, bestD = d;
        }
        return best;
    };
    eng::Collider* met = nullptr;
    // Armed inside a zombie (one hugging the muzzle): it is met at once.
    if (firstSweep_) met = nearest(lastPos_);
    firstSweep_ = false;
    if (!met) {
        eng::Vec3 way = now - lastPos_;
        float length = way.Length();
        eng::RaycastHit hit;
        // A step of almost no length gives no direction to cast along; the test at the end point
        // then decides.
        if (length > 1e-5f && world->Raycast(lastPos_, way, length, zombies, eng::QueryTriggers::Ignore, &hit, r))
            met = hit.collider;
    }
    if (!met) met = nearest(now);
    // Moved on before the hit is handled, so if OnTriggerEnter turns the collider down, the next
    // sweep continues from here.
    lastPos_ = now;
    if (met) OnTriggerEnter(*met);
}

// Walks a shuffled copy, leaving the wave's own order alone, and returns the last zombie accepted,
// not the nearest. Squared distances of 100, 25 and 400 are all below 777777, so the third one
// wins. With no live candidate, bestTarget keeps its value from an earlier search.
eng::Transform* Bullet::GetClosestEnemy(std::span<const eng::Handle<eng::Object>> enemies,
                                        const eng::Transform& senderObj) {
    std::vector<eng::Handle<eng::Object>> shuffled =
        ExtensionMethods::RandomArray(std::vector<eng::Handle<eng::Object>>(enemies.begin(), enemies.end()));
    float best = kFarAway;
    int count = 0;
    const eng::Vec3 from = senderObj.position();
    for (const auto& h : shuffled) {
        eng::Object* e = h.get();
        if (!e || !e->activeInHierarchy()) continue;
        if (const Zombie* z = e->GetComponent<Zombie>(); !z || z->IsDead) continue;
        float d = (e->transform().position() - from).LengthSquared();
        // As the game has always aimed: the bar only rises on a miss, so the missiles of one round
        // settle on different zombies (the sixth improvement at the latest).
        if (d < best) {
            bestTarget = e;
            if (++count > kSearchImprovements) break;
        } else {
            best = d;
        }
    }
    return bestTarget ? &bestTarget->transform() : nullptr;
}

void Bullet::QuadLaunch() {
    BulletActive(2);
    sweeping_ = true;
    lastPos_ = transform().position();
    FightManager* fm = FightManager::Current();
    std::span<const eng::Handle<eng::Object>> wave;
    if (fm) wave = fm->currentEnemiesWave;
    eng::Transform* target = GetClosestEnemy(wave, transform());
    // No zombie now and none remembered: it stays and goes back at the end of its lifetime.
    if (!target) return;
    eng::Transform& t = transform();
    const eng::Vec3 from = t.position();
    // Copied once, so the missile does not follow a zombie that walks on; the sweeps find whatever
    // it meets along the way.
    const eng::Vec3 aim = target->position();
    const float power = eng::Random::Range(7.7f, 11.7f);
    const float pace = eng::Random::Range(15.0f, 21.0f);
    // 30 units at a pace of 15 take 2 s; 5 units would take 0.33 s and are held to 0.77 s.
    const float duration = std::clamp(eng::Vec3::Distance(from, aim) / pace, 0.77f, 5.0f);
    eng::tween::Jump(t, {aim.x, from.y, aim.z}, power, 1, duration).SetEase(eng::tween::Ease::InOutSine);
    eng::tween::LookAt(t, aim, 0.25f);
}

}  // namespace game
