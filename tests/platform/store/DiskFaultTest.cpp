// A disk that refuses writes, syncs and checkpoints or fills up under a running store: no save is
// wiped, the failure is reported (Sync, Health, a notice for the player), the game goes on reading
// and writing, and the refused writes reach the disk once it works again.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FaultyDisk.h"
#include "StoreTestSupport.h"
#include "platform/store/SqliteStore.h"

using namespace eng;
using store_test::FaultyDisk;
using store_test::ReadDisk;
using store_test::TempDir;

namespace {

class DiskFaults : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.File("save.db");
    FaultyDisk disk{path};
    SqliteStore::Options options{.retrySeconds = 0.01};

    void SetUp() override {
        SqliteStore s(path);  // a played save with its backup
        s.SetInt("CurrentCoin", 100);
    }
    static bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Steps frames until the store has nothing left to retry; false after five seconds.
    static bool FramesUntilWritten(SqliteStore& s) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (s.Health().unsaved > 0 || !s.Health().lastError.empty()) {
            if (std::chrono::steady_clock::now() > end) return false;
            s.EndFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void ExpectSaveWhole(int32_t coins, int32_t gems) {
        auto view = ReadDisk(path);
        EXPECT_EQ(view.integrity, "ok");
        EXPECT_EQ(view.Int("CurrentCoin"), coins);
        EXPECT_EQ(view.Int("CurrentGem"), gems);
        EXPECT_TRUE(dir.Matching("save.db.corrupt").empty());
        EXPECT_EQ(ReadDisk(path + ".bak1").integrity, "ok");
    }
};

struct WriteFault {
    const char* name;
    std::function<void(FaultyDisk&)> inject;
    const char* error;  // in the reported failure
};

const WriteFault kWriteFaults[] = {
    {"the journal refuses writes", [](FaultyDisk& d) { d[FaultyDisk::kJournal].writes = true; }, "disk I/O error"},
    {"the disk is full", [](FaultyDisk& d) { d.SetSpaceLeft(0); }, "full"},
    {"the disk fills in the middle of a commit", [](FaultyDisk& d) { d.SetSpaceLeft(6000); }, "full"},
};

TEST_F(DiskFaults, RefusedWritesAreReportedKeptAndWrittenOnceTheDiskWorks) {
    int32_t round = 0;  // new values each round: SQLite writes nothing for a row that is unchanged
    for (const auto& f : kWriteFaults) {
        SCOPED_TRACE(f.name);
        ++round;
        {
            SqliteStore s(path, options);
            ASSERT_TRUE(s.TakeNotices().empty());
            f.inject(disk);
            for (int i = 0; i < 40; ++i) s.SetString("Filler" + std::to_string(i), std::string(400, char('a' + round)));
            s.SetInt("CurrentCoin", 150 + round);
            s.Flush();
            LogCapture log;
            EXPECT_FALSE(s.Sync()) << "a refused write is not acknowledged";
            SaveHealth h = s.Health();
            EXPECT_GE(h.failedWrites, 1u);
            EXPECT_EQ(h.unsaved, 41u);
            EXPECT_NE(h.lastError.find(f.error), std::string::npos) << h.lastError;
            auto notices = s.TakeNotices();
            EXPECT_TRUE(AnyContains(notices, "failed (" + h.lastError + ")")) << ::testing::PrintToString(notices);
            EXPECT_TRUE(log.Contains("cannot write"));

            // The game goes on: reads see its writes, new writes are taken.
            EXPECT_EQ(s.GetInt("CurrentCoin"), 150 + round);
            s.SetInt("CurrentGem", 3);
            s.Flush();
            EXPECT_FALSE(s.Sync());
            EXPECT_EQ(s.TakeNotices().size(), 0u) << "one notice for a run of failures";

            // Healed: the next Sync tries again rather than answering with the old failure.
            disk.Heal();
            EXPECT_TRUE(s.Sync());
            EXPECT_EQ(s.Health().unsaved, 0u);
            EXPECT_EQ(s.Health().lastError, "");
            EXPECT_TRUE(AnyContains(s.TakeNotices(), "written again"));

            // Failing again while the game only plays frames: tried again without a Sync.
            disk[FaultyDisk::kJournal].writes = true;
            s.SetInt("CurrentGem", 4 + round);
            s.Flush();
            s.EndFrame();
            auto failed = s.Health().failedWrites;
            for (int i = 0; i < 500 && s.Health().failedWrites == failed; ++i) {
                s.EndFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_GT(s.Health().failedWrites, failed) << "the writes were tried again";
            disk.Heal();
            EXPECT_TRUE(FramesUntilWritten(s));
        }
        ExpectSaveWhole(150 + round, 4 + round);
    }
}

TEST_F(DiskFaults, WritesThatNeverReachTheDiskAreCountedAtClose) {
    LogCapture log;
    std::vector<std::string> notices;
    {
        SqliteStore s(path, options);
        disk[FaultyDisk::kJournal].writes = true;
        s.SetInt("CurrentCoin", 150);
        s.SetInt("CurrentGem", 3);
        s.Close();
        notices = s.TakeNotices();
        EXPECT_EQ(s.Health().unsaved, 2u);
    }
    EXPECT_TRUE(AnyContains(notices, "2 writes could not be saved")) << ::testing::PrintToString(notices);
    EXPECT_TRUE(log.Contains("2 writes could not be saved"));
    disk.Heal();
    ExpectSaveWhole(100, -1);
    EXPECT_EQ(ReadDisk(path + ".bak1").Int("CurrentCoin"), 100);
}

// The writes are committed to the journal; the disk then fails while Close checkpoints them into
// the save and backs it up. Nothing is lost (the next start reads the journal) and the first error
// is what gets reported.
TEST_F(DiskFaults, FailedCheckpointAndBackupAtCloseAreReportedAndLoseNothing) {
    struct Case {
        const char* name;
        std::function<void(FaultyDisk&)> inject;
        const char* error;
    };
    const Case cases[] = {
        {"syncs fail",
         [](FaultyDisk& d) {
             for (auto k : {FaultyDisk::kSave, FaultyDisk::kJournal, FaultyDisk::kOther}) d[k].syncs = true;
         },
         "disk I/O error"},
        {"the save file and the backups refuse writes",
         [](FaultyDisk& d) { d[FaultyDisk::kSave].writes = d[FaultyDisk::kOther].writes = true; }, "disk I/O error"},
        {"the disk is full", [](FaultyDisk& d) { d.SetSpaceLeft(0); }, "full"},
    };
    int32_t coins = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> notices;
        LogCapture log;
        ++coins;
        int32_t backedUp = ReadDisk(path + ".bak1").Int("CurrentCoin");
        {
            SqliteStore s(path, options);
            s.SetInt("CurrentCoin", coins);
            s.Flush();
            ASSERT_TRUE(s.Sync());
            c.inject(disk);
            s.Close();
            notices = s.TakeNotices();
            EXPECT_GE(s.Health().failedWrites, 1u);
            EXPECT_NE(s.Health().lastError.find(c.error), std::string::npos) << s.Health().lastError;
        }
        EXPECT_TRUE(log.Contains("cannot checkpoint")) << "the checkpoint's failure is reported";
        EXPECT_TRUE(AnyContains(notices, "could not be finished")) << ::testing::PrintToString(notices);
        EXPECT_TRUE(AnyContains(notices, "backup failed")) << ::testing::PrintToString(notices);
        EXPECT_EQ(ReadDisk(path + ".bak1").Int("CurrentCoin"), backedUp) << "the older backup is kept";
        disk.Heal();
        {
            SqliteStore s(path);
            EXPECT_EQ(s.Report().opening, SqliteStore::Opening::Opened);
            EXPECT_EQ(s.GetInt("CurrentCoin"), coins);
        }
        ExpectSaveWhole(coins, -1);
    }
}

// The journal grows until a commit checkpoints it into the save, and the save's syncs fail then:
// the commit stands, the failure is counted and said once, and a later checkpoint finishes it.
TEST_F(DiskFaults, ACheckpointFailingDuringPlayIsReportedOnceAndLosesNothing) {
    {
        SqliteStore s(path, options);
        disk[FaultyDisk::kSave].syncs = true;
        for (int i = 0; i < 1500; ++i) s.SetString("Big" + std::to_string(i), std::string(3000, 'x'));
        s.SetInt("CurrentCoin", 150);
        s.Flush();
        EXPECT_TRUE(s.Sync()) << "the commit itself is on disk";
        EXPECT_GE(s.Health().failedWrites, 1u);
        EXPECT_EQ(s.Health().lastError, "disk I/O error");
        auto notices = s.TakeNotices();
        EXPECT_TRUE(AnyContains(notices, "could not be finished (disk I/O error)"))
            << ::testing::PrintToString(notices);
        s.SetInt("CurrentGem", 2);
        s.Flush();
        EXPECT_TRUE(s.Sync());
        EXPECT_TRUE(s.TakeNotices().empty()) << "said once";
        disk.Heal();
        s.SetInt("CurrentGem", 3);
        s.Flush();
        EXPECT_TRUE(s.Sync());
        EXPECT_EQ(s.Health().lastError, "");
    }
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "checkpointed at close";
    ExpectSaveWhole(150, 3);
    EXPECT_EQ(ReadDisk(path).rows.size(), 1502u);
}

TEST_F(DiskFaults, ASaveThatCannotBeCreatedNamesTheFirstError) {
    std::string fresh = dir.File("fresh.db");
    FaultyDisk freshDisk{fresh};
    freshDisk[FaultyDisk::kJournal].writes = true;  // the schema's commit fails
    try {
        SqliteStore s(fresh);
        ADD_FAILURE() << "created";
    } catch (const SaveStoreError& e) {
        EXPECT_NE(e.reason().find("disk I/O error"), std::string::npos) << e.reason();
        EXPECT_EQ(e.reason().find("rollback"), std::string::npos) << e.reason();
    }
    EXPECT_GT(freshDisk.Injected(), 0);
}

}  // namespace
