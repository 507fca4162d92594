#include "combat/AnimZombie.h"

#include "combat/Zombie.h"
#include "combat/ZombieDoor.h"
#include "platform/anim/BakedAnimator.h"

namespace game {

void AnimZombie::OnEnable() {
    animator_ = GetComponent<eng::BakedAnimator>();
    if (eng::BakedAnimator* a = animator_.get()) listening_.Add(a->onEvent, this, &AnimZombie::OnAnimEvent);
}

void AnimZombie::OnDisable() {
    // The clip player's event goes with it: when it is already gone there is nothing to remove.
    if (animator_)
        listening_.Clear();
    else
        listening_.Forget();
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
