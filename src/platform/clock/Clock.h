#pragma once
// The UTC clock. Stamps are written as ISO 8601 text with microseconds and read back to the
// same instant; tests replace the clock to move time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// A UTC instant with microsecond resolution.
struct DateTime {
    int64_t micros = 0;  // since 1970-01-01T00:00:00Z

    static DateTime FromSeconds(double s) { return {int64_t(s * 1e6)}; }
    double ToSeconds() const { return double(micros) / 1e6; }
    DateTime AddSeconds(double s) const { return {micros + int64_t(s * 1e6)}; }
    DateTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
    DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }
    // Seconds from `other` to this.
    double SecondsSince(DateTime other) const { return double(micros - other.micros) / 1e6; }
    auto operator<=>(const DateTime&) const = default;

    // "2026-12-23T07:49:32.123456Z"
    std::string ToText() const;
    // Parses exactly the form ToText writes; no value for anything else.
    static std::optional<DateTime> Parse(std::string_view text);

    // Calendar parts (UTC).
    int Year() const;
    int Month() const;
    int Day() const;
    // Midnight of this day.
    DateTime Date() const;
};

class Clock {
public:
    static DateTime UtcNow();
    // Replace the clock (tests); an empty function restores the system clock.
    static void SetSource(std::function<DateTime()> source);
};

// Sets a fixed or stepped clock for a test's lifetime.
class FakeClock {
public:
    explicit FakeClock(DateTime start) : now_(start) {
        Clock::SetSource([this] { return now_; });
    }
    ~FakeClock() { Clock::SetSource({}); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    void Set(DateTime t) { now_ = t; }
    void Advance(double seconds) { now_ = now_.AddSeconds(seconds); }
    DateTime Now() const { return now_; }

private:
    DateTime now_;
};

}  // namespace eng
