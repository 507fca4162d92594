#include "ui/BrioGameEvents.h"

#include "platform/haptics/Haptics.h"

namespace game {

// The game names its pulses as the haptics service does, in the same order.
static_assert(int(HapticKind::Selection) == int(eng::HapticKind::Selection) &&
              int(HapticKind::Failure) == int(eng::HapticKind::Failure) &&
              int(HapticKind::SoftImpact) == int(eng::HapticKind::SoftImpact));

void BrioGameEvents::Haptic(HapticKind kind) {
    if (!IsHaptic()) return;
    try {
        eng::Haptics::Play(static_cast<eng::HapticKind>(kind));
    } catch (...) {
        // The pulse is only feedback: a failing service must not disturb the game.
    }
}

void BrioGameEvents::Start() {}

}  // namespace game
