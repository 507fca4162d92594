#pragma once
// The standard easing curves, by name. Every curve maps 0 to exactly 0 and 1 to exactly 1, so a
// tween always lands on its end value; Back and Elastic overshoot in between.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace eng::tween {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};
inline constexpr int kEaseCount = int(Ease::InOutFlash) + 1;

// Marks "the curve's own default" for the optional parameters below.
inline constexpr float kEaseDefault = std::numeric_limits<float>::quiet_NaN();

// The curve at t (clamped to 0..1).
//   overshoot: Back's overshoot (default 1.70158), Elastic's amplitude (default 1, at least 1),
//              Flash's number of extra flashes (default 1).
//   period:    Elastic's period (default 0.3, 0.45 for InOut); unused by the others.
float Evaluate(Ease ease, float t, float overshoot = kEaseDefault, float period = 0);

// "OutBack" for Ease::OutBack.
std::string_view EaseName(Ease ease);
// The curve named as EaseName gives it, ignoring case ("outback" works); designer data uses this.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace eng::tween
