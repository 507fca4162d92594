// The saved store's cost to the main thread: frames of 500 writes, each followed by a flush (the game
// flushes after every write), plus the frame's hand-over to the writer thread; the writer's commit
// time; and a read. Prints median, p99 and worst per scenario. Run from a release build:
//   ./build/release/bench/bench_store_flush [folder for the save]     (default: the temp folder)
// Target: at most 1 ms of main-thread time per such frame.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/SqliteStore.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Figures {
    double median, p99, worst, mean;
};
Figures Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
    return {at(0.5), at(0.99), v.back(), sum / double(v.size())};
}
void Print(const char* what, const Figures& f, const char* unit = "us") {
    std::printf("  %-44s median %8.1f  p99 %8.1f  worst %8.1f  mean %8.1f %s\n", what, f.median, f.p99, f.worst, f.mean,
                unit);
}

// Collects the writer thread's transactions.
struct Commits {
    std::mutex m;
    std::vector<double> micros;
    size_t rows = 0;
    void Observe(eng::SqliteStore& s) {
        s.SetCommitObserver([this](const eng::SqliteStore::CommitInfo& c) {
            std::lock_guard lk(m);
            micros.push_back(c.seconds * 1e6);
            rows += c.rows;
        });
    }
};

struct Scenario {
    const char* name;
    // The frame's writes: 500 of them, each followed by Flush.
    void (*frame)(eng::SqliteStore&, int frame, const std::vector<std::string>& keys);
};

// 500 distinct keys a frame, out of 5000, so the table grows to a few thousand rows and most writes
// are updates of rows written some frames ago.
void DistinctKeys(eng::SqliteStore& s, int f, const std::vector<std::string>& keys) {
    for (int i = 0; i < 500; ++i) {
        s.SetInt(keys[size_t((f * 500 + i) % 5000)], f + i);
        s.Flush();
    }
}
// A balance drained coin by coin, as a build spot does: a handful of keys over and over.
void RepeatedKeys(eng::SqliteStore& s, int f, const std::vector<std::string>& keys) {
    for (int i = 0; i < 500; ++i) {
        s.SetInt(keys[size_t(i % 4)], f * 500 + i);
        s.Flush();
    }
}
// Every kind: integers, floats and date stamps.
void MixedKinds(eng::SqliteStore& s, int f, const std::vector<std::string>& keys) {
    for (int i = 0; i < 500; ++i) {
        const std::string& k = keys[size_t((f * 500 + i) % 5000)];
        switch (i % 3) {
            case 0:
                s.SetInt(k, i);
                break;
            case 1:
                s.SetFloat(k, float(i) * 0.25f);
                break;
            default:
                s.SetString(k, "2026-12-23T07:49:32.123456Z");
                break;
        }
        s.Flush();
    }
}

void RunScenario(const Scenario& sc, const std::string& folder, int frames, Clock::duration framePeriod) {
    std::string path = folder + "/bench-save.db";
    eng::SqliteStore::Options options;
    options.backups = 0;
    options.throwAway = false;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
    std::vector<std::string> keys;
    for (int i = 0; i < 5000; ++i) keys.push_back("CurrentDailyMissionValuePanelDailyMission" + std::to_string(i));

    Commits commits;
    std::vector<double> frame, handover;
    {
        eng::SqliteStore s(path, options);
        commits.Observe(s);
        for (int f = 0; f < 20; ++f) {  // warm-up: table and buffers grown
            sc.frame(s, f, keys);
            s.EndFrame();
        }
        s.WaitDurable();
        {
            std::lock_guard lk(commits.m);
            commits.micros.clear();
            commits.rows = 0;
        }
        auto next = Clock::now();
        for (int f = 20; f < 20 + frames; ++f) {
            auto t0 = Clock::now();
            sc.frame(s, f, keys);
            auto t1 = Clock::now();
            s.EndFrame();
            auto t2 = Clock::now();
            frame.push_back(Micros(t2 - t0));
            handover.push_back(Micros(t2 - t1));
            next += framePeriod;
            std::this_thread::sleep_until(next);
        }
        s.WaitDurable();
    }
    std::printf("%s, %d frames, one every %.1f ms:\n", sc.name, frames, Micros(framePeriod) / 1000);
    Print("main thread, whole frame (500 writes+flushes)", Summarise(frame));
    Print("main thread, EndFrame hand-over", Summarise(handover));
    std::lock_guard lk(commits.m);
    Print("writer thread, one commit (checkpoints incl.)", Summarise(commits.micros));
    std::printf("  %zu commits for %d frames, %.1f rows each\n", commits.micros.size(), frames,
                double(commits.rows) / double(std::max<size_t>(1, commits.micros.size())));
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
}

void Reads(const std::string& folder) {
    std::string path = folder + "/bench-save.db";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
    eng::SqliteStore s(path, eng::SqliteStore::Options{.backups = 0, .throwAway = true});
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) {  // about the size of the game's catalogue
        keys.push_back("CurrentLevelWeaponInfo" + std::to_string(i));
        s.SetInt(keys.back(), i);
        s.SetString("TimeAfterCompleteMission" + std::to_string(i), "2026-12-23T07:49:32.123456Z");
    }
    s.Flush();
    const int n = 3'000'000;
    int64_t sum = 0;
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) sum += s.GetInt(keys[size_t(i % 300)], -1);
    auto t1 = Clock::now();
    size_t len = 0;
    std::string k = "TimeAfterCompleteMission17";
    for (int i = 0; i < n / 10; ++i) len += s.GetString(k).size();
    auto t2 = Clock::now();
    for (int i = 0; i < n; ++i) sum += s.GetInt("IsTutorialFinger", 0);
    auto t3 = Clock::now();
    std::printf("reads (300 keys of each kind):\n");
    std::printf("  GetInt, present key        %6.1f ns\n", Micros(t1 - t0) * 1000 / n);
    std::printf("  GetInt, absent key         %6.1f ns\n", Micros(t3 - t2) * 1000 / n);
    std::printf("  GetString (27 characters)  %6.1f ns\n", Micros(t2 - t1) * 1000 / (n / 10));
    if (sum == 42 && len == 42) std::printf("\n");  // keeps the loops
}

}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetStderrEcho(false);
    std::string folder = argc > 1 ? argv[1] : fs::temp_directory_path().string();
    std::printf("save in %s\n", folder.c_str());
#ifndef NDEBUG
    std::printf("WARNING: a debug build; quote only figures of a release build\n");
#endif
    const Scenario scenarios[] = {
        {"distinct keys", DistinctKeys},
        {"repeated keys", RepeatedKeys},
        {"mixed kinds", MixedKinds},
    };
    // A frame every 4 ms: four times the game's frame rate, so the writer has little idle time.
    for (auto& sc : scenarios) RunScenario(sc, folder, 2000, std::chrono::microseconds(4000));
    // At the game's 60 frames a second.
    RunScenario(scenarios[0], folder, 600, std::chrono::microseconds(16667));
    // Flat out: frames as fast as the main thread can make them, so the writer falls behind and
    // several frames share a commit; the main thread must not feel it.
    RunScenario({"distinct keys, flat out", DistinctKeys}, folder, 2000, std::chrono::microseconds(0));
    Reads(folder);
    return 0;
}
