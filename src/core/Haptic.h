#pragma once
// Haptic pulses, behind the player's vibration switch. The pulse is only feedback: a failing
// haptics service is logged and the game goes on.

namespace game {

// Named as the haptics service names its pulses, in the same order.
enum class HapticKind { Selection, Success, Failure, HeavyImpact, RigidImpact, SoftImpact };

// One pulse of the kind when vibration is on ("IsHaptic").
void HapticPulse(HapticKind kind);

}  // namespace game
