#pragma once
// The saved store: the game's progress in an SQLite file, with reads at memory speed and writes
// that cost the main thread next to nothing.
//
// How it works:
//  - every value lives in memory; reads never touch SQLite, writes change memory and are logged
//    in order (the journal);
//  - Flush() only marks the journal so far as flushed; EndFrame() hands the flushed part to a
//    writer thread, which commits it in one transaction (WAL, synchronous=NORMAL, repeated keys
//    written once). Checkpoints happen inside those commits, so on the writer thread too, which
//    runs below the main thread's priority so that waking it never takes the main thread's place;
//  - a flushed write is durable once its frame's transaction has committed (shortly after the
//    frame, or when Sync() returns): a killed program then leaves a save that opens and holds it.
//    Writes never flushed are lost by a kill and written by Close();
//  - an atomic group (BeginAtomic/EndAtomic) is never split across transactions: a Flush inside
//    it is held until the outermost group ends;
//  - on open the file gets a quick check; a damaged or emptied file, or one that is not a save, is
//    renamed aside (path.corrupt-<UTC stamp>, never deleted) and the newest good backup
//    (path.bak1..N) is restored, else a fresh save starts; a missing save beside its backups is
//    restored too. A kill at any moment of a restore is finished or redone by the next start.
//    Backups are made on the writer thread after opening a good save and at Close(); backups that
//    hold more progress (rows written over the save's life) than the save are renamed aside
//    (path.kept-<stamp>.bakN) instead of being rotated out;
//  - a write the disk refuses stays in memory and is tried again (with the next hand-over, at least
//    every `retrySeconds`, and at Close); Sync() then returns false;
//  - the player is told what matters (a restore, a failed write, writes lost at Close) through
//    TakeNotices(); Health() sums it up; the log has the details.
// A location that cannot be used at all (no permission, read-only file, a device, the save open in
// another copy of the game, a good backup that cannot be copied into place) throws SaveStoreError,
// naming the path and the reason: the program decides whether to stop or to play without saving.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/store/MemoryStore.h"

namespace eng {

class SaveStoreError : public std::runtime_error {
public:
    SaveStoreError(std::string path, std::string reason);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_, reason_;
};

class SqliteStore final : public KeyValueStore {
public:
    struct Options {
        int backups = 3;          // rolling copies path.bak1 (newest) .. path.bakN; 0 makes none
        bool throwAway = false;   // Close() removes the save's files and, if then empty, its folder
        double retrySeconds = 1;  // writes the disk refused are tried again this often (EndFrame)
    };
    // How the save was found when opened.
    enum class Opening {
        Created,   // no file: a new save
        Opened,    // a good save
        Restored,  // the save was damaged and moved aside; a backup took its place
        Replaced,  // the save was damaged and moved aside; no good backup, a new save
    };
    struct OpenReport {
        Opening opening = Opening::Created;
        std::string movedAside;    // where the damaged file went
        std::string restoredFrom;  // the backup that was restored
        std::string reason;        // why the file was judged damaged
    };
    // One transaction of the writer thread.
    struct CommitInfo {
        uint64_t throughBatch = 0;  // every batch handed over up to this one is now on disk (if ok)
        size_t rows = 0;            // rows written or deleted (repeated keys count once)
        double seconds = 0;         // time of the transaction, checkpoint included
        bool ok = false;
    };

    // Opens or creates the save at `path` (see above). Throws SaveStoreError.
    explicit SqliteStore(std::string path);
    SqliteStore(std::string path, Options options);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t def = 0) const override;
    float GetFloat(std::string_view key, float def = 0) const override;
    std::string GetString(std::string_view key, std::string_view def = "") const override;
    void GetStringInto(std::string_view key, std::string_view def, std::string& out) const override;
    bool HasKey(std::string_view key) const override { return Present(key) != nullptr; }
    std::optional<StoredValue> Find(std::string_view key) const override;
    std::vector<std::string> Keys() const override;

    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;

    void Flush() override;
    void EndFrame() override;
    bool Sync() override { return WaitDurable(); }
    // Writes everything (an unfinished atomic group excepted: it is dropped, with a warning),
    // checkpoints, backs up and closes. Later writes stay in memory only. Idempotent.
    void Close() override;
    void BeginAtomic() override;
    void EndAtomic() override;
    SaveHealth Health() const override;
    // The opening's notice (a restored or replaced save), then the writer's: a failed write, writing
    // again, a failed checkpoint or backup, and at Close the writes that could not be saved.
    std::vector<std::string> TakeNotices() override;

    // Hands over the flushed writes and waits until they are on disk. False if the writer's
    // attempt failed: the writes are kept and tried again with the next hand-over.
    bool WaitDurable();
    // Asks the writer thread for a backup now (a safe moment of the game's choosing).
    void RequestBackup();

    const std::string& Path() const { return path_; }
    const OpenReport& Report() const { return report_; }
    bool IsClosed() const { return closed_; }
    // Batches handed to the writer so far (one per frame that flushed); numbers CommitInfo's.
    uint64_t BatchesHandedOver() const { return handed_; }
    // Called on the writer thread after every transaction (tests, benchmarks). Set it before the
    // first write; it must not call back into the store.
    void SetCommitObserver(std::function<void(const CommitInfo&)> observer);
    // The writer's last failure, empty when its last attempt succeeded.
    std::string LastError() const;

    // A write waiting for the disk: a value, or a deletion when empty.
    struct PendingWrite {
        const std::string* key;  // the table's own copy of the key (see table_)
        std::optional<StoredValue> value;
    };

private:
    struct Writer;
    struct Slot {
        StoredValue value;
        bool present = false;
    };
    using Table = std::unordered_map<std::string, Slot, StoreKeyHash, std::equal_to<>>;

    const StoredValue* Present(std::string_view key) const;
    Table::value_type& Intern(std::string_view key);
    void Record(const std::string& key, std::optional<StoredValue> value);
    void HandOver(size_t count);
    void DrainMessages();

    std::string path_;
    Options options_;
    OpenReport report_;
    // Every key ever seen, with its value or marked absent. Entries are never erased while the
    // store lives, so the journal and the writer thread refer to keys by the table's copy: a write
    // allocates nothing for its key, and the writer reads those (immutable) strings while the main
    // thread adds other entries, which moves no entry.
    Table table_;
    std::vector<PendingWrite> journal_;  // writes not yet handed over, in order
    size_t flushed_ = 0;                 // the first `flushed_` of them are flushed
    size_t groupStart_ = 0;              // where the outermost open atomic group began
    int atomicDepth_ = 0;
    bool flushHeld_ = false;  // a Flush came inside an atomic group
    bool closed_ = false;
    bool warnedClosedWrite_ = false;
    bool restoreForgotten_ = false;
    uint64_t handed_ = 0;
    std::string openNotice_;
    std::vector<std::string> notices_;  // not yet taken
    std::chrono::steady_clock::time_point lastRetry_{};
    std::unique_ptr<Writer> writer_;
};

}  // namespace eng
