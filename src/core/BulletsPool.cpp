/*
 * Requests use up the stack of returned objects before a copy is made, so copies already waiting
 * are always reused first.
 */
#include "core/BulletsPool.h"

namespace game {

eng::Object* BulletsPool::GetBullet(bool isActive, bool isParent) {
    eng::Object* b = nullptr;
    // Entries destroyed while pooled (a scene clear) are skipped.
    while (!riflePool_.empty() && !b) {
        b = riflePool_.back().get();
        riflePool_.pop_back();
    }
    if (!b) {
        b = &gameObject().scene().Instantiate(rifleBullet, isParent ? &transform() : nullptr);
        ++created_;
    }
    b->SetActive(isActive);
    return b;
}

void BulletsPool::ReturnToPool(eng::Object* b) {
    if (!b) return;
    b->SetActive(false);
    // Return an object once per GetBullet: a second handle here would hand it to two callers.
    riflePool_.push_back(eng::Handle<eng::Object>(b));
}

}  // namespace game
