/*
 * Runs a spike trap as a cycle: armed, arming, striking, recharging and armed again. A zombie
 * entering the trigger starts the AttackSpike routine, which moves through the stages with timed
 * waits; its handle in SpikePush marks the trap as busy until the cycle ends. The routine deals no
 * damage itself: it opens the isAttack window, and OnTriggerStay hits the zombies inside while
 * that is true. OnEnable and OnDisable put the state back to armed, so an interrupted cycle does
 * not resume.
 */
#include "player/Trap.h"

#include <algorithm>

#include "base/UpgradeGun.h"
#include "combat/Zombie.h"
#include "core/Haptic.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "ui/SoundManager.h"

namespace game {

namespace {

// The zombie a collider belongs to, when its body's name says it is one.
Zombie* ZombieOf(eng::Collider& other) {
    eng::Object& o = other.gameObject();
    Zombie* z = o.GetComponent<Zombie>();
    if (!z) z = o.GetComponentInParent<Zombie>();
    if (!z || !z->gameObject().name().starts_with("Zombie")) return nullptr;
    return z;
}

}  // namespace

float Trap::RechargeTime(float trapLevel) {
    float level = std::clamp(trapLevel, kMinLevel, kMaxLevel);
    // Each level takes a quarter of a second off: level 1 gives 2.5 s and level 3 gives 2.5 - 0.5
    // = 2 s.
    return 2.5f - 0.25f * (level - 1.0f);
}

const char* Trap::Phase() const {
    switch (stage_) {
        case Stage::Armed:
            return "armed";
        case Stage::Arming:
            return "arming";
        case Stage::Striking:
            return "striking";
        case Stage::Recharging:
            return "recharging";
    }
    return "armed";
}

float Trap::RechargeLeft() const {
    if (stage_ != Stage::Recharging) return 0;
    // The end time may pass a little before the routine wakes, so the difference is kept from
    // going negative.
    return std::max(0.0f, rechargeEnd_ - eng::Time::time());
}

void Trap::MoveSpikes(float height, float seconds) {
    for (auto& s : Spikes)
        if (eng::Object* spike = s.get())
            eng::tween::LocalMoveY(spike->transform(), height, seconds).SetEase(eng::tween::Ease::OutQuint);
}

void Trap::SetFill(float f) {
    fill_ = std::clamp(f, 0.0f, 1.0f);
    if (eng::Object* img = imgLoadingForNew.get()) {
        eng::Vec3 s = img->transform().localScale();
        // The fill is drawn as the x scale, held at 0.001 or more, while fill_ itself may be
        // exactly 0.
        img->transform().SetLocalScale({std::max(fill_, 0.001f), s.y, s.z});
    }
}

void Trap::ShowBar(bool on) {
    eng::Object* img = imgLoadingForNew.get();
    if (!img) return;
    eng::Transform* bar = img->transform().parent();
    (bar ? bar->gameObject() : *img).SetActive(on);
}

void Trap::OnEnable() {
    if (SpikePush) StopCoroutine(SpikePush);
    SpikePush = 0;
    stage_ = Stage::Armed;
    isAttack = false;
    if (eng::Object* fx = fxExplode.get()) fx->SetActive(false);
    MoveSpikes(kSpikeDown, 0.05f);
    ShowBar(false);
    SetFill(0);
}

void Trap::OnDisable() {
    // Routines and tweens stop with the object; the next enable re-arms the trap.
    SpikePush = 0;
    stage_ = Stage::Armed;
    isAttack = false;
}

void Trap::OnTriggerEnter(eng::Collider& other) {
    // A running cycle ignores further zombies, so two strikes cannot overlap.
    if (SpikePush) return;
    if (!ZombieOf(other)) return;
    stage_ = Stage::Arming;
    SpikePush = StartCoroutine(AttackSpike());
}

void Trap::OnTriggerStay(eng::Collider& other) {
    if (!isAttack) return;
    try {
        if (Zombie* z = ZombieOf(other)) z->Hit(BulletProvider::Traps, WeaponType::Katana, false);
    } catch (...) {
        // A zombie that cannot be hurt does not stop the strike on the others.
    }
}

eng::Routine Trap::AttackSpike() {
    co_await eng::WaitForSeconds(kArmingDelay);

    MoveSpikes(kSpikeUp, 0.15f);
    if (eng::Object* fx = fxExplode.get()) fx->SetActive(true);
    HapticPulse(HapticKind::Selection);
    if (SoundManager* s = SoundManager::instance()) s->Explosion();
    stage_ = Stage::Striking;
    isAttack = true;
    ++strikes_;
    co_await eng::WaitForSeconds(kStrikeSeconds);

    isAttack = false;
    // The level is read after the strike, so an upgrade made during it already shortens this
    // recharge.
    float recharge = RechargeTime(UpgradeGun::instance()->GetCurrentLevelTraps());
    stage_ = Stage::Recharging;
    rechargeEnd_ = eng::Time::time() + recharge;
    ShowBar(true);
    SetFill(0);
    co_await eng::WaitForEndOfFrame();

    if (eng::Object* img = imgLoadingForNew.get()) {
        // The handle lets the tween's callback skip its work once the trap is gone.
        eng::Handle<Trap> self(this);
        eng::tween::Float(0, 1, recharge,
                          [self](float v) {
                              if (self) self->SetFill(v);
                          })
            .SetEase(eng::tween::Ease::Linear)
            .SetTarget(*img);
    }
    co_await eng::WaitForSeconds(recharge);

    MoveSpikes(kSpikeDown, 0.05f);
    ShowBar(false);
    SetFill(0);
    // Clearing the handle lets OnTriggerEnter start the next cycle.
    SpikePush = 0;
    stage_ = Stage::Armed;
    if (eng::Object* fx = fxExplode.get()) fx->SetActive(false);
}

}  // namespace game
