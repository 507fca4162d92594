// Opening the save: a damaged file, or one that is not a save, is moved aside untouched and the
// newest good backup takes its place (else a new save starts), with the log saying so; backups roll;
// a location that cannot be used is a clear error.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "StoreTestSupport.h"
#include "platform/store/SaveFile.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SqliteStore.h"

using namespace eng;
using store_test::ReadBytes;
using store_test::ReadDisk;
using store_test::TempDir;
using store_test::WriteBytes;
using Opening = SqliteStore::Opening;

namespace {

class SaveRepair : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.File("save.db");

    // One run of the game that writes `coins` and quits normally.
    void Run(int32_t coins, int keys = 0) {
        SqliteStore s(path);
        s.SetInt("CurrentCoin", coins);
        for (int i = 0; i < keys; ++i) s.SetString("BuiltArea" + std::to_string(i), std::string(40, 'a'));
        s.Flush();
    }
};

std::string Garbage(size_t n) {
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (auto& c : s) c = char(rng());
    return s;
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    const char* tag;  // how the moved-aside file is named
};

const Damage kDamages[] = {
    {"garbage bytes", [](const std::string& p) { WriteBytes(p, Garbage(8192)); }, "corrupt"},
    {"a text file", [](const std::string& p) { WriteBytes(p, "CurrentCoin=5\n"); }, "corrupt"},
    {"truncated to half",
     [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }, "corrupt"},
    {"pages overwritten",
     [](const std::string& p) {
         std::string b = ReadBytes(p);
         for (size_t i = 4096; i < b.size(); i += 4096 * 3) b.replace(i, 2000, Garbage(2000));
         WriteBytes(p, b);
     },
     "corrupt"},
    {"another program's database",
     [](const std::string& p) {
         std::filesystem::remove(p);
         store_test::RawExec(p, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine')");
     },
     "foreign"},
    {"a save from a newer game", [](const std::string& p) { store_test::RawExec(p, "PRAGMA user_version=99"); },
     "newer"},
};

TEST_F(SaveRepair, DamagedSaveIsMovedAsideAndTheNewestGoodBackupRestored) {
    for (const auto& d : kDamages) {
        SCOPED_TRACE(d.name);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        Run(100, 300);  // bak1 from this run's close
        Run(200, 300);  // bak1 = 200, bak2 = 100
        d.apply(path);
        std::string damaged = ReadBytes(path);

        LogCapture log;
        SqliteStore s(path);
        EXPECT_EQ(s.Report().opening, Opening::Restored);
        EXPECT_EQ(s.Report().restoredFrom, path + ".bak1");
        EXPECT_EQ(s.GetInt("CurrentCoin"), 200);
        EXPECT_EQ(s.GetString("BuiltArea299"), std::string(40, 'a'));
        // Moved aside byte for byte, never deleted, and said in the log.
        auto moved = dir.Matching(std::string("save.db.") + d.tag + "-");
        std::erase_if(moved, [](const std::string& n) { return n.ends_with("-wal") || n.ends_with("-shm"); });
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(dir.File(moved[0]), s.Report().movedAside);
        EXPECT_EQ(ReadBytes(s.Report().movedAside), damaged);
        EXPECT_TRUE(log.Contains("moved aside"));
        EXPECT_TRUE(log.Contains("restored the save from backup"));
        // The restored save is a working one.
        s.SetInt("CurrentCoin", 201);
        s.Close();
        EXPECT_EQ(ReadDisk(path).Int("CurrentCoin"), 201);
    }
}

// A save emptied or deleted beside its backups lost its contents as surely as a damaged one: the
// newest good backup comes back, the player is told once, and later runs back up that progress
// instead of rotating it out.
TEST_F(SaveRepair, EmptiedOrMissingSaveBesideItsBackupsIsRestored) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> apply;
        bool movedAside;
    };
    const Case cases[] = {
        {"emptied to zero bytes", [](const std::string& p) { WriteBytes(p, ""); }, true},
        {"a database with no table",
         [](const std::string& p) {
             std::filesystem::remove(p);
             store_test::RawExec(p, "PRAGMA journal_mode=WAL");
         },
         true},
        {"missing", [](const std::string& p) { std::filesystem::remove(p); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        Run(100);
        Run(200);
        c.apply(path);
        {
            LogCapture log;
            SqliteStore s(path);
            EXPECT_EQ(s.Report().opening, Opening::Restored);
            EXPECT_EQ(s.Report().restoredFrom, path + ".bak1");
            EXPECT_EQ(s.GetInt("CurrentCoin"), 200);
            auto notices = s.TakeNotices();
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_NE(notices[0].find("restored from its backup " + path + ".bak1"), std::string::npos) << notices[0];
            EXPECT_EQ(s.Health().opening, "restored");
            EXPECT_EQ(s.Health().openNotice, notices[0]);
            auto moved = dir.Matching("save.db.corrupt-");
            std::erase_if(moved, [](const std::string& n) { return n.ends_with("-wal") || n.ends_with("-shm"); });
            EXPECT_EQ(moved.size(), c.movedAside ? 1u : 0u);
            EXPECT_TRUE(log.Contains("restored the save from backup"));
        }
        for (int32_t coins = 201; coins <= 203; ++coins) {
            SqliteStore s(path);
            EXPECT_EQ(s.Report().opening, Opening::Opened);
            EXPECT_TRUE(s.TakeNotices().empty()) << "told once";
            EXPECT_EQ(s.GetInt("CurrentCoin"), coins - 1);
            s.SetInt("CurrentCoin", coins);
        }
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(ReadDisk(path + ".bak" + std::to_string(n)).Int("CurrentCoin"), 204 - n);
    }
}

const char* killAtStep = nullptr;
void KillAtStep(const char* step) {
    if (killAtStep && std::string_view(step) == killAtStep) raise(SIGKILL);
}

// A run killed anywhere inside a restore: the next start ends with the restored save, tells the
// player, and has moved the damaged file aside once.
TEST_F(SaveRepair, ARestoreKilledAtAnyStepIsFinishedByTheNextStart) {
    for (const char* step : {"moved aside", "copied", "in place"}) {
        SCOPED_TRACE(step);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        Run(100);
        Run(200);
        WriteBytes(path, Garbage(8192));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetStderrEcho(false);
            killAtStep = step;
            save::SetStepHook(&KillAtStep);
            try {
                SqliteStore s(path);
            } catch (...) {
            }
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the restore went past " << step;

        {
            SqliteStore s(path);
            EXPECT_EQ(s.Report().opening, Opening::Restored);
            EXPECT_EQ(s.Report().restoredFrom, path + ".bak1");
            EXPECT_EQ(s.GetInt("CurrentCoin"), 200);
            auto notices = s.TakeNotices();
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_NE(notices[0].find("restored from its backup"), std::string::npos) << notices[0];
        }
        auto moved = dir.Matching("save.db.corrupt-");
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(std::filesystem::file_size(dir.File(moved[0])), 8192u);
        SqliteStore s(path);
        EXPECT_EQ(s.Report().opening, Opening::Opened);
        EXPECT_TRUE(s.TakeNotices().empty());
        EXPECT_EQ(s.GetInt("CurrentCoin"), 200);
    }
}

TEST_F(SaveRepair, FallsBackToOlderBackupsThenToANewSave) {
    Run(100);
    Run(200);
    Run(300);  // bak1 = 300, bak2 = 200, bak3 = 100
    WriteBytes(path, Garbage(4096));
    WriteBytes(path + ".bak1", Garbage(4096));
    {
        LogCapture log;
        SqliteStore s(path);
        EXPECT_EQ(s.Report().opening, Opening::Restored);
        EXPECT_EQ(s.Report().restoredFrom, path + ".bak2");
        EXPECT_EQ(s.GetInt("CurrentCoin"), 200);
        EXPECT_TRUE(log.Contains("backup " + path + ".bak1 is unusable"));
        s.Close();
    }
    WriteBytes(path, Garbage(4096));
    for (int n = 1; n <= 3; ++n) std::filesystem::remove(path + ".bak" + std::to_string(n));
    LogCapture log;
    SqliteStore s(path);
    EXPECT_EQ(s.Report().opening, Opening::Replaced);
    EXPECT_FALSE(s.HasKey("CurrentCoin"));
    EXPECT_TRUE(log.Contains("starting a new save"));
    EXPECT_EQ(dir.Matching("save.db.corrupt-").size(), 2u);  // the second move got a name of its own
}

TEST_F(SaveRepair, FirstRunsAndLeftoversOfKilledOnes) {
    {
        LogCapture log;
        SqliteStore s(dir.File("deep/er/save.db"));  // missing folders are made
        EXPECT_EQ(s.Report().opening, Opening::Created);
        EXPECT_TRUE(log.lines.empty());
    }
    // An empty file is what a program killed while creating its save leaves: used in place.
    WriteBytes(path, "");
    {
        LogCapture log;
        SqliteStore s(path);
        EXPECT_EQ(s.Report().opening, Opening::Created);
        EXPECT_TRUE(log.lines.empty());
        s.SetInt("CurrentCoin", 1);
    }
    EXPECT_EQ(ReadDisk(path).Int("CurrentCoin"), 1);
    // A journal without its save is kept out of the new save's way.
    std::filesystem::remove(path);
    for (int n = 1; n <= 3; ++n) std::filesystem::remove(path + ".bak" + std::to_string(n));
    WriteBytes(path + "-wal", Garbage(5000));
    LogCapture log;
    SqliteStore s(path);
    EXPECT_EQ(s.Report().opening, Opening::Created);
    EXPECT_EQ(dir.Matching("save.db.orphan-").size(), 1u);
    EXPECT_TRUE(log.Contains("moved aside"));
}

// Each run that closes leaves a backup; a run that was killed gets its backup when the save is
// next opened, so the copies hold distinct states.
TEST_F(SaveRepair, BackupsRollNewestFirst) {
    auto backups = [&] {
        std::vector<int32_t> coins;
        for (int n = 1; n <= 4; ++n) coins.push_back(ReadDisk(path + ".bak" + std::to_string(n)).Int("CurrentCoin"));
        return coins;
    };
    for (int coins = 1; coins <= 5; ++coins) Run(coins);
    EXPECT_EQ(backups(), (std::vector<int32_t>{5, 4, 3, -1}));
    store_test::RunThenKill(path, [](SqliteStore& s) {
        s.SetInt("CurrentCoin", 6);
        s.Flush();
    });
    EXPECT_EQ(backups(), (std::vector<int32_t>{5, 4, 3, -1}));
    { SqliteStore s(path); }
    EXPECT_EQ(backups(), (std::vector<int32_t>{6, 5, 4, -1}));
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(ReadDisk(path + ".bak" + std::to_string(n)).integrity, "ok");
    EXPECT_TRUE(dir.Matching("save.db.bak-new").empty());
}

// An older copy of the save, or someone else's, put in its place: its backups hold progress it
// does not, so they are kept aside (and the player told) instead of being rotated out.
TEST_F(SaveRepair, BackupsWithMoreProgressThanTheSaveAreKeptAside) {
    Run(100, 50);
    Run(200);  // bak1 = 200, bak2 = 100
    std::string other = dir.File("other/save.db");
    {
        SqliteStore s(other, {.backups = 0});
        s.SetInt("CurrentCoin", 5);
    }
    std::filesystem::copy_file(other, path, std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> notices;
    {
        LogCapture log;
        SqliteStore s(path);
        EXPECT_EQ(s.Report().opening, Opening::Opened);
        s.SetInt("CurrentCoin", 6);
        s.Close();
        notices = s.TakeNotices();
        EXPECT_TRUE(log.Contains("less progress than its backups"));
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("less progress than its backups"), std::string::npos) << notices[0];
    auto kept = dir.Matching("save.db.kept-");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(ReadDisk(dir.File(kept[0])).Int("CurrentCoin"), 200);
    EXPECT_EQ(ReadDisk(dir.File(kept[1])).Int("CurrentCoin"), 100);
    EXPECT_EQ(ReadDisk(path + ".bak1").Int("CurrentCoin"), 6);
    // From then on the backups follow the new save as usual.
    for (int32_t coins = 7; coins <= 9; ++coins) {
        SqliteStore s(path);
        s.SetInt("CurrentCoin", coins);
        s.Close();
        EXPECT_TRUE(s.TakeNotices().empty());
    }
    EXPECT_EQ(ReadDisk(path + ".bak3").Int("CurrentCoin"), 7);
    EXPECT_EQ(dir.Matching("save.db.kept-").size(), 2u);
}

TEST_F(SaveRepair, RowsOfUnknownKindReadAsAbsentWithAWarning) {
    Run(100);
    store_test::RawExec(path, "INSERT INTO kv VALUES('odd', 7, 1), ('big', 0, 1e12), ('bits', 1, -5), ('n', 0, NULL)");
    LogCapture log;
    SqliteStore s(path);
    EXPECT_EQ(s.Report().opening, Opening::Opened);
    EXPECT_EQ(s.GetInt("CurrentCoin"), 100);
    for (const char* k : {"odd", "big", "bits", "n"}) EXPECT_FALSE(s.HasKey(k)) << k;
    EXPECT_TRUE(log.Contains("4 rows"));
    // Such a row is still the game's to replace or delete.
    s.SetInt("big", 5);
    s.DeleteKey("odd");
    s.Close();
    LogCapture again;
    SqliteStore r(path);
    EXPECT_EQ(r.GetInt("big"), 5);
    EXPECT_TRUE(again.Contains("2 rows"));
}

TEST_F(SaveRepair, UnusableLocationsAreClearErrors) {
    WriteBytes(dir.File("file"), "x");
    std::filesystem::create_directories(dir.File("folder.db"));
    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {dir.File("file/save.db"), "cannot create the folder"},
        {dir.File("folder.db"), "folder"},
    };
    if (geteuid() != 0) {  // permissions do not stop root
        WriteBytes(dir.File("ro.db"), "");
        ::chmod(dir.File("ro.db").c_str(), 0444);
        cases.push_back({dir.File("ro.db"), "read-only"});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            SqliteStore s(c.path);
            ADD_FAILURE() << "opened";
        } catch (const SaveStoreError& e) {
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
        }
    }
    // The save belongs to one program at a time; the other is told, and the save is untouched.
    SqliteStore first(path);
    first.SetInt("CurrentCoin", 3);
    first.Flush();
    first.Sync();
    try {
        SqliteStore second(path);
        ADD_FAILURE() << "opened twice";
    } catch (const SaveStoreError& e) {
        EXPECT_NE(e.reason().find("in use"), std::string::npos) << e.reason();
    }
    EXPECT_TRUE(dir.Matching("save.db.corrupt").empty());
    EXPECT_EQ(first.GetInt("CurrentCoin"), 3);
}

TEST(SavePaths, FollowTheDataFolderRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/gatehold/save.db"},
        {nullptr, "/home/p", "/home/p/.local/share/gatehold/save.db"},
        {"", "/home/p", "/home/p/.local/share/gatehold/save.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/gatehold/save.db"},
    };
    for (auto& c : cases) EXPECT_EQ(SavePathFor(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
    EXPECT_TRUE(std::filesystem::path(SavePathFor(nullptr, nullptr)).is_absolute());
}

TEST(FreshStore, IsARealSaveThatLeavesNothingBehind) {
    auto store = OpenFreshStore();
    auto* sql = dynamic_cast<SqliteStore*>(store.get());
    ASSERT_NE(sql, nullptr);
    std::string path = sql->Path();
    store->SetInt("CurrentCoin", 9);
    store->Flush();
    store->Sync();
    EXPECT_EQ(store->GetInt("CurrentCoin"), 9);
    EXPECT_TRUE(std::filesystem::exists(path));
    store->Close();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).parent_path()));
    EXPECT_EQ(store->GetInt("CurrentCoin"), 9);  // still readable
}

}  // namespace
