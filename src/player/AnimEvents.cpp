#include "player/AnimEvents.h"

#include "core/ExtensionMethods.h"
#include "core/StaticObjs.h"
#include "player/PlayerSelectCharacter.h"
#include "player/WeaponsManager.h"
#include "ui/BrioGameEvents.h"

namespace game {

// The model holder's slash effect: shown at the slash's start; at its end the particles stop and the
// effect hides 0.3 s later.
void AnimEvents::FxSlashStart() {
    if (PlayerSelectCharacter* pc = playerCharacter.get())
        if (eng::Object* fx = pc->fxSlash.get()) fx->SetActive(true);
    ExtensionMethods::Wait(
        *this, [] { BrioGameEvents::instance()->Haptic(HapticKind::Selection); }, kSlashHapticDelay);
}

void AnimEvents::FxSlashStop() {
    if (PlayerSelectCharacter* pc = playerCharacter.get())
        if (eng::Object* fx = pc->fxSlash.get(); fx && fx->activeInHierarchy())
            ExtensionMethods::FxStopAllChild(fx, *this, 0, true, kSlashHideDelay);
}

void AnimEvents::ThrowObjAnim() {
    OnThrowObj.Raise();
    BrioGameEvents::instance()->Haptic(HapticKind::RigidImpact);
}

void AnimEvents::OnAnimEvent(const std::string& name) {
    if (name == "FxSlashStart")
        FxSlashStart();
    else if (name == "FxSlashStop")
        FxSlashStop();
    else if (name == "ThrowObjAnim")
        ThrowObjAnim();
}

void AnimEvents::OnAnimatorIK(int) {
    PlayerSelectCharacter* pc = playerCharacter.get();
    if (!pc) return;
    StaticObjs* so = StaticObjs::instance();
    eng::Object* right = (pc->isAi ? so->ikRightHandTargetAi : so->ikRightHandTarget).get();
    eng::Object* left = (pc->isAi ? so->ikLeftHandTargetAi : so->ikLeftHandTarget).get();
    if (!right) return;
    switch (WeaponsManager::instance()->CurrentWeapon()) {
        case WeaponType::Katana:
        case WeaponType::LightSaber:
        case WeaponType::Hammer:
        case WeaponType::Banana:
            return;  // blades and throws are held by the clip itself
        default:
            break;
    }
    eng::Animator* a = anim.get();
    if (!a) return;
    auto place = [a](eng::AvatarIKGoal goal, eng::Object* at) {
        a->SetIKPositionWeight(goal, 1);
        a->SetIKRotationWeight(goal, 1);
        a->SetIKPosition(goal, at->transform().position());
        a->SetIKRotation(goal, at->transform().rotation());
    };
    place(eng::AvatarIKGoal::RightHand, right);
    // A missing left target leaves that hand where the clip has it.
    if (left) place(eng::AvatarIKGoal::LeftHand, left);
}

void AnimEvents::Listen(bool on) {
    // The animator's events die with it: a gone animator's subscriptions are only let go.
    if (subscribedTo_)
        listening_.Clear();
    else
        listening_.Forget();
    subscribedTo_ = nullptr;
    if (!on) return;
    if (!anim) anim = GetComponent<eng::Animator>();
    if (eng::Animator* a = anim.get()) {
        listening_.Add(a->onEvent, this, &AnimEvents::OnAnimEvent);
        listening_.Add(a->onAnimatorIK, this, &AnimEvents::OnAnimatorIK);
        subscribedTo_ = a;
    }
}

AnimEvents::~AnimEvents() {
    if (!subscribedTo_) listening_.Forget();
}

void AnimEvents::Start() {
    // The state machine may have been set after this component was enabled.
    if (!subscribedTo_ || subscribedTo_ != anim) Listen(true);
}

void AnimEvents::OnEnable() { Listen(true); }
void AnimEvents::OnDisable() { Listen(false); }

}  // namespace game
