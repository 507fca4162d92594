// A game killed at random moments while it writes: each round a child process opens the save,
// plays frames of writes and flushes and reports on a pipe every commit the store says is on disk;
// the parent kills it with SIGKILL at a random moment, then checks the file: the integrity check
// passes, every write reported durable is there, and no frame or atomic group is half written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <random>
#include <thread>

#include "StoreTestSupport.h"
#include "platform/store/SqliteStore.h"

using namespace eng;
using store_test::DiskView;
using store_test::ReadDisk;
using store_test::TempDir;

namespace {

constexpr int kKeysPerFrame = 500;
constexpr int32_t kWallet = 1'000'000;

struct Report {
    uint32_t kind;  // kStart: value = first frame of the run; kDurable: value = batches on disk
    uint32_t pad;
    uint64_t value;
};
constexpr uint32_t kStart = 1, kDurable = 2;

void Send(int fd, uint32_t kind, uint64_t value) {
    Report r{kind, 0, value};
    (void)!write(fd, &r, sizeof r);  // smaller than PIPE_BUF: written whole or not at all
}

// One frame of the game, as the child plays it. Every frame hands over exactly one batch, so batch
// n of a run is frame first + n - 1.
void PlayFrame(SqliteStore& s, int32_t f, std::mt19937& rng) {
    for (int i = 0; i < kKeysPerFrame; ++i) {
        s.SetInt("k" + std::to_string(i), f);
        s.Flush();
    }
    s.SetInt("frame", f);
    s.Flush();
    s.SetFloat("d" + std::to_string(f), float(f) * 0.5f);  // a key of its own per frame
    s.Flush();
    s.SetString("t" + std::to_string(f), "stamp");  // only the newest frame's text key remains
    s.DeleteKey("t" + std::to_string(f - 1));
    s.Flush();
    {  // a purchase: the two halves are flushed separately but stand or fall together
        AtomicWrite buy(s);
        s.SetInt("coins", kWallet - f);
        s.Flush();
        s.SetInt("spent", f);
        s.Flush();
    }
    if (f % 3 == 0) {  // a group that stays open over the frame's end, closed in the next frame
        s.BeginAtomic();
        s.SetInt("a", f);
        s.Flush();
    } else if (f % 3 == 1 && s.GetInt("a", -1) == f - 1) {
        s.SetInt("b", f - 1);
        s.Flush();
        s.EndAtomic();
    }
    s.EndFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1500));
}

[[noreturn]] void Child(const std::string& path, int fd, unsigned seed) {
    try {
        Log::SetStderrEcho(false);
        std::mt19937 rng(seed);
        SqliteStore s(path);
        s.SetCommitObserver([fd](const SqliteStore::CommitInfo& c) {
            if (c.ok) Send(fd, kDurable, c.throughBatch);
        });
        int32_t first = s.GetInt("frame", 0) + 1;
        Send(fd, kStart, uint64_t(first));
        for (int32_t f = first;; ++f) PlayFrame(s, f, rng);
    } catch (...) {
        _exit(3);
    }
}

