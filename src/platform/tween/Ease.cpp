/*
 * Turns a curve and a progress value into an eased value, and converts curves to and from their
 * names. Evaluate settles out-of-range input first, then computes one formula per curve. The In
 * and InOut forms of the bounce and elastic families are built by mirroring and halving one Out
 * helper, and the flash family feeds an eased position into a triangle wave. EaseName and
 * ParseEase share one name table indexed by the enum's value. Nothing here keeps state between
 * calls.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace eng::tween {
namespace {

constexpr float kPiF = 3.14159265358979323846f;
constexpr float kBackDefault = 1.70158f;

// Four parabolas that meet at height 1, because n equals d * d: at t = 1 / d the first gives
// exactly 1. Each later piece shifts t to the middle of its own arc and adds that arc's lowest
// height. At t = 2 / d the second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 1, where the third takes
// over.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic with amplitude a (>= 1) and period p: a decaying sine that settles on 1.
float ElasticOut(float t, float a, float p) {
    // The phase shift s makes the curve start at 0: at t = 0 the sine is -1 / a, so a * (-1 / a) +
    // 1 = 0. An amplitude below 1 would put asin outside its domain and give NaN, so callers must
    // raise it to 1 first.
    float s = p / (2 * kPiF) * std::asin(1 / a);
    return a * std::exp2(-10 * t) * std::sin((t - s) * 2 * kPiF / p) + 1;
}

// A triangle wave of `halfWaves` (odd) rises and falls over x in 0..1, ending high.
float Triangle(float x, int halfWaves) {
    // With 3 half waves, x = 0.5 gives v = 1.5: segment 1 is odd, so it falls, and the result is 1
    // - 0.5 = 0.5. An even count would end low and break the jump-free arrival at 1.
    float v = x * float(halfWaves);
    float seg = std::floor(v);
    float f = v - seg;
    return (int(seg) % 2 == 0) ? f : 1 - f;
}

// Must stay in the order of the Ease enumerators, since both lookups below use the position as the
// enum's value.
constexpr std::string_view kNames[kEaseCount] = {
    "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce", "Flash",        "InFlash",   "OutFlash",   "InOutFlash",
};

}  // namespace

// A NaN overshoot selects the curve's own default, and a period that is not above 0 does the same
// for Elastic. The negated test also sends a NaN t to 0. Without the endpoint returns, InExpo
// would give 2^-10 instead of 0 at t = 0.
float Evaluate(Ease ease, float t, float overshoot, float period) {
    // Exact endpoints for every curve, whatever the rounding of the formulas below.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    const bool dflt = std::isnan(overshoot);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPiF / 2);
        case Ease::OutSine:
            return std::sin(t * kPiF / 2);
        case Ease::InOutSine:
            return -(std::cos(kPiF * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            float u = 1 - t;
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            float u = 1 - t;
            return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1 - t;
            return 1 - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            float u = 1 - t;
            return t < 0.5f ? 16 * t * t * t * t * t : 1 - 16 * u * u * u * u * u;
        }
        case Ease::InExpo:
            return std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic: {
            // ElasticOut needs an amplitude of at least 1, so smaller values are raised.
            float a = dflt || overshoot < 1 ? 1.0f : overshoot;
            if (ease == Ease::InOutElastic) {
                float p = period > 0 ? period : 0.45f;
                // Each half runs ElasticOut over its full range at half height. The first half is
                // time-reversed and flipped, so both meet at 0.5: at t = 0.5 the helper gets 0 and
                // returns 0.
                return t < 0.5f ? (1 - ElasticOut(1 - 2 * t, a, p)) / 2 : ElasticOut(2 * t - 1, a, p) / 2 + 0.5f;
            }
            float p = period > 0 ? period : 0.3f;
            return ease == Ease::OutElastic ? ElasticOut(t, a, p) : 1 - ElasticOut(1 - t, a, p);
        }
        case Ease::InBack: {
            float s = dflt ? kBackDefault : overshoot;
            return t * t * ((s + 1) * t - s);
        }
        case Ease::OutBack: {
            float s = dflt ? kBackDefault : overshoot;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            float s = (dflt ? kBackDefault : overshoot) * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return u * u * ((s + 1) * u - s) / 2;
            }
            float u = 2 * t - 2;
            return (u * u * ((s + 1) * u + s) + 2) / 2;
        }
        case Ease::InBounce:
            // An In curve is its Out curve turned by 180 degrees: time and value are both
            // mirrored.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: {
            // The count is rounded to a whole number and negatives become 0, so 2 * flashes + 1 is
            // odd and the wave ends high. With 0 flashes, one rising half wave remains.
            int flashes = dflt ? 1 : int(std::lround(overshoot));
            if (flashes < 0) flashes = 0;
            float x = t;
            if (ease == Ease::InFlash) x = t * t;
            if (ease == Ease::OutFlash) x = 1 - (1 - t) * (1 - t);
            if (ease == Ease::InOutFlash) x = t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
            return Triangle(x, 2 * flashes + 1);
        }
    }
    return t;
}

std::string_view EaseName(Ease ease) {
    // A value outside the table reads as "Linear" instead of indexing past the end.
    int i = int(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("Linear");
}

std::optional<Ease> ParseEase(std::string_view name) {
    // Folds ASCII letters only, so the result does not depend on the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (int i = 0; i < kEaseCount; ++i) {
        std::string_view n = kNames[i];
        if (n.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < n.size() && same; ++k) same = lower(n[k]) == lower(name[k]);
        if (same) return Ease(i);
    }
    return std::nullopt;
}

}  // namespace eng::tween
