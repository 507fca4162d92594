#include "missions/StoredTime.h"

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace game {

std::optional<eng::DateTime> ReadStoredTime(const SavedText& key, double maxAheadSeconds) {
    // Read every kill and frame: the text goes into a kept buffer.
    thread_local std::string text;
    key.GetInto(text);
    if (text.empty()) return std::nullopt;
    std::optional<eng::DateTime> t = eng::DateTime::Parse(text);
    if (!t) {
        // Quoted as JSON escapes it, so control characters of a damaged save reach no terminal.
        std::string shown = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        shown = shown.substr(1, shown.size() - 2);
        if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
        eng::Log::Warning("saved '" + key.key() + "': '" + shown + "' is not a time; it is treated as empty");
        key.Set("");
        return std::nullopt;
    }
    eng::DateTime latest = eng::Clock::UtcNow().AddSeconds(maxAheadSeconds);
    if (*t > latest) {
        WriteStoredTime(key, latest);
        return latest;
    }
    return t;
}

void WriteStoredTime(const SavedText& key, eng::DateTime t) { key.Set(t.ToText()); }

}  // namespace game
