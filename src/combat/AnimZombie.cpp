#include "combat/AnimZombie.h"

#include "combat/Zombie.h"
#include "combat/ZombieDoor.h"
#include "platform/anim/BakedAnimator.h"

namespace game {

void AnimZombie::OnEnable() {
    animator_ = GetComponent<eng::BakedAnimator>();
    if (eng::BakedAnimator* a = animator_.get())
        listener_ = a->onEvent.Add([this](const std::string& name, float value) { OnAnimEvent(name, value); });
}

void AnimZombie::OnDisable() {
    if (eng::BakedAnimator* a = animator_.get(); a && listener_) a->onEvent.Remove(listener_);
    listener_ = 0;
}

void AnimZombie::OnAnimEvent(const std::string& name, float value) {
    if (name == kHitEvent) HitAnim(value);
}

void AnimZombie::HitAnim(float) {
    Zombie* z = zombie.get();
    if (!z || z->IsDead) return;
    if (ZombieDoor* d = z->door.get()) d->HitGate();
}

}  // namespace game
