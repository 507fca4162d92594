/*
 * Computes the save's path and opens the stores. DefaultSavePath feeds the environment to
 * SavePathFor, which creates nothing; the SqliteStore behind OpenSaveStore makes the folders. A
 * SaveStoreError passes through OpenSaveStore to its caller, while OpenFreshStore catches it and
 * falls back to a MemoryStore.
 */
#include "platform/store/SaveStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/log/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace eng {

namespace {
constexpr const char* kGameFolder = "gatehold";
constexpr const char* kSaveFile = "save.db";
}  // namespace

std::string SavePathFor(const char* xdgDataHome, const char* home) {
    namespace fs = std::filesystem;
    fs::path base;
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) {
        base = xdgDataHome;
    } else {
        std::string h = home ? home : "";
        if (h.empty()) {
            if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
        }
        // With no home known at all, the path is relative to the working directory:
        // ./.local/share/gatehold/save.db.
        base = fs::path(h.empty() ? "." : h) / ".local" / "share";
    }
    return (base / kGameFolder / kSaveFile).string();
}

std::string DefaultSavePath() { return SavePathFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

std::unique_ptr<KeyValueStore> OpenSaveStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }

std::unique_ptr<KeyValueStore> OpenFreshStore() {
    std::error_code ec;
    std::string dir = (std::filesystem::temp_directory_path(ec) / "gatehold-fresh-XXXXXX").string();
    // mkdtemp overwrites the X's inside dir, so dir then names the folder really made.
    if (!ec && mkdtemp(dir.data())) {
        try {
            return std::make_unique<SqliteStore>(dir + "/" + kSaveFile,
                                                 SqliteStore::Options{.backups = 0, .throwAway = true});
        } catch (const SaveStoreError& e) {
            Log::Warning(std::string("store: ") + e.what() + "; this run keeps its progress in memory only");
            // The constructor threw, so no destructor runs and Close never removes the folder; it
            // has to go here.
            std::filesystem::remove_all(dir, ec);
            return std::make_unique<MemoryStore>();
        }
    }
    Log::Warning("store: no temporary folder for a fresh save; this run keeps its progress in memory only");
    return std::make_unique<MemoryStore>();
}

}  // namespace eng
