#pragma once
// Haptic pulses. The game asks for a kind of pulse; a connected gamepad rumbles with that kind's
// strength and length, and every pulse is recorded whether or not anything rumbled (tests and the
// script driver read the record). The game's vibration switch is checked by the caller.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Engine.h"

namespace eng {

enum class HapticKind : uint8_t { Selection, Success, Failure, HeavyImpact, RigidImpact, SoftImpact };
inline constexpr int kHapticKindCount = 6;
std::string_view ToString(HapticKind k);

// How a kind feels on a gamepad: motor strengths 0..1 and a length. A success or failure is two
// short pulses.
struct RumblePattern {
    float lowMotor;
    float highMotor;
    float seconds;
    int pulses;
};
RumblePattern PatternOf(HapticKind k);

// Something that can rumble: the window's gamepad layer.
class Rumbler {
public:
    virtual ~Rumbler() = default;
    virtual bool Connected() const = 0;
    // One motor burst; false when the device refused it.
    virtual bool Rumble(float lowMotor, float highMotor, float seconds) = 0;
};

class HapticsService : public System {
public:
    explicit HapticsService(Engine& engine) : engine_(engine) {}

    struct Pulse {
        HapticKind kind;
        double time;   // unscaled seconds since start
        bool rumbled;  // a device took it
    };

    // One pulse of the kind; never throws.
    void Play(HapticKind kind);
    const std::vector<Pulse>& record() const { return record_; }
    void ClearRecord() { record_.clear(); }
    void SetRumbler(std::unique_ptr<Rumbler> r) { rumbler_ = std::move(r); }
    Rumbler* rumbler() const { return rumbler_.get(); }

    // Second pulses of two-pulse kinds are timed in real seconds.
    void PreUpdate(float) override;

private:
    Engine& engine_;
    std::unique_ptr<Rumbler> rumbler_;
    std::vector<Pulse> record_;
    struct Pending {
        RumblePattern pattern;
        double at;
    };
    std::vector<Pending> pending_;
};

// Static access for the game.
struct Haptics {
    static void Play(HapticKind kind);
    static HapticsService* Service();
};

}  // namespace eng
