/*
 * Asks the vibration switch at every pulse, so nothing here has to be told when the player changes
 * it.
 */
#include "core/Haptic.h"

#include <exception>
#include <string>

#include "core/SavedKeys.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"

namespace game {

// HapticPulse casts by number; a kind inserted before SoftImpact on one side alone stops the
// build.
static_assert(int(HapticKind::Selection) == int(eng::HapticKind::Selection) &&
              int(HapticKind::Failure) == int(eng::HapticKind::Failure) &&
              int(HapticKind::SoftImpact) == int(eng::HapticKind::SoftImpact));

void HapticPulse(HapticKind kind) {
    if (!keys::IsHaptic.Get()) return;
    try {
        eng::Haptics::Play(static_cast<eng::HapticKind>(kind));
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("haptics: ") + e.what());
    }
}

}  // namespace game
