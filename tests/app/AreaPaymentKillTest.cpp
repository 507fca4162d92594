// The real program killed with SIGKILL again and again while the hero pays coins into an area, each
// time restarted on the save the last one left: after every kill the save holds coins spent plus cost
// left equal to what the area cost, so no coin is lost or paid twice.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(GATEHOLD_TEST_BIN_DIR) + "/src/gatehold";
constexpr int kCoins = 100'000'000;
constexpr int kCost = 40'000'000;  // paid at 250000 a frame (the most), over 160 frames

// Runs the program headless on `save` with `script` on its standard input. With `killAfterMs` >= 0
// the input stays open and is fed one frame ("step 1") at a time, so the game advances at the pace
// of the feed, and the program is killed that long after its start, wherever it is in its frame;
// otherwise the input ends after the script and the program runs to its end. Its standard output.
std::string RunProgram(const std::string& save, const std::string& script, int killAfterMs, bool* killed = nullptr) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return "";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        FILE* devnull = fopen("/dev/null", "w");
        if (devnull) dup2(fileno(devnull), 2);
        execl(kProgram.c_str(), kProgram.c_str(), "--headless", "--seed", "3", "--save", save.c_str(), "--script",
              "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    signal(SIGPIPE, SIG_IGN);
    (void)!write(in[1], script.data(), script.size());
    if (killAfterMs >= 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs);
        const std::string frame = "step 1\n";
        while (std::chrono::steady_clock::now() < end) {
            (void)!write(in[1], frame.data(), frame.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        kill(pid, SIGKILL);
    }
    close(in[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (killed) *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return text;
}

// The number after "KEY = " in the program's output, or -1 (absent, or not a number).
long long Value(const std::string& text, const std::string& key) {
    const std::string tag = key + " = ";
    const size_t at = text.rfind(tag);
    if (at == std::string::npos) return -1;
    const std::string rest = text.substr(at + tag.size());
    return rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0])) ? -1 : std::stoll(rest);
}

TEST(AreaPaymentKill, CoinsSpentPlusCostLeftStayTheAreasCostThroughKills) {
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    const fs::path dir = fs::temp_directory_path() / ("gatehold_area_kill_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string save = (dir / "save.db").string();
    // A save past the first level with many coins and an area left to pay at a large cost.
    RunProgram(save,
        "kv set CurrentCoin i " + std::to_string(kCoins) + "\nkv set BuiltCostRoom_1 i " + std::to_string(kCost) +
            "\nkv set CurrentLevelTotal i 4\nkv set CurrentLevel i 4\nquit\n",
        -1);
    const std::string read = "kv get CurrentCoin\nkv get BuiltCostRoom_1\nkv get BuiltRoom_1\nquit\n";
    std::mt19937 rng(11);
    int killedPaying = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        bool killed = false;
        RunProgram(save, "walk Room_1\n", std::uniform_int_distribution<int>(100, 400)(rng), &killed);
        const std::string after = RunProgram(save, read, -1);
        const long long coins = Value(after, "CurrentCoin"), left = Value(after, "BuiltCostRoom_1");
        ASSERT_GE(coins, 0) << after;
        ASSERT_GE(left, 0) << after;
        EXPECT_EQ((kCoins - coins) + left, kCost) << "coins " << coins << ", cost left " << left;
        if (Value(after, "BuiltRoom_1") == 1) {
            EXPECT_EQ(left, 0);
            break;
        }
        killedPaying += killed && coins < kCoins;
    }
    EXPECT_GT(killedPaying, 0) << "at least one kill came in the middle of a payment";
    fs::remove_all(dir);
}

}  // namespace
