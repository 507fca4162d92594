/*
 * Plays rumble patterns on the connected pad and keeps a record of the requests. Play sends the
 * first burst at once and queues a second for two-pulse kinds; PreUpdate sends queued bursts once
 * unscaled time reaches them, so a paused game does not hold them back. Haptics forwards static
 * calls to the current engine's service and does nothing when there is none.
 */
#include "platform/haptics/Haptics.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace eng {

std::string_view ToString(HapticKind k) {
    switch (k) {
        case HapticKind::Selection:
            return "Selection";
        case HapticKind::Success:
            return "Success";
        case HapticKind::Failure:
            return "Failure";
        case HapticKind::HeavyImpact:
            return "HeavyImpact";
        case HapticKind::RigidImpact:
            return "RigidImpact";
        case HapticKind::SoftImpact:
            return "SoftImpact";
    }
    return "Unknown";
}

RumblePattern PatternOf(HapticKind k) {
    switch (k) {
        case HapticKind::Selection:
            return {0.0f, 0.25f, 0.03f, 1};
        case HapticKind::Success:
            return {0.2f, 0.5f, 0.06f, 2};
        case HapticKind::Failure:
            return {0.6f, 0.3f, 0.09f, 2};
        case HapticKind::HeavyImpact:
            return {1.0f, 0.6f, 0.14f, 1};
        case HapticKind::RigidImpact:
            return {0.4f, 0.9f, 0.05f, 1};
        case HapticKind::SoftImpact:
            return {0.35f, 0.1f, 0.06f, 1};
    }
    // A value outside the enum gets a single pulse of zero strength.
    return {0, 0, 0, 1};
}

namespace {
constexpr double kPulseGap = 0.08;  // between the two pulses of a success or failure
}

void HapticsService::Play(HapticKind kind) {
    RumblePattern p = PatternOf(kind);
    bool rumbled = false;
    try {
        if (rumbler_ && rumbler_->Connected()) {
            rumbled = rumbler_->Rumble(p.lowMotor, p.highMotor, p.seconds);
            // Queued even when the device refused the first burst, but not when Rumble threw. For
            // Success the second is due 0.06 + 0.08 = 0.14 s after the first. A count above two
            // would still queue just one.
            if (p.pulses > 1) pending_.push_back({p, engine_.time().unscaledTime + p.seconds + kPulseGap});
        }
    } catch (const std::exception& e) {
        Log::Warning(std::string("Haptics: rumble failed: ") + e.what());
    } catch (...) {
        Log::Warning("Haptics: rumble failed");
    }
    record_.push_back({kind, engine_.time().unscaledTime, rumbled});
    // Bounds the record: the 4097th entry drops the oldest 2048 and leaves 2049, so erasing stays
    // rare.
    if (record_.size() > 4096) record_.erase(record_.begin(), record_.begin() + 2048);
}

void HapticsService::PreUpdate(float) {
    if (pending_.empty()) return;
    double now = engine_.time().unscaledTime;
    for (auto& p : pending_)
        if (p.at <= now && rumbler_ && rumbler_->Connected()) {
            try {
                rumbler_->Rumble(p.pattern.lowMotor, p.pattern.highMotor, p.pattern.seconds);
            } catch (const std::exception& e) {
                // A pad that fails is the device's fault, not the code's: logged like the first pulse.
                Log::Warning(std::string("Haptics: second pulse failed: ") + e.what());
            } catch (...) {
                Log::Warning("Haptics: second pulse failed");
            }
        }
    // Uses the same now as the loop, so a due burst goes after one try, even if the pad was gone
    // or failed.
    std::erase_if(pending_, [&](const Pending& p) { return p.at <= now; });
}

HapticsService* Haptics::Service() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Find<HapticsService>() : nullptr;
}

void Haptics::Play(HapticKind kind) {
    if (auto* s = Service()) s->Play(kind);
}

}  // namespace eng
