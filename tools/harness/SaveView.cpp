/*
 * Looks at a save through SQLite and hands back what it finds as data, with failures written as
 * text for the caller to judge. A read goes through fixed stages: the file exists, opens, passes
 * the integrity check, then its rows are decoded by kind. A failure in an early stage returns at
 * once with no rows, while one during decoding can leave some rows beside the problem, so look at
 * the problem before trusting the rows. Backups go through the same reader; files moved aside are
 * found by name alone.
 */
#include "harness/SaveView.h"

#include <sqlite3.h>

#include <bit>
#include <filesystem>

#include <fmt/format.h>

namespace harness {
namespace fs = std::filesystem;

std::string Show(const Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return fmt::format("{}f", *f);
    return "\"" + std::get<std::string>(v) + "\"";
}

std::optional<Value> SaveView::Get(const std::string& key) const {
    auto it = rows.find(key);
    if (it == rows.end()) return std::nullopt;
    return it->second;
}

int32_t SaveView::Int(const std::string& key, int32_t def) const {
    auto v = Get(key);
    // A float or text under the key is not converted; it gives `def`, just as an absent key does.
    return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : def;
}

SaveView ReadSave(const std::string& path) {
    SaveView view;
    std::error_code ec;
    if (!fs::exists(path, ec)) return view;
    view.exists = true;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        view.problem = fmt::format("cannot open: {}", db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite can hand out a handle even when opening fails, so it is closed here too; closing
        // null does nothing.
        sqlite3_close(db);
        return view;
    }
    sqlite3_stmt* s = nullptr;
    std::string integrity;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (!integrity.empty()) integrity += "; ";
            integrity += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        // A sound file yields the single row "ok". An error while stepping is appended, so "ok"
        // followed by a failure no longer equals "ok" below.
        if (rc != SQLITE_DONE) integrity += std::string(integrity.empty() ? "" : "; ") + sqlite3_errmsg(db);
    } else {
        integrity = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    if (integrity != "ok") {
        view.problem = "integrity check: " + integrity;
        sqlite3_close(db);
        return view;
    }
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &s, nullptr) != SQLITE_OK) {
        view.problem = fmt::format("cannot read the table kv(key, kind, value): {}", sqlite3_errmsg(db));
        sqlite3_close(db);
        return view;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(s, 0);
        std::string key(k ? reinterpret_cast<const char*>(k) : "");
        switch (sqlite3_column_int(s, 1)) {
            case 0:
                view.rows[key] = int32_t(sqlite3_column_int64(s, 2));
                break;
            case 1:
                // The integer's low 32 bits are the float's bit pattern, not its number:
                // 1075838976 (0x40200000) becomes 2.5f.
                view.rows[key] = std::bit_cast<float>(uint32_t(sqlite3_column_int64(s, 2)));
                break;
            case 2: {
                auto* p = static_cast<const char*>(sqlite3_column_blob(s, 2));
                // SQLite returns a null pointer for an empty blob; taking the length from the
                // column keeps zero bytes inside the text.
                view.rows[key] = std::string(p ? p : "", size_t(sqlite3_column_bytes(s, 2)));
                break;
            }
            default:
                view.problem = fmt::format("row '{}' has kind {}", key, sqlite3_column_int(s, 1));
        }
    }
    // An unknown kind noted in the loop is kept rather than overwritten by a later read error.
    if (rc != SQLITE_DONE && view.problem.empty()) view.problem = fmt::format("reading rows: {}", sqlite3_errmsg(db));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return view;
}

std::vector<std::string> MovedAside(const std::string& savePath) {
    std::vector<std::string> out;
    fs::path p(savePath);
    std::error_code ec;
    const std::string base = p.filename().string();
    for (auto& e : fs::directory_iterator(p.parent_path(), ec)) {
        std::string n = e.path().filename().string();
        for (const char* tag : {".corrupt", ".foreign", ".newer", ".orphan"})
            if (n.rfind(base + tag, 0) == 0) out.push_back(n);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> CheckBackups(const std::string& savePath) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int n = 1; n <= 9; ++n) {
        std::string bak = fmt::format("{}.bak{}", savePath, n);
        std::error_code ec;
        // A gap in the numbering does not end the search.
        if (!fs::exists(bak, ec)) continue;
        SaveView v = ReadSave(bak);
        out.emplace_back(bak, v.problem);
    }
    return out;
}

}  // namespace harness
