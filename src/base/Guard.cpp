#include "base/Guard.h"

#include "flow/GameManager.h"

namespace game {

SavedInt Guard::LevelKey() const {
    const eng::Transform* t = &transform();
    for (int i = 0; i < 3 && t; ++i) t = t->parent();
    return keys::CurrentLevelGuard(t ? std::string_view(t->gameObject().name()) : std::string_view());
}

void Guard::SetTarget(eng::Transform* t) {
    target = t ? eng::Handle<eng::Object>(&t->gameObject()) : eng::Handle<eng::Object>();
    isTarget = t != nullptr;
    if (FiringControl* w = weapons.get()) {
        if (isTarget)
            w->StartShoot();
        else
            w->EndShoot();
    }
}

void Guard::Update() {
    eng::Object* t = isTarget ? target.get() : nullptr;
    if (!t) return;
    const eng::Vec3 aim = t->transform().position();
    eng::Transform& self = transform();
    const eng::Vec3 from = self.position();
    if (eng::Vec3 flat{aim.x - from.x, 0, aim.z - from.z}; flat.LengthSquared() > 1e-8f)
        self.SetRotation(eng::Quat::LookRotation(flat));
    if (eng::Object* sp = spawnPoint.get()) {
        // At the target's chest, so the shot meets its body.
        eng::Vec3 chest = aim + eng::Vec3{0, 1, 0};
        if ((chest - sp->transform().position()).LengthSquared() > 1e-8f) sp->transform().LookAt(chest);
    }
}

void Guard::OnEnable() { GameManager::instance()->unlockAreasKeys.Add(LevelKey().key()); }

}  // namespace game
