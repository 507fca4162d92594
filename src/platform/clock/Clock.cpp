/*
 * Converts between a signed microsecond count and UTC calendar text or parts, and supplies the
 * current instant. Formatting and the calendar getters floor the count to whole days, then turn
 * the day number into a date; parsing goes the other way and checks itself by converting back.
 * Flooring instead of truncating keeps instants before 1970 on the right day. UtcNow asks the
 * replaceable function held in Source and falls back to the system clock when it is empty.
 */
#include "platform/clock/Clock.h"

#include <fmt/format.h>

#include <cctype>
#include <utility>

namespace eng {
namespace {
std::function<DateTime()>& Source() {
    static std::function<DateTime()> s;
    return s;
}

// Days since 1970-01-01 for a civil date, and back (Howard Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years here start in March, so January and February belong to the year before and the leap
    // day comes last. For 1970-01-01 this gives year 1969, day 306 of that year and day 135080 of
    // era 4, which ends at 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index counted from March: 0 is March, 10 January, 11 February.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}
// C++ division rounds toward zero; this rounds down for either sign. FloorDiv(-1, 1000000) is -1,
// not 0, so ToText prints 23:59:59.999999 of 1969-12-31 for micros = -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

std::string DateTime::ToText() const {
    int64_t secs = FloorDiv(micros, 1000000);
    int64_t us = micros - secs * 1000000;
    int64_t days = FloorDiv(secs, 86400);
    int64_t sod = secs - days * 86400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z", y, m, d, sod / 3600, (sod / 60) % 60, sod % 60, us);
}

std::optional<DateTime> DateTime::Parse(std::string_view t) {
    // YYYY-MM-DDTHH:MM:SS.ffffffZ
    if (t.size() != 27) return std::nullopt;
    auto num = [&](size_t pos, size_t len, int64_t& out) {
        out = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    // The length test above keeps these fixed positions, and those num reads, inside the text.
    if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' || t[19] != '.' || t[26] != 'Z')
        return std::nullopt;
    int64_t y, mo, d, h, mi, s, us;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, s) ||
        !num(20, 6, us))
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    int64_t days = DaysFromCivil(y, unsigned(mo), unsigned(d));
    // Reject dates like February 30th: they would not read back to the same text.
    int64_t yy;
    unsigned mm, dd;
    CivilFromDays(days, yy, mm, dd);
    if (yy != y || int64_t(mm) != mo || int64_t(dd) != d) return std::nullopt;
    return DateTime{((days * 86400) + h * 3600 + mi * 60 + s) * 1000000 + us};
}

int DateTime::Year() const {
    int64_t y;
    unsigned m, d;
    CivilFromDays(FloorDiv(micros, 86400000000LL), y, m, d);
    return int(y);
}
int DateTime::Month() const {
    int64_t y;
    unsigned m, d;
    CivilFromDays(FloorDiv(micros, 86400000000LL), y, m, d);
    return int(m);
}
int DateTime::Day() const {
    int64_t y;
    unsigned m, d;
    CivilFromDays(FloorDiv(micros, 86400000000LL), y, m, d);
    return int(d);
}
DateTime DateTime::Date() const { return {FloorDiv(micros, 86400000000LL) * 86400000000LL}; }

DateTime Clock::UtcNow() {
    if (auto& s = Source()) return s();
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return {std::chrono::duration_cast<std::chrono::microseconds>(now).count()};
}

void Clock::SetSource(std::function<DateTime()> source) { Source() = std::move(source); }

}  // namespace eng
