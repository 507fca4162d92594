#include "base/Guard.h"

#include "flow/GameManager.h"

namespace game {

SavedInt Guard::LevelKey() const {
    const eng::Transform* t = &transform();
    for (int i = 0; i < 3 && t; ++i) t = t->parent();
    return keys::CurrentLevelGuard(t ? std::string_view(t->gameObject().name()) : std::string_view());
}

void Guard::OnEnable() { GameManager::instance()->unlockAreasKeys.Add(LevelKey().key()); }

}  // namespace game
