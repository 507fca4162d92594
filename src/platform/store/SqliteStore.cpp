#include "platform/store/SqliteStore.h"

#include <fmt/format.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/log/Log.h"
#include "platform/store/SaveFile.h"

namespace eng {

SaveStoreError::SaveStoreError(std::string path, std::string reason)
    : std::runtime_error(fmt::format("save {}: {}", path, reason)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

// The writer thread and everything it shares with the main thread. The main thread touches the
// connection only before the thread starts and after it has ended.
struct SqliteStore::Writer {
    using Batch = std::vector<PendingWrite>;
    // Emptied batches kept for the journal, and the room each is given at the start: a game that
    // writes a few values a frame reuses them and takes nothing from the heap.
    static constexpr size_t kSpareBatches = 8;
    static constexpr size_t kBatchRoom = 64;

    std::string path;
    int backups = 0;
    save::Db db;
    save::Stmt begin, commit, rollback, upsert, erase, progress;

    std::mutex m;
    std::condition_variable wake;  // main -> writer: work to do
    std::condition_variable done;  // writer -> main: an attempt finished
    // Guarded by m.
    std::vector<Batch> queue;    // handed over, oldest first
    std::vector<Batch> spares;   // emptied batches, handed back so their capacity is reused
    uint64_t handed = 0;         // batches handed over
    uint64_t committed = 0;      // batches on disk
    uint64_t failedThrough = 0;  // the last failed attempt held the batches up to this one
    uint64_t attempts = 0;       // attempts finished, failed or not
    uint64_t failures = 0;       // failed attempts and checkpoints
    size_t unsaved = 0;          // rows kept for the next attempt
    bool retryWanted = false, backupWanted = false, stop = false;
    std::string lastError;
    std::vector<std::pair<LogLevel, std::string>> messages;  // for the main thread's log
    std::vector<std::string> notices;                        // for the player
    std::function<void(const CommitInfo&)> observer;
    std::atomic<bool> hasMessages{false};
    std::atomic<bool> retryPending{false};  // rows wait for another attempt

    // Writer thread only (and the main thread once the writer has ended).
    Batch retry;  // rows of a failed attempt, written first next time
    bool changedSinceBackup = false;
    int failStreak = 0;
    std::string checkpointError;     // of the checkpoint run by the last commit, empty if none failed
    bool checkpointFailing = false;  // told already; until a checkpoint succeeds
    std::vector<PendingWrite*> rows;
    // Keys seen in one write-out, an open-addressed table of their addresses (keys are interned: one
    // address per key); it keeps its room from one write-out to the next.
    std::vector<const std::string*> seen;
    bool FirstSighting(const std::string* key);
    std::vector<Batch> takenBatches;  // the queue taken over; swapped with it, so both keep their room

    std::thread thread;

    void Run();
    // SQLite's hook after each commit: checkpoints once the journal holds `kCheckpointPages`, as
    // SQLite's own would, but keeps the result, which SQLite's own drops.
    static int OnCommitted(void* self, sqlite3* db, const char* name, int pages);
    CommitInfo WriteOut(std::vector<Batch>& taken, uint64_t through);
    bool Commit(std::string& error);
    void Note(LogLevel level, std::string text) {  // with m held
        messages.emplace_back(level, std::move(text));
        hasMessages = true;
    }
    void Tell(std::string text) {  // with m held
        notices.push_back(std::move(text));
        hasMessages = true;
    }
    // A checkpoint failed (with m held): counted, and said once until one succeeds. Nothing is
    // lost: the journal keeps the writes and the next start reads it.
    void CheckpointFailed(const std::string& error) {
        ++failures;
        lastError = error;
        if (!checkpointFailing) {
            Note(LogLevel::Error,
                 fmt::format("store: cannot checkpoint {}: {}; its writes stay in the journal beside it", path, error));
            Tell(fmt::format("The save could not be finished ({}); its last writes wait in its journal file.", error));
        }
        checkpointFailing = true;
    }
};

namespace {

bool Bind(sqlite3_stmt* s, const SqliteStore::PendingWrite& w) {
    int rc = sqlite3_bind_text(s, 1, w.key->data(), int(w.key->size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) return false;
    if (auto* i = std::get_if<int32_t>(&*w.value)) {
        return sqlite3_bind_int(s, 2, int(save::ValueKind::Int)) == SQLITE_OK &&
               sqlite3_bind_int(s, 3, *i) == SQLITE_OK;
    }
    if (auto* f = std::get_if<float>(&*w.value)) {
        return sqlite3_bind_int(s, 2, int(save::ValueKind::Float)) == SQLITE_OK &&
               sqlite3_bind_int64(s, 3, std::bit_cast<uint32_t>(*f)) == SQLITE_OK;
    }
    auto& text = std::get<std::string>(*w.value);
    return sqlite3_bind_int(s, 2, int(save::ValueKind::Text)) == SQLITE_OK &&
           sqlite3_bind_blob(s, 3, text.data(), int(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

// One row of the table as a value; empty when the row is not one this format writes.
std::optional<StoredValue> Decode(sqlite3_stmt* s) {
    int kind = sqlite3_column_int(s, 1);
    int type = sqlite3_column_type(s, 2);
    if (kind == int(save::ValueKind::Int) && type == SQLITE_INTEGER) {
        int64_t v = sqlite3_column_int64(s, 2);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
        return StoredValue(int32_t(v));
    }
    if (kind == int(save::ValueKind::Float) && type == SQLITE_INTEGER) {
        int64_t v = sqlite3_column_int64(s, 2);
        if (v < 0 || v > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        return StoredValue(std::bit_cast<float>(uint32_t(v)));
    }
    if (kind == int(save::ValueKind::Text) && (type == SQLITE_BLOB || type == SQLITE_TEXT)) {
        auto* p = static_cast<const char*>(sqlite3_column_blob(s, 2));
        int n = sqlite3_column_bytes(s, 2);
        return StoredValue(std::string(p ? p : "", p ? size_t(n) : 0));
    }
    return std::nullopt;
}

}  // namespace

bool SqliteStore::Writer::Commit(std::string& error) {
    auto fail = [&] {
        error = sqlite3_errmsg(db.get());
        if (!sqlite3_get_autocommit(db.get())) {
            sqlite3_step(rollback.get());
            sqlite3_reset(rollback.get());
        }
        return false;
    };
    int rc = sqlite3_step(begin.get());
    sqlite3_reset(begin.get());
    if (rc != SQLITE_DONE) return fail();
    for (PendingWrite* w : rows) {
        sqlite3_stmt* s = w->value ? upsert.get() : erase.get();
        bool bound = w->value
                         ? Bind(s, *w)
                         : sqlite3_bind_text(s, 1, w->key->data(), int(w->key->size()), SQLITE_STATIC) == SQLITE_OK;
        rc = bound ? sqlite3_step(s) : SQLITE_MISUSE;
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) return fail();
    }
    rc = sqlite3_bind_int64(progress.get(), 1, int64_t(rows.size()));
    if (rc == SQLITE_OK) rc = sqlite3_step(progress.get());
    sqlite3_reset(progress.get());
    if (rc != SQLITE_DONE) return fail();
    rc = sqlite3_step(commit.get());
    sqlite3_reset(commit.get());
    if (rc != SQLITE_DONE) return fail();
    return true;
}

SqliteStore::CommitInfo SqliteStore::Writer::WriteOut(std::vector<Batch>& taken, uint64_t through) {
    auto start = std::chrono::steady_clock::now();
    // Only the newest write of each key matters: walk from newest to oldest, keep the first seen.
    rows.clear();
    seen.clear();
    size_t total = retry.size();
    for (auto& b : taken) total += b.size();
    if (seen.size() < total * 2) seen.resize(std::bit_ceil(total * 2));
    std::fill(seen.begin(), seen.end(), nullptr);
    auto collect = [&](Batch& b) {
        for (auto it = b.rbegin(); it != b.rend(); ++it)
            if (FirstSighting(it->key)) rows.push_back(&*it);
    };
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) collect(*it);
    collect(retry);

    std::string error;
    bool ok = Commit(error);
    CommitInfo info{through, rows.size(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ok};
    if (ok) {
        retry.clear();
        if (!rows.empty()) changedSinceBackup = true;
    } else {
        Batch kept;
        kept.reserve(rows.size());
        for (PendingWrite* w : rows) kept.push_back(std::move(*w));
        retry.swap(kept);
    }
    rows.clear();
    for (auto& b : taken) b.clear();  // the writes' memory is freed here, off the main thread

    std::lock_guard lk(m);
    ++attempts;
    unsaved = retry.size();
    retryPending = !retry.empty();
    if (ok) {
        committed = through;
        lastError.clear();
        if (failStreak > 0) {
            Note(LogLevel::Info, fmt::format("store: writing {} again after {} failed attempts", path, failStreak));
            Tell(fmt::format("The save is written again ({} failed attempts before).", failStreak));
        }
        failStreak = 0;
    } else {
        failedThrough = through;
        lastError = error;
        ++failures;
        if (failStreak++ == 0) {
            Note(LogLevel::Error, fmt::format("store: cannot write {} ({}); {} writes kept in memory, trying again",
                                              path, error, retry.size()));
            Tell(fmt::format("A write to the save failed ({}); the game goes on and tries again.", error));
        }
    }
    if (!checkpointError.empty()) {  // the commit stands; the disk is in trouble all the same
        CheckpointFailed(checkpointError);
        checkpointError.clear();
    }
    for (auto& b : taken)
        if (spares.size() < kSpareBatches) spares.push_back(std::move(b));
    return info;
}

bool SqliteStore::Writer::FirstSighting(const std::string* key) {
    if (seen.empty()) return true;
    const size_t mask = seen.size() - 1;
    for (size_t i = std::hash<const std::string*>{}(key) * 0x9e3779b97f4a7c15ull & mask;; i = (i + 1) & mask) {
        if (seen[i] == key) return false;
        if (!seen[i]) {
            seen[i] = key;
            return true;
        }
    }
}

int SqliteStore::Writer::OnCommitted(void* self, sqlite3* db, const char*, int pages) {
    constexpr int kCheckpointPages = 1000;  // SQLite's default
    if (pages < kCheckpointPages) return SQLITE_OK;
    auto& w = *static_cast<Writer*>(self);
    int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK)
        w.checkpointFailing = false;
    else if (rc != SQLITE_BUSY)
        w.checkpointError = sqlite3_errmsg(db);
    return SQLITE_OK;  // an error here would make the commit, which stands, look failed
}

void SqliteStore::Writer::Run() {
    // Below the main thread: waking the writer at the end of a frame must not hand it the main
    // thread's processor. Measured: hand-overs of up to 2 to 4 ms at normal priority, some still
    // near 1 ms at nice +5, at most tens of microseconds as an idle-class thread. An idle-class
    // thread still gets a small share of a busy processor, and all of an idle one.
    sched_param idle{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle) != 0) {
        errno = 0;
        int nice = getpriority(PRIO_PROCESS, 0);
        if (errno == 0) setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), std::min(nice + 5, 19));
    }
    std::unique_lock lk(m);
    for (;;) {
        wake.wait(lk, [&] { return stop || !queue.empty() || backupWanted || (retryWanted && !retry.empty()); });
        std::vector<Batch>& taken = takenBatches;
        taken.clear();
        taken.swap(queue);
        uint64_t through = handed;
        bool stopping = stop;
        bool attempt = !taken.empty() || (!retry.empty() && (retryWanted || stopping));
        bool backup = backupWanted;
        retryWanted = backupWanted = false;
        auto observe = observer;
        lk.unlock();

        if (attempt) {
            CommitInfo info = WriteOut(taken, through);
            if (observe) observe(info);
        }
        // At the end the journal goes into the save first, so the last backup is no newer than it.
        std::string closeError;
        bool closeCheckpointFailed = false;
        if (stopping) {
            closeCheckpointFailed = !save::Exec(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)", &closeError);
            backup = backup || (changedSinceBackup && backups > 0);
        }
        std::string backupError, keptAt;
        if (backup && retry.empty()) {
            backupError = save::MakeBackup(db.get(), path, backups, &keptAt);
            if (backupError.empty()) changedSinceBackup = false;
        }

        taken.clear();  // frees the batches' buffers before taking the lock again
        lk.lock();
        if (closeCheckpointFailed) CheckpointFailed(closeError.empty() ? "unknown error" : closeError);
        if (!keptAt.empty()) {
            Note(LogLevel::Warning,
                 fmt::format("store: {} holds less progress than its backups; they are kept as {}.bak1..{}", path,
                             keptAt, backups));
            Tell(
                fmt::format("The save holds less progress than its backups; they are kept as {}.bak1 and on.", keptAt));
        }
        if (!backupError.empty()) {
            Note(LogLevel::Warning, fmt::format("store: backup of {} failed: {}", path, backupError));
            Tell(fmt::format("The save's backup failed ({}); the older backups are kept.", backupError));
        }
        done.notify_all();
        if (stopping) return;  // Close hands over its last batch before asking to stop
    }
}

namespace {

const char* OpeningName(SqliteStore::Opening o) {
    switch (o) {
        case SqliteStore::Opening::Created:
            return "created";
        case SqliteStore::Opening::Opened:
            return "opened";
        case SqliteStore::Opening::Restored:
            return "restored";
        case SqliteStore::Opening::Replaced:
            return "replaced";
    }
    return "?";
}

// What the player is told about the opening; empty when there is nothing to tell.
std::string OpeningNotice(const std::string& path, const SqliteStore::OpenReport& r) {
    std::string kept = r.movedAside.empty() ? "" : fmt::format(", kept at {}", r.movedAside);
    switch (r.opening) {
        case SqliteStore::Opening::Restored:
            return fmt::format("The save was restored from its backup {} ({}{}).", r.restoredFrom, r.reason, kept);
        case SqliteStore::Opening::Replaced:
            return fmt::format("The save {} could not be used and no backup could ({}{}); a new game starts.", path,
                               r.reason, kept);
        default:
            return "";
    }
}

}  // namespace

SqliteStore::SqliteStore(std::string path) : SqliteStore(std::move(path), Options{}) {}

SqliteStore::SqliteStore(std::string path, Options options) : path_(std::move(path)), options_(options) {
    save::OpenedSave opened = save::OpenSave(path_, options_.backups);
    report_ = opened.report;
    for (auto& [warning, text] : opened.notes) warning ? Log::Warning(text) : Log::Info(text);
    openNotice_ = OpeningNotice(path_, report_);
    if (!openNotice_.empty()) notices_.push_back(openNotice_);
    sqlite3* db = opened.db.get();

    {
        save::Stmt all = save::Prepare(db, "SELECT key, kind, value FROM kv");
        if (!all) throw SaveStoreError(path_, fmt::format("cannot read the save: {}", sqlite3_errmsg(db)));
        int rc;
        std::vector<std::string> bad;
        while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
            auto* k = static_cast<const char*>(sqlite3_column_blob(all.get(), 0));
            std::string key(k ? k : "", k ? size_t(sqlite3_column_bytes(all.get(), 0)) : 0);
            auto value = Decode(all.get());
            if (!value) bad.push_back(key);  // kept as an absent key, so a later write or delete reaches its row
            table_.emplace(std::move(key), value ? Slot{std::move(*value), true} : Slot{});
        }
        if (rc != SQLITE_DONE) throw SaveStoreError(path_, fmt::format("cannot read the save: {}", sqlite3_errmsg(db)));
        if (!bad.empty())
            Log::Warning(
                fmt::format("store: {} rows of {} hold no value this game reads (first: '{}'); they read as absent",
                            bad.size(), path_, bad.front()));
    }

    writer_ = std::make_unique<Writer>();
    Writer& w = *writer_;
    w.spares.resize(Writer::kSpareBatches / 2);
    for (auto& b : w.spares) b.reserve(Writer::kBatchRoom);
    w.spares.reserve(Writer::kSpareBatches);
    w.queue.reserve(Writer::kSpareBatches);
    w.takenBatches.reserve(Writer::kSpareBatches);
    w.path = path_;
    w.backups = options_.backups;
    w.begin = save::Prepare(db, "BEGIN IMMEDIATE", SQLITE_PREPARE_PERSISTENT);
    w.commit = save::Prepare(db, "COMMIT", SQLITE_PREPARE_PERSISTENT);
    w.rollback = save::Prepare(db, "ROLLBACK", SQLITE_PREPARE_PERSISTENT);
    w.upsert = save::Prepare(db,
                             "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
                             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                             SQLITE_PREPARE_PERSISTENT);
    w.erase = save::Prepare(db, "DELETE FROM kv WHERE key = ?1", SQLITE_PREPARE_PERSISTENT);
    w.progress = save::Prepare(db, "UPDATE progress SET written = written + ?1", SQLITE_PREPARE_PERSISTENT);
    if (!w.begin || !w.commit || !w.rollback || !w.upsert || !w.erase || !w.progress)
        throw SaveStoreError(path_, fmt::format("cannot prepare the save's statements: {}", sqlite3_errmsg(db)));
    w.db = std::move(opened.db);
    sqlite3_wal_hook(w.db.get(), &Writer::OnCommitted, &w);
    w.backupWanted = opened.backupDue && options_.backups > 0;
    w.thread = std::thread([&w] { w.Run(); });
}

SqliteStore::~SqliteStore() { Close(); }

const StoredValue* SqliteStore::Present(std::string_view key) const {
    auto it = table_.find(key);
    return it != table_.end() && it->second.present ? &it->second.value : nullptr;
}

int32_t SqliteStore::GetInt(std::string_view key, int32_t def) const {
    auto* v = Present(key);
    auto* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : def;
}

float SqliteStore::GetFloat(std::string_view key, float def) const {
    auto* v = Present(key);
    auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

std::string SqliteStore::GetString(std::string_view key, std::string_view def) const {
    auto* v = Present(key);
    auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(def);
}

void SqliteStore::GetStringInto(std::string_view key, std::string_view def, std::string& out) const {
    auto* v = Present(key);
    auto* s = v ? std::get_if<std::string>(v) : nullptr;
    out.assign(s ? std::string_view(*s) : def);
}

std::optional<StoredValue> SqliteStore::Find(std::string_view key) const {
    auto* v = Present(key);
    return v ? std::optional(*v) : std::nullopt;
}

std::vector<std::string> SqliteStore::Keys() const {
    std::vector<std::string> out;
    for (auto& [k, slot] : table_)
        if (slot.present) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

SqliteStore::Table::value_type& SqliteStore::Intern(std::string_view key) {
    auto it = table_.find(key);
    if (it == table_.end()) it = table_.emplace(std::string(key), Slot{}).first;
    return *it;
}

void SqliteStore::Record(const std::string& key, std::optional<StoredValue> value) {
    if (closed_) {
        if (!warnedClosedWrite_)
            Log::Warning(fmt::format("store: {} is closed; '{}' is kept in memory only", path_, key));
        warnedClosedWrite_ = true;
        return;
    }
    if (journal_.capacity() == 0 && writer_) {
        // The last batch went to the writer: an emptied one comes back, or a new one with room.
        {
            std::lock_guard lk(writer_->m);
            if (!writer_->spares.empty()) {
                journal_.swap(writer_->spares.back());
                writer_->spares.pop_back();
            }
        }
        if (journal_.capacity() == 0) journal_.reserve(Writer::kBatchRoom);
    }
    journal_.push_back({&key, std::move(value)});
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
    auto& [k, slot] = Intern(key);
    slot = {value, true};
    Record(k, StoredValue(value));
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    auto& [k, slot] = Intern(key);
    slot = {value, true};
    Record(k, StoredValue(value));
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    auto& [k, slot] = Intern(key);
    if (auto* s = std::get_if<std::string>(&slot.value))
        s->assign(value);  // reuses the text's buffer
    else
        slot.value = std::string(value);
    slot.present = true;
    Record(k, slot.value);
}

void SqliteStore::DeleteKey(std::string_view key) {
    auto it = table_.find(key);
    if (it == table_.end()) return;  // never seen: not on disk either
    it->second.present = false;
    Record(it->first, std::nullopt);
}

void SqliteStore::Flush() {
    if (atomicDepth_ > 0)
        flushHeld_ = true;
    else
        flushed_ = journal_.size();
}

void SqliteStore::BeginAtomic() {
    if (atomicDepth_++ == 0) groupStart_ = journal_.size();
}

void SqliteStore::EndAtomic() {
    if (atomicDepth_ == 0) {
        Log::Warning("store: EndAtomic without BeginAtomic");
        return;
    }
    if (--atomicDepth_ == 0 && flushHeld_) {
        flushHeld_ = false;
        flushed_ = journal_.size();
    }
}

void SqliteStore::HandOver(size_t count) {
    if (count == 0 || !writer_) return;
    std::vector<PendingWrite> batch;
    if (count == journal_.size()) {
        batch.swap(journal_);
    } else {  // an atomic group is still open after the flushed part
        batch.assign(std::make_move_iterator(journal_.begin()), std::make_move_iterator(journal_.begin() + count));
        journal_.erase(journal_.begin(), journal_.begin() + ptrdiff_t(count));
    }
    flushed_ -= count;
    if (atomicDepth_ > 0) groupStart_ -= count;
    Writer& w = *writer_;
    {
        std::lock_guard lk(w.m);
        w.queue.push_back(std::move(batch));
        w.handed = ++handed_;
        if (journal_.capacity() == 0 && !w.spares.empty()) {
            journal_.swap(w.spares.back());
            w.spares.pop_back();
        }
    }
    w.wake.notify_one();
}

void SqliteStore::DrainMessages() {
    if (!writer_ || !writer_->hasMessages) return;
    std::vector<std::pair<LogLevel, std::string>> lines;
    std::vector<std::string> told;
    {
        std::lock_guard lk(writer_->m);
        lines.swap(writer_->messages);
        told.swap(writer_->notices);
        writer_->hasMessages = false;
    }
    for (auto& [level, text] : lines) Log::Write(level, text);
    for (auto& t : told) notices_.push_back(std::move(t));
}

void SqliteStore::EndFrame() {
    if (closed_) return;
    HandOver(flushed_);
    if (writer_->retryPending.load(std::memory_order_relaxed)) {
        // Writes the disk refused are tried again now and then, even when the game writes nothing.
        auto now = std::chrono::steady_clock::now();
        if (now - lastRetry_ >= std::chrono::duration<double>(options_.retrySeconds)) {
            lastRetry_ = now;
            {
                std::lock_guard lk(writer_->m);
                writer_->retryWanted = true;
            }
            writer_->wake.notify_one();
        }
    }
    DrainMessages();
}

bool SqliteStore::WaitDurable() {
    if (closed_) return writer_ && writer_->retry.empty();
    HandOver(flushed_);
    Writer& w = *writer_;
    bool ok;
    {
        std::unique_lock lk(w.m);
        uint64_t target = w.handed;
        uint64_t before = w.attempts;
        if (w.committed < target) {
            // Waits for an attempt made after this call: an earlier failure says nothing of now.
            w.retryWanted = true;
            w.wake.notify_one();
            w.done.wait(lk,
                        [&] { return w.committed >= target || (w.failedThrough >= target && w.attempts > before); });
        }
        ok = w.committed >= target;
    }
    DrainMessages();
    return ok;
}

SaveHealth SqliteStore::Health() const {
    SaveHealth h;
    h.opening = OpeningName(report_.opening);
    h.openNotice = openNotice_;
    if (!writer_) return h;
    std::lock_guard lk(writer_->m);
    h.failedWrites = writer_->failures;
    h.unsaved = closed_ ? writer_->retry.size() : writer_->unsaved;
    h.lastError = writer_->lastError;
    return h;
}

std::vector<std::string> SqliteStore::TakeNotices() {
    DrainMessages();
    if (report_.opening == Opening::Restored && !restoreForgotten_) {
        save::ForgetRestore(path_);  // told now: the next start need not say it again
        restoreForgotten_ = true;
    }
    return std::exchange(notices_, {});
}

void SqliteStore::RequestBackup() {
    if (closed_ || options_.backups <= 0) return;
    {
        std::lock_guard lk(writer_->m);
        writer_->backupWanted = true;
    }
    writer_->wake.notify_one();
}

void SqliteStore::Close() {
    if (closed_ || !writer_) return;
    if (atomicDepth_ > 0) {
        Log::Warning(fmt::format("store: closing {} inside an unfinished group of writes; its {} writes are dropped",
                                 path_, journal_.size() - groupStart_));
        journal_.resize(groupStart_);
        atomicDepth_ = 0;
        flushHeld_ = false;
    }
    HandOver(journal_.size());  // the platform saves everything on a normal exit
    Writer& w = *writer_;
    {
        std::lock_guard lk(w.m);
        w.stop = true;
    }
    w.wake.notify_one();
    w.thread.join();
    closed_ = true;
    DrainMessages();
    if (!w.retry.empty()) {
        Log::Error(fmt::format("store: {} writes could not be saved to {}: {}", w.retry.size(), path_, w.lastError));
        notices_.push_back(fmt::format("{} writes could not be saved to {}: {}", w.retry.size(), path_, w.lastError));
    }
    if (report_.opening == Opening::Restored && !restoreForgotten_) {
        save::ForgetRestore(path_);
        restoreForgotten_ = true;
    }
    w.begin.reset();
    w.commit.reset();
    w.rollback.reset();
    w.upsert.reset();
    w.erase.reset();
    w.progress.reset();
    w.db.reset();
    if (options_.throwAway) {
        save::RemoveSaveFiles(path_, options_.backups);
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(path_).parent_path(), ec);  // only if empty
    }
}

void SqliteStore::SetCommitObserver(std::function<void(const CommitInfo&)> observer) {
    if (!writer_) return;
    std::lock_guard lk(writer_->m);
    writer_->observer = std::move(observer);
}

std::string SqliteStore::LastError() const {
    if (!writer_) return "";
    std::lock_guard lk(writer_->m);
    return writer_->lastError;
}

}  // namespace eng
