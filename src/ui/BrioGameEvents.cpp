#include "ui/BrioGameEvents.h"

#include "platform/log/Log.h"

namespace game {

void BrioGameEvents::Haptic(HapticKind kind) {
    if (!IsHaptic()) return;
    try {
        (void)kind;
    } catch (...) {
        // The pulse is only feedback: a failing service must not disturb the game.
    }
}

void BrioGameEvents::Start() {}

}  // namespace game
