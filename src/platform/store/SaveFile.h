#pragma once
// The save file on disk, below the store: opening and checking it, moving a damaged one aside,
// restoring and making backups. Internal to the store module (it speaks SQLite); the game only sees
// SqliteStore.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/store/SqliteStore.h"

namespace eng::save {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// The values' table, kv: key, kind (see ValueKind) and value. Floats are kept as their 32-bit pattern
// in an integer so they read back bit-exact (SQLite would turn a NaN into NULL); texts as blobs,
// byte-exact. Beside it, progress holds one count: the rows written over the save's life.
enum class ValueKind : int { Int = 0, Float = 1, Text = 2 };
constexpr int kSchemaVersion = 1;               // PRAGMA user_version of the format written here
constexpr int32_t kApplicationId = 0x47484C44;  // "GHLD", tells our saves from other SQLite files

// A statement, or empty when it does not compile (sqlite3_errmsg says why).
Stmt Prepare(sqlite3* db, const char* sql, unsigned flags = 0);
// Runs statements that return nothing; false with `error` filled on failure.
bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr);

// What came of opening the save: the connection, ready for the writer (WAL, exclusive lock), and
// what was done to get there. Lines for the log are collected in `notes` (level, text).
struct OpenedSave {
    Db db;
    SqliteStore::OpenReport report;
    // A good save whose newest backup may be older than it: none exists, or the last run did not
    // close (its journal was still there). A run that closed made its backup then.
    bool backupDue = false;
    std::vector<std::pair<bool, std::string>> notes;  // (is a warning, text)
};
// Opens `path`, creating its folder and the file when missing; a damaged or emptied file, or one
// that is not our save, is renamed aside and replaced by the newest good backup, else by a fresh
// save; a missing save with backups beside it is restored from the newest good one. A restore is
// safe against a kill at any point: the next start finishes it or does it again, and reports it.
// Throws SaveStoreError when the location cannot be used (no permission, read-only, in use, ...).
OpenedSave OpenSave(const std::string& path, int backups);
// Marks the restore reported by OpenSave as told to the player, so the next start does not
// report it again.
void ForgetRestore(const std::string& path);

// Called at the steps of a restore ("moved aside", "copied", "in place"): tests stop the program
// there to see what the next start makes of it.
using StepHook = void (*)(const char* step);
void SetStepHook(StepHook hook);

// How much the save behind `db` has been written over its life (rows written, from the progress
// table the writer counts in every transaction); 0 for a save without the count.
int64_t Progress(sqlite3* db);
// Copies the save through `db` into `path`.bak1, shifting older copies up to `keep`. Runs on the
// writer thread between transactions. Empty on success, else the reason. When the save has less
// progress than the newest backup, the backups are first renamed to `<keptAt>.bakN` instead of
// being rotated out.
std::string MakeBackup(sqlite3* db, const std::string& path, int keep, std::string* keptAt = nullptr);

std::string BackupPath(const std::string& path, int n);  // path.bakN
// Removes the save's own files (the save, its journal files and backups). For throw-away saves.
void RemoveSaveFiles(const std::string& path, int backups);

}  // namespace eng::save
