/*
 * Starts delayed actions as coroutines on a component, and turns amounts of money into short text.
 * The delay side is one dispatcher over three routines that differ only in what they await. The
 * money side scales the float, writes it as decimal text and rounds that text digit by digit, so a
 * half is judged on the written digits and not on the binary value. No state is kept between
 * calls.
 */
#include "core/OrvaneMethods.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace game {

uint64_t OrvaneMethods::Wait(Action action, float time, eng::Component& owner, bool isRealTime, bool waitEndFrame) {
    if (waitEndFrame) return owner.StartCoroutine(AfterTimeEndFrame(std::move(action)));
    if (isRealTime) return owner.StartCoroutine(AfterTimeUnScale(std::move(action), time));
    return owner.StartCoroutine(AfterTime(std::move(action), time));
}

// The action is taken by value, so it lives in the coroutine's own frame across the wait; whatever
// it captures by reference must last until it runs.
eng::Routine OrvaneMethods::AfterTime(Action action, float time) {
    if (time > 0)
        co_await eng::WaitForSeconds(time);
    else
        co_await eng::NextFrame();
    // Calling an empty std::function would throw, so with an empty action the routine just ends
    // after the wait.
    if (action) action();
}

eng::Routine OrvaneMethods::AfterTimeUnScale(Action action, float time) {
    co_await eng::WaitForSecondsRealtime(time);
    if (action) action();
}

eng::Routine OrvaneMethods::AfterTimeEndFrame(Action action) {
    co_await eng::WaitForEndOfFrame();
    if (action) action();
}

namespace detail {

std::string FloatToDecimal7(float v) {
    if (!std::isfinite(v)) return "0";
    if (v == 0) return "0";
    // "d.dddddde±XX": seven significant digits, correctly rounded from the float's exact value.
    std::string e = fmt::format("{:.6e}", double(v));
    bool neg = e[0] == '-';
    size_t start = neg ? 1 : 0;
    std::string digits;
    digits += e[start];
    size_t epos = e.find('e');
    // The decimal point sits at start + 1, so the remaining digits begin at start + 2.
    for (size_t i = start + 2; i < epos; ++i) digits += e[i];
    int exp = std::atoi(e.c_str() + epos + 1);
    // Place the decimal point: value = 0.digits × 10^(exp+1).
    int point = exp + 1;
    std::string intPart, fracPart;
    // For 0.05 the digits are 5000000 and point is -1, so one zero goes in front, and dropping the
    // trailing zeros leaves 0.05.
    if (point <= 0) {
        intPart = "0";
        fracPart = std::string(size_t(-point), '0') + digits;
    } else if (point >= int(digits.size())) {
        intPart = digits + std::string(size_t(point) - digits.size(), '0');
    } else {
        intPart = digits.substr(0, size_t(point));
        fracPart = digits.substr(size_t(point));
    }
    while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
    std::string out = neg ? "-" : "";
    out += intPart;
    if (!fracPart.empty()) out += "." + fracPart;
    return out;
}

std::string RoundDecimalText(const std::string& text, int decimals, MidpointRounding mode) {
    bool neg = !text.empty() && text[0] == '-';
    std::string body = neg ? text.substr(1) : text;
    auto dot = body.find('.');
    std::string intPart = dot == std::string::npos ? body : body.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : body.substr(dot + 1);
    if (decimals < 0) decimals = 0;
    // Digits kept, and what is cut off decides the rounding.
    std::string kept = intPart + frac.substr(0, std::min(frac.size(), size_t(decimals)));
    if (frac.size() < size_t(decimals)) kept += std::string(size_t(decimals) - frac.size(), '0');
    std::string rest = frac.size() > size_t(decimals) ? frac.substr(size_t(decimals)) : "";
    bool roundUp = false;
    if (!rest.empty()) {
        int first = rest[0] - '0';
        bool tail = rest.find_first_not_of('0', 1) != std::string::npos;
        if (first > 5 || (first == 5 && tail)) {
            roundUp = true;
        } else if (first == 5) {  // exactly half
            // With two places, 2.675 keeps 267 and 2.665 keeps 266: ToEven raises the odd 7 to
            // give 2.68 but leaves 2.66, while AwayFromZero raises both.
            if (mode == MidpointRounding::AwayFromZero)
                roundUp = true;
            else
                roundUp = ((kept.back() - '0') % 2) == 1;
        }
    }
    if (roundUp) {
        // The carry runs left through nines: 9.996 at two places keeps 999, turns into 000, then
        // gains a leading 1 and reads 10.00.
        int i = int(kept.size()) - 1;
        while (i >= 0) {
            if (kept[size_t(i)] == '9') {
                kept[size_t(i)] = '0';
                --i;
            } else {
                ++kept[size_t(i)];
                break;
            }
        }
        if (i < 0) kept.insert(kept.begin(), '1');
    }
    std::string ip = kept.substr(0, kept.size() - size_t(decimals));
    std::string fp = kept.substr(kept.size() - size_t(decimals));
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "0" : ip.substr(nz);
    std::string out = ip;
    if (decimals > 0) out += "." + fp;
    // A negative that rounds to nothing loses its sign: -0.004 at two places gives 0.00.
    bool zero = out.find_first_not_of("0.") == std::string::npos;
    return (neg && !zero ? "-" : "") + out;
}

}  // namespace detail

SmallCurrency OrvaneMethods::GetSmallCurrency(float num, MidpointRounding midPoint, bool noAfterZero, int roundPlace) {
    // The branch is picked before rounding, so 999.6 reads 1000 with no unit. Negative amounts
    // come here too, whatever their size.
    if (num < 1000) {
        double r = std::round(double(num));  // halves away from zero
        if (r == 0) r = 0;                    // no "-0"
        return {fmt::format("{:.0f}", r), ""};
    }
    float value;
    int allowed;
    std::string unit;
    if (num < 100000) {
        value = num / 1000.0f;
        allowed = noAfterZero ? 0 : 2;
        unit = "K";
    } else {
        value = num / 1000000.0f;
        allowed = roundPlace;
        unit = "M";
    }
    std::string exact = detail::FloatToDecimal7(value);
    auto dot = exact.find('.');
    int decimals = dot == std::string::npos ? 0 : int(exact.size() - dot - 1);
    // 1234567 arrives here as 1.234567 with six decimals, so a roundPlace of 2 shortens it to
    // 1.23.
    if (decimals <= allowed) return {exact, unit};
    return {detail::RoundDecimalText(exact, allowed, midPoint), unit};
}

}  // namespace game
