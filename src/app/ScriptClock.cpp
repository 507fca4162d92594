/*
 * Computes UTC time as a base instant plus the unscaled game seconds since an anchor, and installs
 * itself as the source of `eng::Clock`. Setting replaces base and anchor together, while advancing
 * shifts the base alone. A script line is parsed in full first, so a malformed one leaves the
 * clock unchanged.
 */
#include "app/ScriptClock.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/Engine.h"

namespace app {

ScriptClock::ScriptClock(eng::Engine& engine) : engine_(engine) {
    // Read before SetSource, so the base comes from the source in place until then, not from this
    // object.
    base_ = eng::Clock::UtcNow();
    anchor_ = engine_.time().unscaledTime;
    eng::Clock::SetSource([this] { return Now(); });
}

// The installed source captures `this`, so it must be replaced before the object goes.
ScriptClock::~ScriptClock() { eng::Clock::SetSource({}); }

eng::DateTime ScriptClock::Now() const { return base_.AddSeconds(engine_.time().unscaledTime - anchor_); }

void ScriptClock::Set(eng::DateTime t) {
    base_ = t;
    anchor_ = engine_.time().unscaledTime;
}

void ScriptClock::Advance(double seconds) { base_ = base_.AddSeconds(seconds); }

std::optional<eng::DateTime> ScriptClock::ParseIso(const std::string& text) {
    // Brought to the clock's own text form (exactly six fraction digits and a "Z"), then read by it.
    if (text.size() < 19) return std::nullopt;
    std::string head = text.substr(0, 19), rest = text.substr(19);
    if (!rest.empty() && rest.back() == 'Z') rest.pop_back();
    std::string fraction;
    if (!rest.empty()) {
        if (rest[0] != '.' || rest.size() < 2 || rest.size() > 7) return std::nullopt;
        fraction = rest.substr(1);
        for (char c : fraction)
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    // Pads on the right: ".5" gives "500000", no fraction gives "000000".
    fraction.resize(6, '0');
    return eng::DateTime::Parse(head + "." + fraction + "Z");
}

std::optional<std::string> ScriptClock::Command(const std::vector<std::string>& w) {
    const char* usage = "usage: clock set ISO-8601-TIME | clock advance S";
    if (w.size() != 3) return usage;
    if (w[1] == "set") {
        auto t = ParseIso(w[2]);
        if (!t) return "'" + w[2] + "' is not a UTC time like 2026-12-24T10:00:00Z";
        Set(*t);
        return std::nullopt;
    }
    if (w[1] == "advance") {
        double s = 0;
        const std::string& v = w[2];
        // from_chars takes no leading plus, so one is skipped: "+90" reads as 90.
        const char* b = v.data() + (!v.empty() && v[0] == '+');
        auto [p, ec] = std::from_chars(b, v.data() + v.size(), s);
        // Ten years either way: beyond that the line is a typo.
        if (v.empty() || ec != std::errc() || p != v.data() + v.size() || !std::isfinite(s) || std::abs(s) > 3.2e8)
            return "'" + v + "' is not a number of seconds";
        Advance(s);
        return std::nullopt;
    }
    return usage;
}

}  // namespace app
