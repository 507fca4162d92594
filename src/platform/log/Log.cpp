/*
 * Delivers each log line to stderr and to the attached sinks through one process-wide state. Write
 * is the single path: it echoes first, then calls the sinks in the order they were attached.
 * LogCapture is an ordinary sink whose callback holds its this pointer, so its destructor has to
 * detach it.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <utility>

namespace eng {
namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
#ifdef NDEBUG
    bool echo = false;
#else
    bool echo = true;
#endif
};
LogState& State() {
    // Built on first use, so logging from another file's static initialiser finds it ready.
    static LogState s;
    return s;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return "trace";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    if (s.echo && level != LogLevel::Trace)
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), int(text.size()), text.data());
    // Index loop: a sink may attach or detach sinks while it runs.
    for (size_t i = 0; i < s.sinks.size(); ++i) {
        // Called through a copy: an AddSink inside the sink may reallocate the vector, and a
        // RemoveSink may destroy the stored function while it runs.
        auto sink = s.sinks[i].sink;
        sink(level, text);
    }
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    // Ids count up from 1 and are not reused after removal.
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& v = State().sinks;
    std::erase_if(v, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStderrEcho(bool on) { State().echo = on; }
bool Log::StderrEcho() { return State().echo; }

LogCapture::LogCapture() {
    sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines.push_back({level, std::string(text)});
    });
}
LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace eng
