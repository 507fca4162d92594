#include "platform/store/SaveFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/BlockPool.h"

namespace eng::save {
namespace fs = std::filesystem;

namespace {

// SQLite's memory comes from the engine's block pool, so the writer thread's commits reuse the
// blocks of the last ones instead of asking the heap. It has to be set before SQLite initialises,
// which the first open does; the pool is thread-safe, as SQLite requires of these methods.
void* SqlMalloc(int n) { return PooledAlloc(std::size_t(n > 0 ? n : 1)); }
void SqlFree(void* p) { PooledFree(p); }
void* SqlRealloc(void* p, int n) { return PooledRealloc(p, std::size_t(n > 0 ? n : 1)); }
int SqlSize(void* p) { return int(PooledSize(p)); }
int SqlRoundup(int n) { return int(PooledRoundup(std::size_t(n > 0 ? n : 1))); }
int SqlInit(void*) { return SQLITE_OK; }
void SqlShutdown(void*) {}

bool PoolSqliteMemory() {
    static const bool pooled = [] {
        static const sqlite3_mem_methods methods{&SqlMalloc, &SqlFree,  &SqlRealloc, &SqlSize,
                                                 &SqlRoundup, &SqlInit, &SqlShutdown, nullptr};
        // Refused (SQLITE_MISUSE) when SQLite was initialised before, by other code: it then keeps its own.
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK && sqlite3_initialize() == SQLITE_OK;
    }();
    return pooled;
}
// Set as the program starts, before any code can open a database.
[[maybe_unused]] const bool gSqliteMemoryPooled = PoolSqliteMemory();


std::string Errmsg(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// What an existing file turned out to be.
enum class Verdict { Good, Empty, Damaged, NotASave, Newer };
struct Look {
    Verdict verdict = Verdict::Good;
    std::string reason;
};

// Thrown inside this file for failures of the location rather than of the file's contents.
// `rc` and `error` are the failure's own; by default the connection's last ones.
[[noreturn]] void Fail(const std::string& path, std::string_view what, int rc, const std::string& error) {
    rc &= 0xff;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw SaveStoreError(path, fmt::format("{}: the save is in use by another program", what));
    throw SaveStoreError(path, fmt::format("{}: {}", what, error));
}
[[noreturn]] void Fail(const std::string& path, sqlite3* db, std::string_view what) {
    Fail(path, what, db ? sqlite3_errcode(db) : SQLITE_NOMEM, Errmsg(db));
}

StepHook stepHook = nullptr;
void Step(const char* step) {
    if (stepHook) stepHook(step);
}

// First column of a one-row query as an integer; `rc` gets the step's result.
int64_t QueryInt(sqlite3* db, const char* sql, int& rc) {
    Stmt s = Prepare(db, sql);
    if (!s) {
        rc = sqlite3_errcode(db);
        return 0;
    }
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return 0;
    rc = SQLITE_OK;
    return sqlite3_column_int64(s.get(), 0);
}

// Runs the quick check: empty when the file passes, else what is wrong. `rc` is the SQLite result
// of the check itself (a file that is not a database fails here rather than in the check's rows).
std::string QuickCheck(sqlite3* db, int& rc) {
    Stmt s = Prepare(db, "PRAGMA quick_check(3)");
    if (!s) {
        rc = sqlite3_errcode(db);
        return Errmsg(db);
    }
    std::string problems;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        std::string line = text ? text : "";
        if (line == "ok") continue;
        if (!problems.empty()) problems += "; ";
        problems += line;
    }
    if (rc != SQLITE_DONE) return Errmsg(db);
    rc = SQLITE_OK;
    return problems;
}

// Opens an existing file and judges it. Failures of the location (permissions, locks, I/O) throw;
// failures of the contents come back as the verdict. The connection never checkpoints on close, so
// a damaged file is left exactly as it was found.
Db OpenExisting(const std::string& path, bool writable, Look& look) {
    sqlite3* raw = nullptr;
    int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    PoolSqliteMemory();
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) Fail(path, raw, "cannot open the save");
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, 1000);
    if (writable && sqlite3_db_readonly(raw, "main") == 1) throw SaveStoreError(path, "the save file is read-only");
    // Exclusive before the first read: one program owns the save, and WAL needs no shared memory.
    Exec(raw, "PRAGMA locking_mode=EXCLUSIVE");

    std::string problems = QuickCheck(raw, rc);
    if (IsDamage(rc) || (rc == SQLITE_OK && !problems.empty())) {
        look = {Verdict::Damaged, problems};
        return db;
    }
    if (rc != SQLITE_OK) Fail(path, raw, "cannot read the save");

