#include "player/PlayerMovements.h"

#include "core/StaticObjs.h"

namespace game {

void PlayerMovements::SetTarget(eng::Transform* t) {
    if (isDead) return;
    target = t ? eng::Handle<eng::Object>(&t->gameObject()) : eng::Handle<eng::Object>();
    isTarget = t != nullptr;
}

void PlayerMovements::Revive() {
    if (isAi) return;
    isDead = false;
    SetMove(true);
}

void PlayerMovements::OnEnable() {
    if (isAi) return;
    StaticObjs* so = StaticObjs::instance();
    so->playerMovement = this;
    so->player = &gameObject();
    // Enabled again while dead: the body comes back.
    if (isDead) Revive();
}

}  // namespace game
