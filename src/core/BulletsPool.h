#pragma once
// A last-in-first-out pool of copies of one template (bullets, shells, pickups, zombies ...).
// Pools start empty, grow on demand and never shrink.

#include <vector>

#include "platform/scene/Scene.h"

namespace game {

class BulletsPool : public eng::Component {
public:
    // The template; despite its name used for every pooled kind.
    eng::Prefab rifleBullet;

    // Pops an object, or makes a new copy of the template (under this pool's object when isParent),
    // sets its active state and returns it.
    eng::Object* GetBullet(bool isActive, bool isParent);
    // Deactivates the object and keeps it for reuse.
    void ReturnToPool(eng::Object* b);

    size_t PooledCount() const { return riflePool_.size(); }
    size_t CreatedCount() const { return created_; }

private:
    std::vector<eng::Handle<eng::Object>> riflePool_;
    size_t created_ = 0;
};

}  // namespace game