    int64_t appId = QueryInt(raw, "PRAGMA application_id", rc);
    int64_t version = rc == SQLITE_OK ? QueryInt(raw, "PRAGMA user_version", rc) : 0;
    int64_t tables = rc == SQLITE_OK ? QueryInt(raw, "SELECT count(*) FROM sqlite_schema", rc) : 0;
    if (IsDamage(rc)) {
        look = {Verdict::Damaged, Errmsg(raw)};
        return db;
    }
    if (rc != SQLITE_OK) Fail(path, raw, "cannot read the save");

    if (appId == kApplicationId) {
        if (version > kSchemaVersion)
            look = {Verdict::Newer, fmt::format("format {} is newer than this game's {}", version, kSchemaVersion)};
        else if (version < 1 || !Prepare(raw, "SELECT key, kind, value FROM kv LIMIT 0"))
            look = {Verdict::Damaged, "the save's table is missing or malformed"};
        else
            look = {Verdict::Good, ""};
    } else if (appId == 0 && tables == 0) {
        look = {Verdict::Empty, ""};  // what a program killed while creating its first save leaves
    } else {
        look = {Verdict::NotASave, "an SQLite file of another program"};
    }
    return db;
}

// Turns a writable connection into the writer's: WAL, commits that survive a killed program
// without waiting for the disk, the schema when the file is new.
void SetUpForWriting(const std::string& path, sqlite3* db, bool initialise,
                     std::vector<std::pair<bool, std::string>>& notes) {
    std::string error;
    {
        Stmt s = Prepare(db, "PRAGMA journal_mode=WAL");
        const char* mode = nullptr;
        if (s && sqlite3_step(s.get()) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        if (!mode) Fail(path, db, "cannot set up the save");
        if (std::string_view(mode) != "wal")
            notes.emplace_back(
                true, fmt::format("store: {} runs in journal mode '{}', not WAL: commits are slower", path, mode));
    }
    if (!Exec(db, "PRAGMA synchronous=NORMAL", &error)) Fail(path, db, "cannot set up the save");
    if (initialise) {
        std::string schema = fmt::format(
            "BEGIN IMMEDIATE;"
            "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
            "CREATE TABLE progress(written INTEGER NOT NULL); INSERT INTO progress VALUES(0);"
            "PRAGMA application_id={};PRAGMA user_version={};COMMIT;",
            kApplicationId, kSchemaVersion);
        if (!Exec(db, schema.c_str(), &error)) {
            int rc = sqlite3_extended_errcode(db);  // the rollback's own result would hide why
            if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
            Fail(path, "cannot create the save", rc, error);
        }
    }
    // Saves made before the progress count get one (each statement is harmless when repeated).
    if (!Exec(db, "CREATE TABLE IF NOT EXISTS progress(written INTEGER NOT NULL)", &error) ||
        !Exec(db, "INSERT INTO progress SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM progress)", &error))
        Fail(path, "cannot set up the save", sqlite3_extended_errcode(db), error);
    // The store checkpoints explicitly when it closes; a good save may be checkpointed on close too.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

Db CreateNew(const std::string& path) {
    sqlite3* raw = nullptr;
    PoolSqliteMemory();
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) Fail(path, raw, "cannot create the save");
    sqlite3_busy_timeout(raw, 1000);
    Exec(raw, "PRAGMA locking_mode=EXCLUSIVE");
    return db;
}

std::string UtcStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool Exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Renames the save and its journal files to `path.<tag>-<stamp>[-n]`, the save first: a kill in
// between leaves journals without their save, which the next start moves aside before it restores,
// so it ends where this run would have.
std::string MoveAside(const std::string& path, std::string_view tag) {
    std::string base = fmt::format("{}.{}-{}", path, tag, UtcStamp());
    std::string target = base;
    for (int n = 2; Exists(target) || Exists(target + "-wal"); ++n) target = fmt::format("{}-{}", base, n);
    if (Exists(path)) {
        std::error_code ec;
        fs::rename(path, target, ec);
        if (ec) throw SaveStoreError(path, fmt::format("cannot move the damaged save aside: {}", ec.message()));
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ec;
        if (!Exists(path + suffix)) continue;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) throw SaveStoreError(path, fmt::format("cannot move {}{} aside: {}", path, suffix, ec.message()));
    }
    return target;
}

