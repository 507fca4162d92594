#pragma once
// The stored instants of the missions and rewards (end of a mission's wait, time of the next daily
// reward), written in the clock's text form. Reading them is forgiving: text that is not a time is
// treated as empty (one log line, and the key is emptied so it is said once), and an instant further
// ahead than the wait it ends can last (the clock was set back) is brought to now + that length.

#include <optional>

#include "core/SavedValue.h"
#include "platform/clock/Clock.h"

namespace game {

// The stored instant, or nothing when the key is empty. `maxAheadSeconds` is the longest wait the
// instant can end; a later one is clamped and stored again.
std::optional<eng::DateTime> ReadStoredTime(const SavedText& key, double maxAheadSeconds);
void WriteStoredTime(const SavedText& key, eng::DateTime t);

}  // namespace game
