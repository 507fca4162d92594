#pragma once
// The engine's diagnostic log. Lines go to the sinks that are attached: stderr in debug builds,
// the script driver's echo, and a capture buffer in tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Trace: the game's own diagnostic lines (which object, which bonus level ...); sinks get them, the
// stderr echo does not, so a run with the echo on shows what the engine says, not the game's chatter.
enum class LogLevel { Trace, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Trace(std::string_view text) { Write(LogLevel::Trace, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Sinks are identified by the id returned, so a scope can detach exactly what it attached.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Echo to stderr; on by default in debug builds.
    static void SetStderrEcho(bool on);
    static bool StderrEcho();
};

// Collects log lines while alive; tests read `lines`.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;

private:
    int sink_;
};

const char* ToString(LogLevel level);

}  // namespace eng
