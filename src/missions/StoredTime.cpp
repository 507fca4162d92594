#include "missions/StoredTime.h"

#include "platform/log/Log.h"

namespace game {

std::optional<eng::DateTime> ReadStoredTime(const SavedText& key, double maxAheadSeconds) {
    std::string text = key.Get();
    if (text.empty()) return std::nullopt;
    std::optional<eng::DateTime> t = eng::DateTime::Parse(text);
    if (!t) {
        std::string shown = text.size() > 40 ? text.substr(0, 37) + "..." : text;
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