bool FsyncPath(const std::string& p, bool directory) {
    int fd = ::open(p.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string ParentOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::string RestoreNotePath(const std::string& path) { return path + ".restored"; }

// Copies a backup into place through a temporary file, so the save is never half a copy. Before
// the copy takes the save's place, a note of the restore is made durable beside it: a run killed
// after the rename still tells the player on its next start (see ReadRestoreNote).
bool CopyIntoPlace(const std::string& from, const std::string& path, const SqliteStore::OpenReport& report,
                   std::string& error) {
    std::string tmp = path + ".restoring";
    std::string note = RestoreNotePath(path);
    std::error_code ec;
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        FsyncPath(tmp, false);
        Step("copied");
        std::ofstream out(note, std::ios::trunc);
        out << from << "\n" << report.movedAside << "\n" << report.reason << "\n";
        out.close();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) {
        FsyncPath(note, false);
        fs::rename(tmp, path, ec);
    }
    if (ec) {
        error = ec.message();
        fs::remove(tmp, ec);
        fs::remove(note, ec);
        return false;
    }
    FsyncPath(ParentOf(path), true);
    Step("in place");
    return true;
}

// The note CopyIntoPlace left, if the restore it describes was never reported.
bool ReadRestoreNote(const std::string& path, SqliteStore::OpenReport& report) {
    std::ifstream in(RestoreNotePath(path));
    std::string from, moved, reason;
    if (!in || !std::getline(in, from) || from.empty()) return false;
    std::getline(in, moved);
    std::getline(in, reason);
    report.opening = SqliteStore::Opening::Restored;
    report.restoredFrom = from;
    report.movedAside = moved;
    report.reason = reason;
    return true;
}

}  // namespace

Stmt Prepare(sqlite3* db, const char* sql, unsigned flags) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, flags, &s, nullptr) != SQLITE_OK) return Stmt();
    return Stmt(s);
}

bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (error) *error = msg ? msg : Errmsg(db);
    sqlite3_free(msg);
    return false;
}

std::string BackupPath(const std::string& path, int n) { return fmt::format("{}.bak{}", path, n); }

OpenedSave OpenSave(const std::string& path, int backups) {
    OpenedSave out;
    auto warn = [&](std::string text) { out.notes.emplace_back(true, std::move(text)); };

    std::error_code ec;
    std::string folder = ParentOf(path);
    fs::create_directories(folder, ec);
    if (ec) throw SaveStoreError(path, fmt::format("cannot create the folder {}: {}", folder, ec.message()));
    if (Exists(path) && fs::is_directory(path, ec)) throw SaveStoreError(path, "the path is a folder");
    if (Exists(path) && !fs::is_regular_file(path, ec))
        throw SaveStoreError(path, "the path is not a regular file (a device, a pipe or a socket)");

    // Journal files without their save would be replayed into a new one: keep them out of the way.
    if (!Exists(path) && (Exists(path + "-wal") || Exists(path + "-journal"))) {
        std::string moved = MoveAside(path, "orphan");
        warn(fmt::format("store: journal files of a missing save moved aside to {}-wal", moved));
    }
    bool anyBackup = false;
    for (int n = 1; n <= backups && !anyBackup; ++n) anyBackup = Exists(BackupPath(path, n));

    if (Exists(path)) {
        auto journalSize = fs::file_size(path + "-wal", ec);
        bool journalLeft = !ec && journalSize > 0;
        Look look;
        Db db = OpenExisting(path, true, look);
        // An empty file is what a program killed while creating its first save leaves; beside
        // backups it is a save that lost its contents.
        if (look.verdict == Verdict::Good || (look.verdict == Verdict::Empty && !anyBackup)) {
            out.backupDue = look.verdict == Verdict::Good && (journalLeft || !Exists(BackupPath(path, 1)));
            SetUpForWriting(path, db.get(), look.verdict == Verdict::Empty, out.notes);
            out.db = std::move(db);
            out.report.opening =
                look.verdict == Verdict::Good ? SqliteStore::Opening::Opened : SqliteStore::Opening::Created;
            if (look.verdict == Verdict::Good && ReadRestoreNote(path, out.report))
                warn(fmt::format("store: restored the save from backup {}", out.report.restoredFrom));
            return out;
        }
        db.reset();
        std::string tag = look.verdict == Verdict::Newer      ? "newer"
                          : look.verdict == Verdict::NotASave ? "foreign"
                                                              : "corrupt";
        out.report.reason = look.verdict == Verdict::Empty ? "the save is empty" : look.reason;
        out.report.movedAside = MoveAside(path, tag);
        Step("moved aside");
        warn(fmt::format("store: the save {} is unusable ({}); moved aside to {}", path, out.report.reason,
                         out.report.movedAside));
    } else if (anyBackup) {
        // Missing beside its backups: deleted, or a run was killed while restoring it.
        out.report.reason = "the save is missing";
        warn(fmt::format("store: the save {} is missing; its backups are there", path));
    } else {
        out.report.opening = SqliteStore::Opening::Created;
        Db db = CreateNew(path);
        SetUpForWriting(path, db.get(), true, out.notes);
        out.db = std::move(db);
        return out;
    }

    for (int n = 1; n <= backups; ++n) {
        std::string bak = BackupPath(path, n);
        if (!Exists(bak)) continue;
        Look bakLook;
        try {
            OpenExisting(bak, false, bakLook);
        } catch (const SaveStoreError& e) {
            bakLook = {Verdict::Damaged, e.reason()};
        }
        if (bakLook.verdict != Verdict::Good) {
            warn(fmt::format("store: backup {} is unusable too ({})", bak,
                             bakLook.verdict == Verdict::Empty ? "it is empty" : bakLook.reason));
            continue;
        }
        std::string error;
        SqliteStore::OpenReport report = out.report;
        report.restoredFrom = bak;
        // A good backup that cannot be copied (disk full, no permission) says nothing against the
        // backup: an older one or a new game in its place would hide the player's progress. The
        // next start, with the location mended, restores it.
        if (!CopyIntoPlace(bak, path, report, error)) {
            std::string kept = out.report.movedAside.empty()
                                   ? ""
                                   : fmt::format("; the damaged save is kept at {}", out.report.movedAside);
            throw SaveStoreError(path, fmt::format("cannot restore the backup {}: {}{}", bak, error, kept));
        }
        Look restored;
        Db rdb = OpenExisting(path, true, restored);
        if (restored.verdict != Verdict::Good) {  // the copy itself went wrong; it is ours to drop
            rdb.reset();
            fs::remove(path, ec);
            fs::remove(RestoreNotePath(path), ec);
            continue;
        }
        SetUpForWriting(path, rdb.get(), false, out.notes);
        out.db = std::move(rdb);
        out.report = report;
        out.report.opening = SqliteStore::Opening::Restored;
        warn(fmt::format("store: restored the save from backup {}", bak));
        return out;
    }
    warn(fmt::format("store: no good backup of {}; starting a new save", path));
    out.report.opening = SqliteStore::Opening::Replaced;
    fs::remove(RestoreNotePath(path), ec);
    Db db = CreateNew(path);
    SetUpForWriting(path, db.get(), true, out.notes);
    out.db = std::move(db);
    return out;
}

