#pragma once
// A save as it lies on disk after the program was killed, read with SQLite directly and read-only:
// the program's own loader is what is under test, so it is not used, and the look changes nothing
// (no checkpoint, no recovery written back) before the next run opens the files.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace harness {

using Value = std::variant<int32_t, float, std::string>;
using Rows = std::map<std::string, Value>;

std::string Show(const Value& v);  // 12, 2.5f, "text"

struct SaveView {
    bool exists = false;
    std::string problem;  // empty when the file opened, passed the integrity check and was read
    Rows rows;

    std::optional<Value> Get(const std::string& key) const;
    // The integer under `key`; `def` when absent or of another kind.
    int32_t Int(const std::string& key, int32_t def = 0) const;
};

// Reads the save at `path` (the rows of its table kv(key, kind, value), kinds 0 integer, 1 float
// bits, 2 text), after PRAGMA integrity_check.
SaveView ReadSave(const std::string& path);

// Files beside the save that the program makes when it judges a save damaged, foreign or newer and
// moves it aside ("save.db.corrupt-STAMP" ...). After a kill there must be none.
std::vector<std::string> MovedAside(const std::string& savePath);

// The rolling backups beside the save ("save.db.bak1" ...) that exist, with the problem of each
// (empty when good).
std::vector<std::pair<std::string, std::string>> CheckBackups(const std::string& savePath);

}  // namespace harness
