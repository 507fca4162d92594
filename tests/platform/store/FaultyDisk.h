#pragma once
// A disk that fails on demand, for the store's tests: an SQLite VFS over the real one, made the
// default VFS while a FaultyDisk lives, so the store under test goes through it unchanged. Writes
// and syncs of the save, of its journal, or of any other file (backups) fail with an I/O error on
// demand, and the disk can be made to fill up after a number of bytes. Faults may be switched from
// the test's thread while the store's writer thread does I/O.

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

namespace store_test {

class FaultyDisk {
public:
    enum Kind { kSave, kJournal, kOther, kKinds };  // the save file, its -wal, anything else
    struct Faults {
        std::atomic<bool> writes{false};  // xWrite and xTruncate fail with SQLITE_IOERR_WRITE
        std::atomic<bool> syncs{false};   // xSync fails with SQLITE_IOERR_FSYNC
    };

    // `save` names the save file; its -wal is its journal.
    explicit FaultyDisk(std::string save) : save_(std::move(save)) {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_.iVersion = real_->iVersion < 3 ? real_->iVersion : 3;
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.mxPathname = real_->mxPathname;
        vfs_.zName = "gatehold-faulty-disk";
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int s) { return Real(v)->xDelete(Real(v), n, s); };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* n, int f, int* r) { return Real(v)->xAccess(Real(v), n, f, r); };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int len, char* out) {
            return Real(v)->xFullPathname(Real(v), n, len, out);
        };
        vfs_.xDlOpen = [](sqlite3_vfs* v, const char* n) { return Real(v)->xDlOpen(Real(v), n); };
        vfs_.xDlError = [](sqlite3_vfs* v, int n, char* msg) { Real(v)->xDlError(Real(v), n, msg); };
        vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* s) { return Real(v)->xDlSym(Real(v), h, s); };
        vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { Real(v)->xDlClose(Real(v), h); };
        vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) { return Real(v)->xRandomness(Real(v), n, out); };
        vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* t) { return Real(v)->xCurrentTime(Real(v), t); };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* msg) { return Real(v)->xGetLastError(Real(v), n, msg); };
        if (vfs_.iVersion >= 2)
            vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) {
                return Real(v)->xCurrentTimeInt64(Real(v), t);
            };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    Faults& operator[](Kind k) { return faults_[k]; }
    // Bytes that may still be written before the disk is full; negative: no limit.
    void SetSpaceLeft(int64_t bytes) { space_ = bytes; }
    // Every fault off.
    void Heal() {
        for (auto& f : faults_) f.writes = f.syncs = false;
        space_ = -1;
    }
    // Calls failed on purpose so far.
    int Injected() const { return injected_; }

private:
    struct File {
        sqlite3_file base;
        FaultyDisk* disk;
        Kind kind;
        sqlite3_file* real;  // the real VFS's file, right after this struct
    };

    static sqlite3_vfs* Real(sqlite3_vfs* v) { return static_cast<FaultyDisk*>(v->pAppData)->real_; }
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static const sqlite3_io_methods* RealIo(sqlite3_file* f) { return Of(f)->real->pMethods; }

    bool Fails(Kind kind, bool sync, int64_t bytes, int& rc) {
        Faults& f = faults_[kind];
        if (sync ? f.syncs.load() : f.writes.load()) {
            rc = sync ? SQLITE_IOERR_FSYNC : SQLITE_IOERR_WRITE;
            ++injected_;
            return true;
        }
        if (!sync && bytes > 0) {
            int64_t left = space_.load();
            while (left >= 0) {
                if (left < bytes) {
                    rc = SQLITE_FULL;
                    ++injected_;
                    return true;
                }
                if (space_.compare_exchange_weak(left, left - bytes)) break;
            }
        }
        return false;
    }

    static int Open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* disk = static_cast<FaultyDisk*>(v->pAppData);
        File* f = Of(file);
        f->base.pMethods = nullptr;
        f->disk = disk;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        std::string n = name ? name : "";
        f->kind = n == disk->save_ ? kSave : n == disk->save_ + "-wal" ? kJournal : kOther;
        int rc = disk->real_->xOpen(disk->real_, name, f->real, flags, outFlags);
        if (rc == SQLITE_OK && f->real->pMethods) f->base.pMethods = &kIo;
        return rc;
    }

    static inline const sqlite3_io_methods kIo = {
        3,
        [](sqlite3_file* f) {
            int rc = RealIo(f)->xClose(Of(f)->real);
            f->pMethods = nullptr;
            return rc;
        },
        [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) { return RealIo(f)->xRead(Of(f)->real, buf, n, at); },
        [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
            int rc;
            if (Of(f)->disk->Fails(Of(f)->kind, false, n, rc)) return rc;
            return RealIo(f)->xWrite(Of(f)->real, buf, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
            int rc;
            if (Of(f)->disk->Fails(Of(f)->kind, false, 0, rc)) return rc;
            return RealIo(f)->xTruncate(Of(f)->real, size);
        },
        [](sqlite3_file* f, int flags) {
            int rc;
            if (Of(f)->disk->Fails(Of(f)->kind, true, 0, rc)) return rc;
            return RealIo(f)->xSync(Of(f)->real, flags);
        },
        [](sqlite3_file* f, sqlite3_int64* size) { return RealIo(f)->xFileSize(Of(f)->real, size); },
        [](sqlite3_file* f, int lock) { return RealIo(f)->xLock(Of(f)->real, lock); },
        [](sqlite3_file* f, int lock) { return RealIo(f)->xUnlock(Of(f)->real, lock); },
        [](sqlite3_file* f, int* out) { return RealIo(f)->xCheckReservedLock(Of(f)->real, out); },
        [](sqlite3_file* f, int op, void* arg) { return RealIo(f)->xFileControl(Of(f)->real, op, arg); },
        [](sqlite3_file* f) { return RealIo(f)->xSectorSize(Of(f)->real); },
        [](sqlite3_file* f) { return RealIo(f)->xDeviceCharacteristics(Of(f)->real); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return RealIo(f)->iVersion >= 2 ? RealIo(f)->xShmMap(Of(f)->real, page, size, extend, out) : SQLITE_IOERR;
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return RealIo(f)->iVersion >= 2 ? RealIo(f)->xShmLock(Of(f)->real, offset, n, flags) : SQLITE_IOERR;
        },
        [](sqlite3_file* f) {
            if (RealIo(f)->iVersion >= 2) RealIo(f)->xShmBarrier(Of(f)->real);
        },
        [](sqlite3_file* f, int del) { return RealIo(f)->iVersion >= 2 ? RealIo(f)->xShmUnmap(Of(f)->real, del) : 0; },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            if (RealIo(f)->iVersion >= 3) return RealIo(f)->xFetch(Of(f)->real, at, n, out);
            *out = nullptr;
            return SQLITE_OK;
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return RealIo(f)->iVersion >= 3 ? RealIo(f)->xUnfetch(Of(f)->real, at, p) : SQLITE_OK;
        },
    };

    std::string save_;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    Faults faults_[kKinds];
    std::atomic<int64_t> space_{-1};
    std::atomic<int> injected_{0};
};

}  // namespace store_test
