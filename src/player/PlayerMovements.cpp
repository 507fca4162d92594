/*
 * Moves, turns and animates the hero and the AI partner, which share this class. In the physics
 * step the stick sets the hero's velocity and heading; the partner instead follows the hero with
 * its navigation agent in the frame update. Both turn to a target through one short tween at a
 * time, and SetTarget also starts and stops the gun. Until the intro is marked complete, a
 * scripted stick stands in for the player's. OnEnable publishes the level hero in StaticObjs and
 * subscribes to the events that change speed, weapon or life; OnDisable ends the subscriptions.
 */
#include "player/PlayerMovements.h"

#include <algorithm>
#include <cmath>

#include "base/UpgradeGun.h"
#include "combat/EndlessLevel.h"
#include "combat/FightManager.h"
#include "combat/HealthSys.h"
#include "core/BulletsPool.h"
#include "core/ExtensionMethods.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "player/DroneFollow.h"
#include "player/GetNearEnemy.h"
#include "player/WeaponsAction.h"
#include "player/WeaponsManager.h"
#include "store/StoreWeapons.h"
#include "ui/UiManager.h"

namespace game {

namespace {

// Where the intro puts the hero, and its scripted stick by step: (move x, move y, turn x, turn y).
constexpr eng::Vec3 kIntroStart{20.6f, -4.55f, 109.7f};
constexpr float kIntroScript[3][4] = {{0, -0.85f, 0, 0.25f}, {-0.41f, -1, -0.19f, -0.5f}, {0.3f, -0.55f, 0.3f, -0.6f}};

// The stick as the player holds it or, during the intro, the script's stick for `step`: the pair
// from `column` on (0 for moving, 2 for turning).
eng::Vec2 StickOrScript(bool intro, int step, int column) {
    if (intro) {
        // The clamp keeps the row inside the table whatever the step. Step 1 with column 2 gives
        // (-0.19, -0.5), the turn stick of the second row.
        const float* s = kIntroScript[std::clamp(step, 0, 2)];
        return {s[column], s[column + 1]};
    }
    eng::JoystickState j = eng::Input::GetJoystick();
    return {j.horizontal, j.vertical};
}

// The managers may wake after the hero (a map is built before them): until they exist, no store is
// open, the game is not in the tank and not endless.
bool StoreOpen() { return UiManager::Exists() && UiManager::instance()->storeOpen; }
bool TankMode() { return GameManager::Exists() && GameManager::instance()->isTank; }
bool Endless() { return GameManager::Exists() && GameManager::instance()->isEndless; }

void Show(const eng::Handle<eng::Object>& o, bool on) {
    if (eng::Object* obj = o.get()) obj->SetActive(on);
}

bool IsSwordWeapon(WeaponType w) { return w == WeaponType::Katana || w == WeaponType::LightSaber; }
bool IsThrowWeapon(WeaponType w) { return w == WeaponType::Hammer || w == WeaponType::Banana; }

}  // namespace

float PlayerMovements::SpeedForLevel(float level) {
    // Level 1 gives kSpeedAtLevel1 and level 3 adds two steps of kSpeedPerLevel, before the limits
    // apply. A NaN would pass through std::clamp unchanged, so SetSpeed has to filter the level
    // first.
    return std::clamp((level - 1) * kSpeedPerLevel + kSpeedAtLevel1, kSpeedMin, kSpeedMax);
}

float PlayerMovements::TurnRateForLevel(float level) {
    return std::clamp((level - 1) * kTurnPerLevel + kTurnAtLevel1, kTurnMin, kTurnMax);
}

// ---------------------------------------------------------------- operations

void PlayerMovements::SetAnim(eng::Animator* a) {
    // Stored before SetWeapon, which writes the weapon pose into this animator. Null is accepted
    // and leaves the body without animation.
    anim = a;
    if (a) a->SetFloat(kRunSpeed, 1);
    SetWeapon();
    if (a) eng::Log::Trace(a->gameObject().name());
}

void PlayerMovements::SetWeapon() {
    if (isAi) return;
    WeaponType w = WeaponsManager::instance()->CurrentWeapon();
    if (eng::Animator* a = anim.get()) {
        a->SetBool(kIsSword, IsSwordWeapon(w));
        a->SetBool(kIsThrow, IsThrowWeapon(w));
    }
    // Set even without an animator, because LookAtTarget picks its turning time by it.
    isLaser = w == WeaponType::Laser;
}

void PlayerMovements::SetSpeed() {
    float level =
        Endless() ? float(EndlessLevel::instance()->currSpeed) : UpgradeGun::instance()->GetCurrentLevelSpeed();
    // A corrupt stored level must not turn into a speed that is not a number.
    if (!std::isfinite(level)) level = 1;
    speed = SpeedForLevel(level);
    leftRightSpeed = TurnRateForLevel(level);
}

void PlayerMovements::SetMove(bool val) {
    // With isMove false, FixedUpdate holds the hero still and skips stick, turning and facing. The
    // blend values are zeroed both ways, so a walk pose does not carry over.
    isMove = val;
    if (eng::Animator* a = anim.get()) {
        a->SetFloat(kH, 0);
        a->SetFloat(kV, 0);
        if (!val) a->SetBool(kIsRun, false);
    }
}

void PlayerMovements::SetTarget(eng::Transform* t) {
    // A dead body takes no new target but does stop its gun; the old target stays stored.
    if (isDead) {
        if (WeaponsAction* w = weapons.get()) w->EndShoot();
        return;
    }
    // A partner walking back to the hero ignores this call, null included, until AiUpdate sees it
    // arrive.
    if (isAi && AiGoingToPlayer) return;
    target = t ? eng::Handle<eng::Object>(&t->gameObject()) : eng::Handle<eng::Object>();
    isTarget = t != nullptr;
    if (WeaponsAction* w = weapons.get()) {
        if (t)
            w->StartShoot();
        else
            w->EndShoot();
    }
}

void PlayerMovements::Dead() {
    isDead = true;
    isMove = false;
    if (eng::Animator* a = anim.get()) {
        a->SetFloat(kRunSpeed, 1);
        a->SetBool(kIsDead, true);
    }
    if (isAi) {
        eng::Transform* parent = transform().parent();
        // The holder is handed over rather than the body; a partner with no parent stands for
        // itself.
        GameManager::instance()->OnAiPlayerDead(parent ? &parent->gameObject() : &gameObject(), kAiDeathDelay);
    }
}

void PlayerMovements::Revive() {
    if (isAi) return;
    isDead = false;
    isMove = true;
    if (eng::Animator* a = anim.get()) {
        a->SetFloat(kRunSpeed, 1);
        a->SetBool(kIsDead, false);
    }
    // isMove is already true here; the call is for its zeroing of the blend values.
    SetMove(true);
}

void PlayerMovements::ActiveShield() {
    if (isAi || isShield) return;
    isShield = true;
    Show(shield, true);
}

void PlayerMovements::DeActiveShield() {
    // The guard makes the drone's counter restart once per raised shield, however often this is
    // called.
    if (isAi || !isShield) return;
    isShield = false;
    Show(shield, false);
    if (DroneFollow* d = StaticObjs::instance()->drone.get()) d->shieldTime = kShieldCounterAfterBreak;
}

void PlayerMovements::SekIkTransforms() {
    // Hero and partner have separate slots in StaticObjs. An empty hand target leaves the earlier
    // one in place instead of clearing it.
    StaticObjs* so = StaticObjs::instance();
    if (isAi) {
        if (ikRightHandTarget) so->ikRightHandTargetAi = ikRightHandTarget;
        if (ikLeftHandTarget) so->ikLeftHandTargetAi = ikLeftHandTarget;
        return;
    }
    if (ikRightHandTarget) so->ikRightHandTarget = ikRightHandTarget;
    if (ikLeftHandTarget) so->ikLeftHandTarget = ikLeftHandTarget;
    eng::Log::Trace("SetIk");
}

// ---------------------------------------------------------------- the intro

// The flag is the game progression's; read from the store, so it holds before that manager wakes.
bool PlayerMovements::IntroCompleted() const { return keys::isIntroCompleted.Get(); }

void PlayerMovements::PrepareIntro() {
    transform().SetLocalPosition(kIntroStart);
    Show(camIntro, true);
    Show(canvas, false);
    Show(joyStickCanvas, false);
    if (HealthSys* h = GetComponent<HealthSys>()) h->ShowHideBar(false);
    ExtensionMethods::Wait(
        *this,
        [this] {
            Show(camIntro, false);
            if (GetNearEnemy* finder = GetComponent<GetNearEnemy>()) finder->StartFight();
        },
        0.5f);
}

void PlayerMovements::IntroStepComplete() {
    // Moves the script to row 1, counted from 0; row 2 follows at 3.5 s. The slow motion lasts
    // 0.08 s of scaled time, which at scale 0.05 is 1.6 s on the clock, so from a scale of 1 row 2
    // comes after about 5 s of real time.
    introCompleteSteps = 1;
    // All four are measured from this moment in scaled time, so the slow motion stretches the gap
    // between the second and the third in real time.
    ExtensionMethods::Wait(
        *this, [] { eng::Time::SetTimeScale(0.05f); }, 0.15f);
    ExtensionMethods::Wait(
        *this, [] { eng::Time::SetTimeScale(1); }, 0.23f);
    ExtensionMethods::Wait(
        *this, [this] { introCompleteSteps = 2; }, 3.5f);
    ExtensionMethods::Wait(
        *this,
        [this] {
            // Once the stored flag reads true, MoveInput and RotateInput go over from the script
            // to the player's stick.
            GameManager::instance()->SetIsIntroCompleted(true);
            if (HealthSys* h = GetComponent<HealthSys>()) h->ShowHideBar(true);
            x = y = 0;
            if (!TankMode())
                if (eng::Animator* a = anim.get()) {
                    a->SetFloat(kH, 0);
                    a->SetFloat(kV, 0);
                }
            Show(canvas, true);
            gateRepair.Raise();
            Show(joyStickCanvas, true);
        },
        4.1f);
}

eng::Vec2 PlayerMovements::MoveInput() const { return StickOrScript(!IntroCompleted(), introCompleteSteps, 0); }

eng::Vec2 PlayerMovements::RotateInput() const { return StickOrScript(!IntroCompleted(), introCompleteSteps, 2); }

// ---------------------------------------------------------------- the physics step

void PlayerMovements::ZeroVelocity() {
    if (eng::Rigidbody* rb = playerRigid.get()) rb->SetVelocity({});
}

void PlayerMovements::Move() {
    eng::Vec2 in = MoveInput();
    x = in.x;
    y = in.y;
    if (StoreOpen()) {
        // Returning alone would leave the body gliding at its last velocity while the store is
        // open.
        ZeroVelocity();
        return;
    }
    const float d = eng::Time::fixedDeltaTime();
    // The velocity includes the fixed step: full stick, speed 300 and a step of 0.02 s give 6
    // units per second, so changing the step length changes how fast the hero walks. The stick's y
    // drives world z, and the vertical velocity is reset to 0.
    if (eng::Rigidbody* rb = playerRigid.get()) rb->SetVelocity({x * speed * d, 0, y * speed * d});
}

void PlayerMovements::Rotate() {
    if (StoreOpen()) return;
    // With a target, LookAtTarget turns the body and the stick would fight its tween. In the tank
    // the tween turns the turret, so the hull goes on following the stick.
    if (isTarget && !TankMode()) return;
    eng::Vec2 in = RotateInput();
    eng::Vec3 dir{in.x, 0, in.y};
    if (dir.LengthSquared() < 1e-10f) return;
    eng::Transform& t = transform();
    // Turns by at most one step's share: a rate of 500 with a step of 0.02 s allows 10 per step.
    t.SetRotation(eng::Quat::RotateTowards(t.rotation(), eng::Quat::LookRotation(dir),
                                           leftRightSpeed * eng::Time::fixedDeltaTime()));
}

void PlayerMovements::LookAtTarget() {
    if (isDead || StoreOpen()) return;
    eng::Object* t = target.get();
    // One tween at a time: it aims at where the target stood when it began, and a moving target is
    // followed by the next tween, started once done has cleared lookAt.
    if (!t || lookAt.IsActive()) return;
    const eng::Vec3 at = t->transform().position();
    auto done = [this] { lookAt = {}; };
    if (TankMode() && !isAi) {
        // The turret: the fourth child of the first child of the first child of the first child.
        eng::Transform* turret = transform().GetChild(0);
        for (int depth = 0; turret && depth < 2; ++depth) turret = turret->GetChild(0);
        if (turret) turret = turret->GetChild(3);
        if (!turret) return;
        lookAt = eng::tween::LookAt(*turret, at, kFaceTurret, true)
                     .SetEase(eng::tween::Ease::Linear)
                     .SetUpdate(eng::TweenUpdate::Fixed)
                     .OnComplete(done);
        return;
    }
    // The partner comes here in tank mode too and turns its own body. The hero's tween runs with
    // the physics step that moves its rigidbody, the partner's with the frame that steers its
    // agent.
    const float duration = isAi ? kFaceAi : (isLaser ? kFaceLaser : kFaceHero);
    lookAt = eng::tween::LookAt(transform(), at, duration, true)
                 .SetEase(eng::tween::Ease::Linear)
                 .SetUpdate(isAi ? eng::TweenUpdate::Normal : eng::TweenUpdate::Fixed)
                 .OnComplete(done);
}

void PlayerMovements::FixedUpdate() {
    if (isStore) return;
    if (!isAi) {
        // Zeroed on every step while stopped, so a push from a collision does not send the hero
        // drifting. The return also skips LookAtTarget.
        if (!isMove) {
            ZeroVelocity();
            return;
        }
        Move();
        Rotate();
    }
    LookAtTarget();
}

// ---------------------------------------------------------------- the frame

void PlayerMovements::AnimMotionSet() {
    if (!isAi && TankMode()) return;
    eng::Animator* a = anim.get();
    if (!a) return;
    eng::Vec3 velocity;
    if (isAi) {
        if (eng::NavMeshAgent* ag = agent.get()) velocity = ag->velocity();
    } else if (eng::Rigidbody* rb = playerRigid.get()) {
        velocity = rb->velocity();
    }
    const eng::Transform& t = transform();
    eng::Vec3 dir = velocity.Normalized();
    // kH takes the forward part and kV the sideways part of the motion. The direction has length
    // 1, so speed plays no role: walking straight ahead gives (1, 0), walking to its right (0, 1).
    a->SetFloat(kH, eng::Vec3::Dot(t.forward().Normalized(), dir));
    a->SetFloat(kV, eng::Vec3::Dot(t.right().Normalized(), dir));
}

void PlayerMovements::AnimMotionStop() {
    ZeroVelocity();
    if (!isAi && TankMode()) return;
    if (eng::Animator* a = anim.get()) {
        a->SetFloat(kRunSpeed, 1);
        a->SetFloat(kH, 0);
        a->SetFloat(kV, 0);
    }
}

void PlayerMovements::AiUpdate() {
    if (isDead) return;
    eng::NavMeshAgent* ag = agent.get();
    eng::Object* hero = StaticObjs::instance()->player.get();
    if (!ag) return;
    if (hero) ag->SetDestination(hero->transform().position());
    if (AiGoingToPlayer && ag->remainingDistance() <= ag->stoppingDistance) AiGoingToPlayer = false;
    if (eng::Animator* a = anim.get()) a->SetFloat(kRunSpeed, ag->speed / kAiRunSpeedDivisor);
    if (ag->speed > 0.5f)
        AnimMotionSet();
    else
        AnimMotionStop();
    // Without a target the partner keeps its heading but is set upright: angles (10, 90, 5) become
    // (0, 90, 0). With one, the tween in LookAtTarget turns it.
    if (!target && ag->speed > 0.1f) {
        eng::Transform& t = ag->transform();
        t.SetRotation(eng::Quat::Euler(0, t.eulerAngles().y, 0));
    }
}

void PlayerMovements::Update() {
    if (isStore) return;
    if (isAi) {
        AiUpdate();
        return;
    }
    if (!isMove) return;
    const bool intro = !IntroCompleted();
    if (eng::Input::GetMouseButton(0) || intro) {
        if (eng::Animator* a = anim.get()) {
            eng::JoystickState j = eng::Input::GetJoystick();
            a->SetFloat(kRunSpeed, intro ? 1.0f : std::sqrt(j.horizontal * j.horizontal + j.vertical * j.vertical));
        }
        AnimMotionSet();
    } else if (eng::Input::GetMouseButtonUp(0)) {
        // True in the frame of the release, so the stop runs once and not on each idle frame.
        AnimMotionStop();
    }
}

// ---------------------------------------------------------------- lifecycle and events

void PlayerMovements::Start() {
    if (!playerRigid) playerRigid = GetComponent<eng::Rigidbody>();
    if (anim) SetAnim(anim.get());
    if (isAi && Endless())
        if (eng::Object* hero = StaticObjs::instance()->player.get()) {
            eng::Vec3 p = hero->transform().position();
            eng::Vec3 to{p.x, transform().position().y, p.z + kAiEndlessLead};
            // An active agent holds its own position and has to be warped; without one the
            // transform is set directly.
            if (eng::NavMeshAgent* ag = agent.get(); ag && ag->isActiveAndEnabled())
                ag->Warp(to);
            else
                transform().SetPosition(to);
        }
}

void PlayerMovements::Listen() {
    // Prevents a double subscription, which would run each handler twice per event.
    if (!listening_.Empty()) return;
    listening_.Add(FightManager::FightEnd, this, &PlayerMovements::OnFightEnd);
    listening_.Add(UpgradeGun::OnSpeedUpgrade, this, &PlayerMovements::OnSpeedUpgrade);
    listening_.Add(EndlessLevel::OnEndlessLevelPowerup, this, &PlayerMovements::OnEndlessLevelPowerup);
    listening_.Add(StoreWeapons::OnSelectWeapon, this, &PlayerMovements::OnSelectWeapon);
    listening_.Add(GameManager::OnPlayerRevive, this, &PlayerMovements::OnPlayerRevive);
}

void PlayerMovements::OnEnable() {
    SekIkTransforms();
    if (isDead && IsLevelHero()) Revive();
    StaticObjs* so = StaticObjs::instance();
    if (IsLevelHero()) {
        so->playerMovement = this;
        so->player = &gameObject();
    }
    Listen();
    if (IsLevelHero()) {
        // Handed over only when this hero carries them, so a bare body clobbers no pools.
        if (poolFx1PlusCoin || poolFx1PlusGem || poolFx1PlusBlue) {
            PoolManager* pm = PoolManager::instance();
            pm->fx1PlusCoin = poolFx1PlusCoin;
            pm->fx1PlusGem = poolFx1PlusGem;
            pm->fx1PlusBlue = poolFx1PlusBlue;
        }
        if (!IntroCompleted()) PrepareIntro();
    }
    SetSpeed();
    if (isStoreSkin)
        ExtensionMethods::Wait(
            *this,
            [this] {
                // Start's SetAnim sets the weapon pose after OnEnable; the short wait lets this
                // store pose come last.
                if (eng::Animator* a = anim.get()) {
                    a->SetBool(kIsSword, false);
                    a->SetBool(kIsThrow, false);
                    a->SetBool(kIsStore, true);
                }
            },
            0.01f);
}

void PlayerMovements::OnDisable() {
    listening_.Clear();
    // Cleared directly, not through DeActiveShield, so the drone's counter is left as it is.
    isShield = false;
    Show(shield, false);
    // The face-the-target tween would otherwise finish on a body that no longer runs.
    lookAt.Kill();
    lookAt = {};
}

void PlayerMovements::OnFightEnd(bool isWin) {
    if (isAi || isStore) return;
    // Health is filled on a loss as well as a win, and before the revive below.
    if (HealthSys* h = GetComponent<HealthSys>()) h->FullHealth();
    // A fight the guards won while the hero lay fallen (its failed screen not yet up): the hero gets
    // up with the win instead of starting the next fight dead.
    if (isWin && isDead && IsLevelHero()) Revive();
}

void PlayerMovements::OnSpeedUpgrade() {
    if (!isStore) SetSpeed();
}

void PlayerMovements::OnEndlessLevelPowerup(PowerUpType) {
    if (!isStore) SetSpeed();
}

void PlayerMovements::OnSelectWeapon() {
    if (isStore) return;
    // The partner takes no weapon pose but still renews its hand targets.
    if (!isAi) SetWeapon();
    SekIkTransforms();
}

void PlayerMovements::OnPlayerRevive(bool isExplosion) {
    if (!IsLevelHero()) return;
    Revive();
    if (isExplosion) {
        eng::Vec3 p = transform().position();
        StaticObjs::instance()->InstantiateExplosion(p.x, p.z, false);
    }
}

}  // namespace game
