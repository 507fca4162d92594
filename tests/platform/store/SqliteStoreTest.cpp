// The saved store's promises about the disk: what a killed program leaves, what Close writes,
// atomic groups, and one transaction per frame that flushed.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "StoreTestSupport.h"
#include "platform/BlockPool.h"
#include "platform/Engine.h"
#include "platform/store/SqliteStore.h"

using namespace eng;
using store_test::DiskView;
using store_test::ReadDisk;
using store_test::RunThenKill;
using store_test::TempDir;

namespace {

class SavedStore : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.File("save.db");
};

// What the disk holds after a kill, for writes that were flushed, not flushed, or carried by a later
// flush (the statistics counters are written without a flush of their own).
struct KillCase {
    const char* name;
    std::function<void(SqliteStore&)> body;
    std::map<std::string, int32_t> present;
    std::vector<std::string> absent;
};

TEST_F(SavedStore, KillKeepsExactlyTheFlushedWrites) {
    const KillCase cases[] = {
        {"flushed write survives, unflushed one is lost",
         [](SqliteStore& s) {
             s.SetInt("CurrentCoin", 50);
             s.Flush();
             s.SetInt("GameStats_totZombieKills", 7);
         },
         {{"CurrentCoin", 50}},
         {"GameStats_totZombieKills"}},
        {"a later flush carries an earlier unflushed write",
         [](SqliteStore& s) {
             s.SetInt("GameStats_totZombieKills", 7);
             s.SetInt("CurrentGem", 3);
             s.Flush();
         },
         {{"GameStats_totZombieKills", 7}, {"CurrentGem", 3}},
         {}},
        {"an unflushed overwrite and delete leave the flushed state",
         [](SqliteStore& s) {
             s.SetInt("CurrentLevel", 4);
             s.SetInt("BuiltArea", 1);
             s.Flush();
             s.EndFrame();
             s.SetInt("CurrentLevel", 5);
             s.DeleteKey("BuiltArea");
         },
         {{"CurrentLevel", 4}, {"BuiltArea", 1}},
         {}},
        {"a flushed delete is durable",
         [](SqliteStore& s) {
             s.SetInt("BuiltArea", 1);
             s.Flush();
             s.EndFrame();
             s.DeleteKey("BuiltArea");
             s.Flush();
         },
         {},
         {"BuiltArea"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        RunThenKill(path, c.body);
        DiskView disk = ReadDisk(path);
        EXPECT_EQ(disk.integrity, "ok");
        for (auto& [k, v] : c.present) EXPECT_EQ(disk.Int(k), v) << k;
        for (auto& k : c.absent) EXPECT_FALSE(disk.Get(k)) << k;
    }
}

TEST_F(SavedStore, CloseWritesEvenUnflushedValuesAndKeepsReadsAfterwards) {
    {
        SqliteStore s(path);
        s.SetInt("CurrentCoin", 50);
        s.Flush();
        s.SetInt("GameStats_totZombieKills", 7);  // no flush: written because the program ends normally
        s.SetString("DailyRewardTime", "t");
        s.DeleteKey("DailyRewardTime");
        s.Close();
        EXPECT_TRUE(s.IsClosed());
        EXPECT_EQ(s.GetInt("GameStats_totZombieKills"), 7);
        eng::LogCapture log;
        s.SetInt("late", 1);  // memory only, said once
        s.SetInt("late", 2);
        EXPECT_EQ(s.GetInt("late"), 2);
        EXPECT_EQ(log.Count("kept in memory only"), 1);
        s.Close();  // a second close is harmless
    }
    DiskView disk = ReadDisk(path);
    EXPECT_EQ(disk.integrity, "ok");
    EXPECT_EQ(disk.Int("CurrentCoin"), 50);
    EXPECT_EQ(disk.Int("GameStats_totZombieKills"), 7);
    EXPECT_FALSE(disk.Get("DailyRewardTime"));
    EXPECT_FALSE(disk.Get("late"));
    EXPECT_FALSE(std::filesystem::exists(path + "-wal") && std::filesystem::file_size(path + "-wal") > 0)
        << "Close checkpoints the journal into the save";
}

// A purchase: coins taken and the thing bought recorded, with the flushes the game makes after
// each write. Whatever moment the program dies, the disk has both or neither.
struct GroupCase {
    const char* name;
    std::function<void(SqliteStore&)> body;
    bool purchaseOnDisk;
    int32_t unrelated;  // the value of "CurrentLevel" on disk, -1 for none
};

TEST_F(SavedStore, AtomicGroupsReachTheDiskWhole) {
    auto buyStart = [](SqliteStore& s) {
        s.BeginAtomic();
        s.SetInt("CurrentCoin", 10);
        s.Flush();
    };
    auto buyEnd = [](SqliteStore& s) {
        s.SetInt("isUnlockWeaponInfoLaser", 1);
        s.Flush();
        s.EndAtomic();
    };
    const GroupCase cases[] = {
        {"killed inside the group, across a frame end",
         [&](SqliteStore& s) {
             s.SetInt("CurrentLevel", 2);
             s.Flush();
             buyStart(s);
             s.EndFrame();
         },
         false, 2},
        {"group finished in the next frame",
         [&](SqliteStore& s) {
             buyStart(s);
             s.EndFrame();
             buyEnd(s);
             s.EndFrame();
         },
         true, -1},
        {"inner groups join the outer one",
         [&](SqliteStore& s) {
             s.BeginAtomic();
             buyStart(s);
             buyEnd(s);
             s.EndFrame();
             s.SetInt("CurrentLevel", 3);
         },
         false, -1},
        {"inner groups released by the outer end",
         [&](SqliteStore& s) {
             s.BeginAtomic();
             buyStart(s);
             buyEnd(s);
             s.EndAtomic();
         },
         true, -1},
        {"Sync inside a group does not split it",
         [&](SqliteStore& s) {
             buyStart(s);
             s.WaitDurable();
         },
         false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        RunThenKill(path, c.body);
        DiskView disk = ReadDisk(path);
        EXPECT_EQ(disk.integrity, "ok");
        EXPECT_EQ(disk.Int("CurrentCoin"), c.purchaseOnDisk ? 10 : -1);
        EXPECT_EQ(disk.Int("isUnlockWeaponInfoLaser"), c.purchaseOnDisk ? 1 : -1);
        EXPECT_EQ(disk.Int("CurrentLevel"), c.unrelated);
    }
}

TEST_F(SavedStore, CloseDropsAnUnfinishedGroupButKeepsWhatCameBefore) {
    {
        SqliteStore s(path);
        s.SetInt("CurrentLevel", 2);  // unflushed, before the group: Close writes it
        s.BeginAtomic();
        s.SetInt("CurrentCoin", 10);
        s.Flush();
        eng::LogCapture log;
        s.Close();
        EXPECT_TRUE(log.Contains("unfinished group"));
    }
    DiskView disk = ReadDisk(path);
    EXPECT_EQ(disk.Int("CurrentLevel"), 2);
    EXPECT_FALSE(disk.Get("CurrentCoin"));
}

// The writer commits once per frame that flushed, writing each key once however often it changed.
TEST_F(SavedStore, OneTransactionPerFlushedFrame) {
    std::mutex m;
    std::vector<SqliteStore::CommitInfo> commits;  // outlives the store: Close commits too
    SqliteStore s(path);
    s.SetCommitObserver([&](const SqliteStore::CommitInfo& c) {
        std::lock_guard lk(m);
        commits.push_back(c);
    });
    auto frame = [&](auto&& writes) {
        writes();
        s.EndFrame();
        EXPECT_TRUE(s.WaitDurable());
    };
    frame([&] {
        for (int i = 0; i < 500; ++i) {
            s.SetInt("k" + std::to_string(i), i);
            s.Flush();
        }
    });
    frame([&] {
        for (int i = 0; i < 500; ++i) {
            s.SetFloat("CurrentMoney", float(i));
            s.Flush();
        }
    });
    frame([&] { s.SetInt("GameStats_totZombieKills", 1); });  // nothing flushed: no transaction
    std::lock_guard lk(m);
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[0].rows, 500u);
    EXPECT_EQ(commits[1].rows, 1u);
    EXPECT_EQ(commits[1].throughBatch, 2u);
    EXPECT_TRUE(commits[0].ok && commits[1].ok);
    EXPECT_EQ(s.BatchesHandedOver(), 2u);
}

// SQLite's memory is the engine's block pool's, used from the writer thread: once the first
// commits have sized it (the log grown to its checkpoint and emptied again), commits of the same
// shape take nothing more from the heap, and texts of every length reach the disk intact.
TEST_F(SavedStore, SqliteMemoryComesFromTheBlockPoolAndIsReusedByTheWriter) {
    const size_t inUseBefore = PooledStats().inUse;
    auto text = [](int frame, int key) { return std::string(size_t((frame * 37 + key * 101) % 3000), char('a' + key % 26)); };
    {
        SqliteStore s(path);
        auto frame = [&](int f) {
            for (int k = 0; k < 20; ++k) {
                s.SetString("text" + std::to_string(k), text(f % 30, k));
                s.SetInt("count" + std::to_string(k), f * k);
            }
            s.Flush();
            s.EndFrame();
            ASSERT_TRUE(s.WaitDurable());
        };
        for (int f = 0; f < 150; ++f) frame(f);
        EXPECT_GT(PooledStats().inUse, inUseBefore) << "the open save holds blocks of the pool";
        const size_t fromHeap = PooledStats().fromHeap;
        for (int f = 150; f < 300; ++f) frame(f);  // the first frames' texts again
        EXPECT_EQ(PooledStats().fromHeap, fromHeap) << "the writer's commits asked the heap again";
        s.Close();
    }
    SqliteStore again(path);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(again.GetString("text" + std::to_string(k)), text(299 % 30, k)) << k;
        EXPECT_EQ(again.GetInt("count" + std::to_string(k)), 299 * k) << k;
    }
}

// The engine's loop hands the frame's flushed writes over and closes the store at quit.
TEST_F(SavedStore, EngineLoopDrivesTheStore) {
    {
        Engine engine;
        engine.SetStore(std::make_unique<SqliteStore>(path));
        auto& store = static_cast<SqliteStore&>(engine.store());
        Prefs::SetInt("CurrentCoin", 5);
        Prefs::Save();
        engine.StepFrames(1);
        EXPECT_EQ(store.BatchesHandedOver(), 1u);
        Prefs::SetInt("GameStats_totZombieKills", 2);
        engine.Quit();
    }
    DiskView disk = ReadDisk(path);
    EXPECT_EQ(disk.Int("CurrentCoin"), 5);
    EXPECT_EQ(disk.Int("GameStats_totZombieKills"), 2);
}

}  // namespace
