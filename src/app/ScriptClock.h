#pragma once
// The UTC clock of a scripted run: it starts at the machine's time and moves with the run's
// unscaled game time, so a script that steps an hour of frames sees an hour pass. `clock set` puts
// it at a given instant and `clock advance` moves it without stepping a frame.

#include <optional>
#include <string>
#include <vector>

#include "platform/clock/Clock.h"

namespace eng {
class Engine;
}

namespace app {

class ScriptClock {
public:
    explicit ScriptClock(eng::Engine& engine);
    ~ScriptClock();
    ScriptClock(const ScriptClock&) = delete;
    ScriptClock& operator=(const ScriptClock&) = delete;

    eng::DateTime Now() const;
    void Set(eng::DateTime t);
    void Advance(double seconds);

    // Runs `clock set ISO-8601-TIME` or `clock advance S` (w[0] is "clock"). The reason when the
    // line is malformed, else nothing.
    std::optional<std::string> Command(const std::vector<std::string>& w);

    // "2026-12-24T10:00:00Z", with optional fraction of up to six digits and optional "Z".
    static std::optional<eng::DateTime> ParseIso(const std::string& text);

private:
    eng::Engine& engine_;
    eng::DateTime base_;
    double anchor_ = 0;  // unscaled game time at which the clock read base_
};

}  // namespace app