TEST(KilledWhileWriting, SaveStaysWholeAndKeepsEveryDurableWrite) {
    TempDir dir;
    std::string path = dir.File("save.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int32_t durableFrame = 0;  // the newest frame ever reported on disk

    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        unsigned childSeed = unsigned(rng());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Child(path, fds[1], childSeed);
        }
        close(fds[1]);
        int32_t first = 0;
        uint64_t batches = 0;
        auto take = [&](const Report& r) {
            if (r.kind == kStart) first = int32_t(r.value);
            if (r.kind == kDurable) batches = std::max(batches, r.value);
        };
        // A quarter of the kills come soon after the start and hit the open, the check and the
        // backup; the others come after a few commits, at a random moment between frames, commits
        // and checkpoints.
        Report r;
        if (rng() % 4 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 10000));
        } else {
            uint64_t commits = 1 + rng() % 8;
            pollfd p{fds[0], POLLIN, 0};
            while (batches < commits && poll(&p, 1, 10000) == 1 && read(fds[0], &r, sizeof r) == ssize_t(sizeof r))
                take(r);
            ASSERT_GE(batches, commits) << "the child stopped reporting commits";
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
        while (read(fds[0], &r, sizeof r) == ssize_t(sizeof r)) take(r);
        close(fds[0]);
        if (batches > 0) durableFrame = std::max(durableFrame, first + int32_t(batches) - 1);

        DiskView disk = ReadDisk(path);
        if (!disk.exists) {
            ASSERT_EQ(durableFrame, 0);
            continue;
        }
        ASSERT_EQ(disk.integrity, "ok");
        int32_t f = disk.Int("frame", 0);
        ASSERT_GE(f, durableFrame) << "a frame reported durable is missing";
        if (f == 0) continue;
        for (int i = 0; i < kKeysPerFrame; ++i) ASSERT_EQ(disk.Int("k" + std::to_string(i)), f) << "frame half written";
        ASSERT_EQ(disk.Int("spent"), f);
        ASSERT_EQ(disk.Int("coins") + disk.Int("spent"), kWallet) << "purchase half written";
        ASSERT_EQ(disk.Int("a", -1), disk.Int("b", -1)) << "group over a frame end half written";
        for (int32_t g = 1; g <= f; ++g) {
            auto d = disk.Get("d" + std::to_string(g));
            ASSERT_TRUE(d && std::get<float>(*d) == float(g) * 0.5f) << "frame " << g << " lost its key";
        }
        int texts = 0;
        for (auto& [k, v] : disk.rows) texts += k[0] == 't';
        ASSERT_EQ(texts, 1);
        ASSERT_TRUE(disk.Get("t" + std::to_string(f)));
    }
    EXPECT_TRUE(dir.Matching("save.db.corrupt").empty() && dir.Matching("save.db.orphan").empty() &&
                dir.Matching("save.db.foreign").empty());

    // The store itself opens the result without complaint.
    LogCapture log;
    SqliteStore s(path);
    EXPECT_EQ(s.Report().opening, SqliteStore::Opening::Opened);
    EXPECT_GE(s.GetInt("frame"), durableFrame);
    for (auto& l : log.lines) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

}  // namespace

namespace {

// A damaged save being restored while the program is killed at random moments of its start:
// whatever the moment, the next start has the backup's progress, and a restore the killed run did
// not get as far as telling the player about is told by the next one.
TEST(KilledWhileRestoring, NextStartHasTheBackupsProgressAndTellsIt) {
    TempDir dir;
    std::string path = dir.File("save.db");
    for (int32_t coins : {100, 200}) {
        SqliteStore s(path);
        s.SetInt("CurrentCoin", coins);
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int killed = 0, untold = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string garbage(8192, '\0');
        for (auto& c : garbage) c = char(rng());
        store_test::WriteBytes(path, garbage);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Log::SetStderrEcho(false);
            try {
                SqliteStore s(path);
                (void)!write(fds[1], "t", 1);  // the player is told from here on
                s.TakeNotices();
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 8000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "status " << status;
        char told = 0;
        bool wasTold = read(fds[0], &told, 1) == 1;
        close(fds[0]);
        killed += WIFSIGNALED(status) && !wasTold;

        LogCapture log;
        SqliteStore s(path);
        ASSERT_EQ(s.GetInt("CurrentCoin"), 200);
        if (!wasTold) {
            ASSERT_EQ(s.Report().opening, SqliteStore::Opening::Restored);
            ASSERT_EQ(s.TakeNotices().size(), 1u);
            ++untold;
        }
    }
    EXPECT_GT(killed, 0) << "no kill came before the player was told";
    EXPECT_EQ(ReadDisk(path).integrity, "ok");
    EXPECT_EQ(ReadDisk(path + ".bak1").Int("CurrentCoin"), 200);
    std::printf("restores killed before the player was told: %d of 150\n", untold);
}

}  // namespace