void ForgetRestore(const std::string& path) {
    std::error_code ec;
    if (fs::remove(RestoreNotePath(path), ec)) FsyncPath(ParentOf(path), true);
}

void SetStepHook(StepHook hook) { stepHook = hook; }

int64_t Progress(sqlite3* db) {
    int rc;
    int64_t n = QueryInt(db, "SELECT max(written) FROM progress", rc);
    return rc == SQLITE_OK ? n : 0;
}

std::string MakeBackup(sqlite3* db, const std::string& path, int keep, std::string* keptAt) {
    if (keep <= 0) return "";
    std::string tmp = path + ".bak-new";
    std::error_code ec;
    fs::remove(tmp, ec);  // left by a program killed while making a backup

    // A save that has been written less than its newest backup is not the one the backups follow
    // (an older copy put in its place, another player's save): rotating would push out progress
    // the save does not hold, so the backups go aside, renamed, never deleted.
    if (std::string bak1 = BackupPath(path, 1); Exists(bak1)) {
        sqlite3* raw = nullptr;
        int64_t backedUp = 0;
        if (sqlite3_open_v2(bak1.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
            backedUp = Progress(raw);
        sqlite3_close_v2(raw);
        if (Progress(db) < backedUp) {
            std::string prefix = fmt::format("{}.kept-{}", path, UtcStamp());
            for (int n = 2; Exists(prefix + ".bak1"); ++n) prefix = fmt::format("{}.kept-{}-{}", path, UtcStamp(), n);
            for (int n = 1; n <= keep; ++n) {
                if (!Exists(BackupPath(path, n))) continue;
                fs::rename(BackupPath(path, n), fmt::format("{}.bak{}", prefix, n), ec);
                if (ec) return fmt::format("cannot move {} aside: {}", BackupPath(path, n), ec.message());
            }
            FsyncPath(ParentOf(path), true);
            if (keptAt) *keptAt = prefix;
        }
    }

    Stmt s = Prepare(db, "VACUUM INTO ?1");
    if (!s) return Errmsg(db);
    sqlite3_bind_text(s.get(), 1, tmp.c_str(), int(tmp.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        std::string error = Errmsg(db);
        fs::remove(tmp, ec);
        return error;
    }
    s.reset();
    FsyncPath(tmp, false);
    for (int n = keep - 1; n >= 1; --n) {
        if (!Exists(BackupPath(path, n))) continue;
        fs::rename(BackupPath(path, n), BackupPath(path, n + 1), ec);
        if (ec) return fmt::format("cannot rotate {}: {}", BackupPath(path, n), ec.message());
    }
    fs::rename(tmp, BackupPath(path, 1), ec);
    if (ec) return fmt::format("cannot rename {}: {}", tmp, ec.message());
    FsyncPath(ParentOf(path), true);
    return "";
}

void RemoveSaveFiles(const std::string& path, int backups) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".bak-new", ".restoring", ".restored"})
        fs::remove(path + suffix, ec);
    for (int n = 1; n <= backups; ++n) fs::remove(BackupPath(path, n), ec);
}

}  // namespace eng::save
