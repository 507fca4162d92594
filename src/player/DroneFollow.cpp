/*
 * Keeps a drone near the hero, or over a target given to SetTarget, and tilts its wings as it
 * moves. Update first judges the last step for the wings, then moves and turns the drone, raises
 * the hero's shield if that weapon is chosen, and checks how far it has strayed. At MaxDistance it
 * gives up its target and sets goingToplayer, which makes SetTarget do nothing until the drone is
 * within MinDistance again. With isFreezeMovement set it shows its weapon and works its wings, but
 * does not register itself, follow the hero or touch the shield.
 */
#include "player/DroneFollow.h"

#include <algorithm>
#include <cmath>

#include "combat/FightManager.h"
#include "core/ExtensionMethods.h"
#include "core/StaticObjs.h"
#include "platform/loop/Time.h"
#include "player/PlayerMovements.h"
#include "player/WeaponsAction.h"
#include "ui/UiManager.h"

namespace game {

namespace {

// Distance over the ground; height is left out, so the drone's hover and the bob do not count
// towards its leash.
float Horizontal(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

DroneWeaponType DroneFollow::Weapon() const { return StoreDrone::instance()->CurrentDroneWeapon(); }

eng::Object* DroneFollow::player() const { return StaticObjs::instance()->player.get(); }

// The cast is unchecked: playerMovement must hold a PlayerMovements or be empty, and empty gives
// null.
PlayerMovements* DroneFollow::Hero() const {
    return static_cast<PlayerMovements*>(StaticObjs::instance()->playerMovement.get());
}

// ---------------------------------------------------------------- lifecycle

void DroneFollow::OnEnable() {
    if (!isFreezeMovement) StaticObjs::instance()->drone = this;
    // Selections made while the drone was disabled did not reach it, so the weapon is read afresh
    // here.
    ApplyWeapon();
    listening_.Add(StoreDrone::OnSelectDroneWeapon, this, &DroneFollow::OnSelectDroneWeapon);
    listening_.Add(UiManager::onStoreOpen, this, &DroneFollow::OnStoreOpen);
    listening_.Add(UiManager::onStoreClose, this, &DroneFollow::OnStoreClose);
}

void DroneFollow::OnDisable() {
    listening_.Clear();
    // A close event raised while nothing is subscribed would be missed, and Update would then stay
    // stopped after the next enable.
    isStoreOpen = false;
}

void DroneFollow::Start() {
    // Gives the first Update a real point to measure from, so the spawn position does not count as
    // a sudden move.
    oldPosition = transform().position();
    // The bob: the body goes down and back up forever, a second each way.
    eng::Object* bobbing = body ? body.get() : &gameObject();
    float base = bobbing->transform().localPosition().y;
    TwUpDown = eng::tween::LocalMoveY(bobbing->transform(), base - kBobHeight, 1)
                   .SetEase(eng::tween::Ease::InOutSine)
                   .SetLoops(-1, eng::tween::LoopType::Yoyo);
}

void DroneFollow::OnSelectDroneWeapon() { ApplyWeapon(); }

void DroneFollow::ApplyWeapon() {
    DroneWeaponType w = Weapon();
    for (auto& g : guns)
        if (eng::Object* o = g.get()) o->SetActive(false);
    // The weapon's value is the index into guns, so the array must follow the enum's order. A
    // value past its end leaves all guns hidden.
    if (size_t(w) < guns.size())
        if (eng::Object* o = guns[size_t(w)].get()) o->SetActive(true);
    if (isFreezeMovement) return;
    // Without a breeze of its own the drone uses the scene's shared one.
    if (w == DroneWeaponType::FreezeThrower && freezeBreeze)
        StaticObjs::instance()->droneFreezeBreezeObj = freezeBreeze;
    if (w != DroneWeaponType::MagneticShield)
        ExtensionMethods::Wait(
            *this,
            [this] {
                // The hero is looked up when the delay runs out, not when it starts, so one that
                // has gone by then is skipped.
                if (PlayerMovements* hero = Hero()) hero->DeActiveShield();
            },
            kShieldLowerDelay);
}

// ---------------------------------------------------------------- targets and weapons

void DroneFollow::SetTarget(eng::Transform* t) {
    // On the way back both new targets and null are ignored, so the drone cannot be turned round
    // before it is near the hero.
    if (goingToplayer) return;
    target = t ? eng::Handle<eng::Object>(&t->gameObject()) : nullptr;
    WeaponsAction* w = weapons.get();
    if (t) {
        isTarget = true;
        if (w) w->StartShoot();
    } else {
        isTarget = false;
        if (w) w->EndShoot();
    }
}

// The place comes from the grenade's own point but the direction from spawnPoint, which Update
// turns towards the target. Either falls back to the drone itself.
void DroneFollow::FireGrenade() {
    eng::Object* at = grenadeSpawnPoint ? grenadeSpawnPoint.get() : &gameObject();
    eng::Object* aim = spawnPoint ? spawnPoint.get() : &gameObject();
    StaticObjs::instance()->InstantiateGrenade(at->transform().position(), aim->transform().rotation());
    ++grenades_;
}

void DroneFollow::LookAtTransform(const eng::Transform& t) {
    eng::Vec3 to = t.position() - transform().position();
    to.y = 0;
    // Straight above or below there is no level direction to normalise, so the drone keeps its
    // heading.
    if (to.Length() < 1e-4f) return;
    transform().SetRotation(eng::Quat::LookRotation(to.Normalized()));
}

// ---------------------------------------------------------------- wings

void DroneFollow::SetWings() {
    // Needs the previous frame's position and rotation, so Update calls this before it overwrites
    // oldPosition and oldRot.
    eng::Vec3 moved = transform().position() - oldPosition;
    float a = (oldRot * moved).z;
    ++wingTime;
    FightControl* fight = StaticObjs::instance()->fightManager.get();
    if (fight && fight->isFight) {
        // wingTime counts calls, not seconds, and WingRotate resets it, so in a fight a tilt is
        // held for at least kWingWait fast frames.
        if (wingTime < kWingWait || TwWings.IsActive() || TwWings2.IsActive()) return;
        eng::Vec3 fwd = transform().forward();
        // True when the drone faces mostly along the world's x axis. Facing (1, 0, 0), a positive
        // a gives 55 degrees; facing (0, 0, 1), the same a gives -45.
        bool sideways = std::fabs(fwd.z) < 0.5f && std::fabs(fwd.x) > 0.5f;
        if (a > 0)
            WingRotate(sideways ? 55.0f : -45.0f);
        else if (a < 0)
            WingRotate(sideways ? -45.0f : 55.0f);
    } else {
        WingRotate(55);
    }
}

void DroneFollow::WingRotate(float angle) {
    eng::Object* first = wings[0].get();
    eng::Object* second = wings[1].get();
    // A new tilt replaces whatever turn the wings were making.
    for (eng::Object* w : {first, second})
        if (w) eng::tween::Kill(w->transform());
    TwWings = {};
    TwWings2 = {};
    if (first)
        TwWings = eng::tween::LocalRotate(first->transform(), {angle, 0, 0}, 1).SetEase(eng::tween::Ease::OutBack);
    if (second) {
        // A handle rather than a bare pointer, because the tween belongs to the wing's transform
        // and may complete after this component is gone.
        eng::Handle<DroneFollow> self(this);
        eng::tween::LocalRotate(second->transform(), {angle, 0, 0}, 1)
            .SetEase(eng::tween::Ease::OutBack)
            .OnComplete([self] {
                if (!self) return;
                self->TwWings = {};
                self->TwWings2 = {};
            });
    }
    wingTime = 0;
}

// ---------------------------------------------------------------- every frame

void DroneFollow::Update() {
    if (isStoreOpen) return;
    const float dt = eng::Time::deltaTime();
    eng::Vec3 position = transform().position();

    // Distance covered since the last frame times 100, not units per second. A step of 0.1 gives
    // 10 and tilts the wings, 0.04 gives 4 and lets them level out, and values from 5 to 9 start
    // neither.
    currentSpeed = eng::Vec3::Distance(position, oldPosition) * 100.0f;
    if (currentSpeed > 9) {
        SetWings();
    } else if (currentSpeed < 5 && !TwWings2.IsActive()) {
        // Level out: both wings back to zero (TwWings2 holds the second's tween).
        for (size_t i = 0; i < wings.size(); ++i)
            if (eng::Object* w = wings[i].get()) {
                if (w->transform().localRotation() == eng::Quat::Identity()) continue;
                auto tw = eng::tween::LocalRotate(w->transform(), {0, 0, 0}, 1).SetEase(eng::tween::Ease::OutBack);
                if (i == 1) TwWings2 = tw;
            }
    }
    oldPosition = position;
    oldRot = transform().rotation() * eng::Quat::Euler(0, -180, 0);

    if (isFreezeMovement) return;
    eng::Object* hero = player();
    if (!hero) return;
    const eng::Vec3 heroAt = hero->transform().position();
    // The hero's own height is not used, so the drone stays level when the hero goes up or down.
    follow = {heroAt.x + offSet.x, kHoverHeight, heroAt.z + offSet.z};
    const DroneWeaponType weapon = Weapon();
    const bool shield = weapon == DroneWeaponType::MagneticShield;

    try {
        if (HasTarget() && !shield) {
            eng::Vec3 t = target->transform().position();
            eng::Vec3 over{t.x + offSet.x, offSet.y + kHoverHeight, t.z + offSet.z};
            // A fifth of the rate used for following the hero: with a Speed of 5 and a frame of
            // 0.02 s the drone covers 0.02 of the remaining way here and 0.1 there. The clamp
            // prevents overshooting in a long frame.
            transform().SetPosition(eng::Vec3::Lerp(position, over, std::clamp(dt * Speed / 5.0f, 0.0f, 1.0f)));
        } else {
            transform().SetPosition(eng::Vec3::Lerp(position, follow, std::clamp(dt * Speed, 0.0f, 1.0f)));
        }
    } catch (...) {
        // A target destroyed in the middle of the frame: the drone stays put this frame.
    }

    if (!HasTarget()) {
        float f = std::clamp(dt * lookAtSpeed, 0.0f, 1.0f);
        transform().SetLocalRotation(
            eng::Quat::Slerp(transform().localRotation(), hero->transform().localRotation(), f));
    }

    // Counts frames with any weapon and restarts when a shield is raised here. A shield that drops
    // after more than kShieldRaiseAfter frames is therefore raised again at the next check.
    ++shieldTime;
    PlayerMovements* heroMove = Hero();
    if (shield && heroMove && !heroMove->isShield && shieldTime > kShieldRaiseAfter) {
        shieldTime = 0;
        heroMove->ActiveShield();
        ++shieldsRaised_;
    }

    if (HasTarget()) {
        // With the shield the drone stays by the hero and faces the hero, even while it has a
        // target.
        eng::Object* aimAt = shield ? hero : target.get();
        LookAtTransform(aimAt->transform());
        if (eng::Object* sp = spawnPoint.get()) sp->transform().LookAt(aimAt->transform().position());
        // Measured from the follow point by the hero, not from the target. Shooting is ended here
        // because SetTarget, which otherwise ends it, is ignored from now on.
        if (!shield && Horizontal(transform().position(), follow) >= MaxDistance) {
            isTarget = false;
            goingToplayer = true;
            if (WeaponsAction* w = weapons.get()) w->EndShoot();
            return;
        }
    }
    // Returning ends at MinDistance, not at MaxDistance, so with the first the smaller the drone
    // does not flicker between the two states at the edge.
    if (goingToplayer && Horizontal(transform().position(), follow) < MinDistance) goingToplayer = false;
}

}  // namespace game
