#pragma once
// Delayed-action routines and the short money format of the helper library.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/loop/Routine.h"
#include "platform/scene/Object.h"

namespace game {

enum class MidpointRounding { ToEven, AwayFromZero };

// A number and its unit ("K", "M" or none), shown one after the other.
struct SmallCurrency {
    std::string number;
    std::string unit;
    std::string Text() const { return number + unit; }
};

struct OrvaneMethods {
    using Action = std::function<void()>;

    // Starts the delayed action on `owner`: waitEndFrame picks AfterTimeEndFrame (time ignored),
    // else isRealTime picks AfterTimeUnScale, else AfterTime. Returns the routine id (0 if the
    // owner is inactive and nothing was started).
    static uint64_t Wait(Action action, float time, eng::Component& owner, bool isRealTime, bool waitEndFrame);

    // Waits `time` scaled seconds (one frame when time <= 0), then runs the action.
    static eng::Routine AfterTime(Action action, float time);
    static eng::Routine AfterTimeUnScale(Action action, float time);
    static eng::Routine AfterTimeEndFrame(Action action);

    // Below 1000: whole number, halves away from zero, no unit. Below 100000: thousands with "K"
    // (no decimals when noAfterZero, else up to 2). From 100000: millions with "M", up to
    // roundPlace decimals. A value with more decimals than allowed is rounded by midPoint and
    // written with all of them ("2.00"); one with fewer is written as it is ("1.5").
    static SmallCurrency GetSmallCurrency(float num, MidpointRounding midPoint, bool noAfterZero, int roundPlace);
};

namespace detail {
// The float as an exact decimal of at most 7 significant digits, trailing zeros dropped.
std::string FloatToDecimal7(float v);
// Rounds a plain decimal text ("-12.345") to `decimals` places, writing all of them.
std::string RoundDecimalText(const std::string& text, int decimals, MidpointRounding mode);
}  // namespace detail

}  // namespace game
