#pragma once
// Helpers for the store's tests: a temporary folder, a look at the save file that bypasses the
// store (raw SQLite, so the store's own loader is not trusted), and a child process that works on a
// save and is then killed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/SqliteStore.h"

namespace store_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with its contents afterwards.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "gatehold-store-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Names in the folder that start with `prefix`.
    std::vector<std::string> Matching(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(path_)) {
            std::string n = e.path().filename().string();
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    fs::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The save as SQLite sees it, read without the store. Opening never creates a file.
struct DiskView {
    bool exists = false;
    std::string integrity;  // "ok" when PRAGMA integrity_check passes
    std::map<std::string, eng::StoredValue> rows;

    std::optional<eng::StoredValue> Get(const std::string& key) const {
        auto it = rows.find(key);
        return it == rows.end() ? std::nullopt : std::optional(it->second);
    }
    int32_t Int(const std::string& key, int32_t def = -1) const {
        auto v = Get(key);
        return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : def;
    }
};

inline DiskView ReadDisk(const std::string& path) {
    DiskView view;
    if (!fs::exists(path)) return view;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return view;
    }
    view.exists = true;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            if (!view.integrity.empty()) view.integrity += "; ";
            view.integrity += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
    } else {
        view.integrity = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            int kind = sqlite3_column_int(s, 1);
            if (kind == 0) view.rows[key] = int32_t(sqlite3_column_int64(s, 2));
            if (kind == 1) view.rows[key] = std::bit_cast<float>(uint32_t(sqlite3_column_int64(s, 2)));
            if (kind == 2) {
                auto* p = static_cast<const char*>(sqlite3_column_blob(s, 2));
                view.rows[key] = std::string(p ? p : "", size_t(sqlite3_column_bytes(s, 2)));
            }
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return view;
}

// Runs SQL on a closed save (to damage or doctor it).
inline void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Forks a child that opens the save, runs `body`, waits until the flushed writes are durable and
// then kills itself with SIGKILL: what is on disk afterwards is what a killed game leaves.
inline void RunThenKill(const std::string& path, const std::function<void(eng::SqliteStore&)>& body) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        try {
            eng::Log::SetStderrEcho(false);
            eng::SqliteStore store(path);
            body(store);
            store.WaitDurable();
            raise(SIGKILL);  // with the store still open: no Close
        } catch (...) {
        }
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed before its kill";
}

}  // namespace store_test
