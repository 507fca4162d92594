#pragma once
// The vibration switch and its pulses, as the interface and the game call them.

#include "core/Haptic.h"
#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"

namespace game {

class BrioGameEvents : public MonoSingleton<BrioGameEvents> {
public:
    // Level reporting kinds; nothing reports them and the reporting calls do nothing.
    enum class LevelEvents {
        LevelStarted = 0,
        LevelFailed = 1,
        LevelCompleted = 2,
        RideBuilt = 3,
        RidePlay = 4,
        Review = 5
    };

    bool IsHaptic() const { return keys::IsHaptic.Get(); }
    void SetIsHaptic(bool on) const { keys::IsHaptic.Set(on); }

    // One pulse of the kind when vibration is on.
    void Haptic(HapticKind kind) { HapticPulse(kind); }
    void LevelEvent(LevelEvents, int) {}

    void Start() override;
};

}  // namespace game
