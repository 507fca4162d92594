// How the frame cost grows with the number of zombies: map 5's last boss level with its kinds of
// zombie scaled up to N through a copy of the game data, on the real game scene. The hero fires the
// shotgun, six guards and the AI partner beside it fire their rifles; zombies are made too tough to
// die and the hero cannot be hurt, so every zombie stays out, beats its gate down and crowds round
// the hero for the whole measurement.
//
// A timed run. For each count it starts a fresh process (so that peak memory is that count's own),
// lets every zombie out of its door, warms the pools for a few seconds and then times single frames
// (Engine::Step(1/60)). It prints per count the frame median, 99th percentile and worst, the heap
// allocations per frame (C allocations included, see AllocCount.h), the peak resident memory and
// the growth of the median from one count to the next beside the growth of the count. Run it from a
// release build, pinned to one core:
//     taskset -c 3 ./build/release/bench/bench_horde [--zombies=72,200,500,1000,2000] [--frames=N]
//         [--seed=N] [--wait=SECONDS]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "AllocCount.h"
#include "BenchSupport.h"
#include "FightCrew.h"
#include "GameBench.h"
#include "content/DataPath.h"
#include "platform/log/Log.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

namespace fs = std::filesystem;
using bench::kFrame;

constexpr int kLevel = 30;             // map 5's last boss level
constexpr int kMaxOfAKind = 500;       // the data's limit for one kind in one level

// Where a frame's time goes: the physics steps and the navigation update, timed by systems that
// run just before and just after them (physics is the only system that steps, navigation runs in
// the pre-update at order 100).
struct SectionClock : eng::System {
    enum Where { PhysicsStart, PhysicsEnd, NavStart, NavEnd } where;
    double* total;
    double* started;
    SectionClock(Where w, double* t, double* s) : where(w), total(t), started(s) {}
    static double Now() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void Mark() {
        if (where == PhysicsStart || where == NavStart)
            *started = Now();
        else
            *total += Now() - *started;
    }
    void FixedStep(float) override {
        if (where == PhysicsStart || where == PhysicsEnd) Mark();
    }
    void PreUpdate(float) override {
        if (where == NavStart || where == NavEnd) Mark();
    }
};

// What one count's process sends back.
struct Result {
    int zombies = 0;        // dealt by the fight
    int live = 0;           // alive at the end
    int out = 0;            // out of their doors when the timing started
    int onMesh = 0;         // agents on the nav mesh at the end
    int frames = 0;
    double waitSeconds = 0;  // game time until every zombie was out
    double median = 0, p99 = 0, worst = 0, mean = 0;
    double allocsPerFrame = 0, newPerFrame = 0;
    double touchingPairs = 0;  // physics pairs in contact, on average
    double broadphasePairs = 0;  // pairs the broadphase keeps, on average
    double physicsMedian = 0, physicsP99 = 0, navMedian = 0, navP99 = 0;
    struct Worst {
        double frame = 0, physics = 0, nav = 0;
    } worstFrames[3];
    long peakKb = 0;
    bool ok = false;
};

// The level's counts by kind scaled to `n` in all: each kind keeps its share, rounded, none above the
// data's limit (what does not fit goes to the kinds with room, largest share first).
nlohmann::json ScaledLevel(const nlohmann::json& level, int n) {
    std::vector<std::pair<std::string, int>> kinds;
    int total = 0;
    for (auto& [k, v] : level.items())
        if (k != "Gem" && v.get<int>() > 0) {
            kinds.emplace_back(k, v.get<int>());
            total += v.get<int>();
        }
    std::stable_sort(kinds.begin(), kinds.end(), [](auto& a, auto& b) { return a.second > b.second; });
    std::vector<int> want(kinds.size());
    int given = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
        want[i] = std::min(kMaxOfAKind, int(std::lround(double(kinds[i].second) * n / total)));
        given += want[i];
    }
    for (size_t i = 0; given != n && i < kinds.size() * 2; ++i) {
        size_t k = i % kinds.size();
        int room = given < n ? std::min(kMaxOfAKind - want[k], n - given) : -std::min(want[k], given - n);
        want[k] += room;
        given += room;
    }
    nlohmann::json out = nlohmann::json::object();
    for (size_t i = 0; i < kinds.size(); ++i) out[kinds[i].first] = want[i];
    return out;
}

// A copy of the game data in which map 5's level 30 sends `n` zombies; its folder, or empty.
std::string DataWithHorde(int n, std::string& error) {
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "gatehold-horde-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        error = "cannot make a folder for the data copy: " + std::string(std::strerror(errno));
        return {};
    }
    fs::path dir = buf.data();
    fs::copy(content::DataDir(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy the game data to " + dir.string() + ": " + ec.message();
        return {};
    }
    fs::path map = dir / "maps" / "world5.json";
    nlohmann::json doc;
    try {
        std::ifstream in(map);
        doc = nlohmann::json::parse(in);
        auto& table = doc.at("zombiesPerlevel");
        table.at(kLevel - 1) = ScaledLevel(table.at(kLevel - 1), n);
    } catch (const std::exception& e) {
        error = map.string() + ": " + e.what();
        return {};
    }
    std::ofstream(map) << doc.dump(1);
    return dir.string();
}

bool EveryDealtZombieOut(const game::FightManager& fight, int& out) {
    out = 0;
    for (auto& h : fight.currentEnemiesWave)
        if (h && h->activeInHierarchy()) ++out;
    return fight.currentEnemies > 0 && out == fight.currentEnemies;
}

Result RunCount(int n, int frames, int seed, double maxWait) {
    Result r;
    std::string error;
    std::string dir = DataWithHorde(n, error);
    if (dir.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return r;
    }
    setenv("GATEHOLD_DATA", dir.c_str(), 1);
    eng::Log::SetStderrEcho(false);
    auto session = bench::NewGame({.seed = seed,
                                   .level = kLevel,
                                   .world = 5,
                                   .worldIndex = 5,
                                   .weapon = int(game::WeaponType::ShotGun)});
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!session) {
        std::fprintf(stderr, "the game data did not load\n");
        return r;
    }
    eng::Engine& engine = *session;
    bench::FightScene scene = bench::CurrentFight();
    if (!scene.fight || !scene.hero) {
        std::fprintf(stderr, "no fight controller or hero on map 5\n");
        return r;
    }
    game::FightManager& fight = *scene.fight;
    bench::CannotBeHurt(*scene.hero);
    bench::AddCrew(engine, scene);

    // Every zombie out of its door (or the wait given up), then the pools warmed.
    fight.StartFight();
    int waited = 0;
    while (waited < int(maxWait * 60)) {
        bench::Toughen(fight);
        engine.Step(kFrame);
        ++waited;
        if (EveryDealtZombieOut(fight, r.out)) break;
    }
    r.waitSeconds = waited * kFrame;
    for (int i = 0; i < 60 * 5; ++i) {
        bench::Toughen(fight);
        engine.Step(kFrame);
    }
    EveryDealtZombieOut(fight, r.out);

    double physicsMs = 0, navMs = 0, started = 0;
    SectionClock clocks[4] = {{SectionClock::PhysicsStart, &physicsMs, &started},
                              {SectionClock::PhysicsEnd, &physicsMs, &started},
                              {SectionClock::NavStart, &navMs, &started},
                              {SectionClock::NavEnd, &navMs, &started}};
    engine.AddSystem(clocks[0], -1000000);
    engine.AddSystem(clocks[1], 1000000);
    engine.AddSystem(clocks[2], 99);
    engine.AddSystem(clocks[3], 100);

    std::vector<double> ms, physicsPerFrame, navPerFrame;
    ms.reserve(size_t(frames));
    physicsPerFrame.reserve(size_t(frames));
    navPerFrame.reserve(size_t(frames));
    long allocs = 0, news = 0, pairs = 0, cached = 0;
    eng::PhysicsWorld* physics = engine.Find<eng::PhysicsWorld>();
    for (int i = 0; i < frames; ++i) {
        bench::Toughen(fight);
        physicsMs = navMs = 0;
        bench::AllocCounts a0 = bench::Allocations();
        ms.push_back(bench::Milliseconds([&] { engine.Step(kFrame); }));
        bench::AllocCounts a1 = bench::Allocations();
        physicsPerFrame.push_back(physicsMs);
        navPerFrame.push_back(navMs);
        allocs += a1.all - a0.all;
        news += a1.operatorNew - a0.operatorNew;
        if (physics) {
            eng::PhysicsWorld::Stats st = physics->stats();
            pairs += st.touchingPairs;
            cached += st.broadphasePairs;
        }
    }
    for (auto& c : clocks) engine.RemoveSystem(c);
    std::vector<size_t> order(ms.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ms[a] > ms[b]; });
    for (size_t k = 0; k < 3 && k < order.size(); ++k)
        r.worstFrames[k] = {ms[order[k]], physicsPerFrame[order[k]], navPerFrame[order[k]]};
    r.physicsMedian = bench::Percentile(physicsPerFrame, 0.5);
    r.physicsP99 = bench::Percentile(physicsPerFrame, 0.99);
    r.navMedian = bench::Percentile(navPerFrame, 0.5);
    r.navP99 = bench::Percentile(navPerFrame, 0.99);
    r.zombies = fight.currentEnemies;
    r.live = fight.LiveEnemies();
    if (auto* nav = engine.Find<eng::NavWorld>()) r.onMesh = nav->stats().agentsOnMesh;
    r.frames = frames;
    r.median = bench::Percentile(ms, 0.5);
    r.p99 = bench::Percentile(ms, 0.99);
    r.worst = bench::Percentile(ms, 1.0);
    double sum = 0;
    for (double v : ms) sum += v;
    r.mean = sum / double(ms.size());
    r.allocsPerFrame = double(allocs) / frames;
    r.newPerFrame = double(news) / frames;
    r.touchingPairs = double(pairs) / frames;
    r.broadphasePairs = double(cached) / frames;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    r.peakKb = ru.ru_maxrss;
    r.ok = true;
    return r;
}

std::vector<int> Counts(int argc, char** argv) {
    std::vector<int> counts;
    const char* list = "72,200,500,1000,2000";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--zombies=", 10) == 0) list = argv[i] + 10;
    for (const char* p = list; *p;) {
        char* end;
        long v = std::strtol(p, &end, 10);
        if (end == p) break;
        if (v > 0) counts.push_back(int(v));
        p = *end == ',' ? end + 1 : end;
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = std::max(1, bench::ArgInt(argc, argv, "--frames", 600));
    const int seed = bench::ArgInt(argc, argv, "--seed", 7);
    const int wait = bench::ArgInt(argc, argv, "--wait", 240);
    std::vector<int> counts = Counts(argc, argv);
    if (counts.empty()) {
        std::fprintf(stderr, "--zombies wants a list of counts, such as --zombies=72,200,500\n");
        return 2;
    }
    std::printf("horde: map 5, level %d's kinds scaled; hero (shotgun), 6 guards, AI partner firing; zombies kept "
                "alive; %d frames timed per count\n",
                kLevel, frames);
    std::printf("%6s %6s %6s %9s %9s %9s %9s %10s %9s %8s %7s %7s\n", "count", "live", "mesh", "median", "p99",
                "worst", "mean", "allocs/fr", "pairs", "peak MB", "x count", "x med");
    std::fflush(stdout);
    std::vector<Result> results;
    for (int n : counts) {
        int fd[2];
        if (pipe(fd) != 0) return 1;
        pid_t pid = fork();
        if (pid == 0) {
            close(fd[0]);
            Result r = RunCount(n, frames, seed, wait);
            ssize_t w = write(fd[1], &r, sizeof r);
            _exit(w == ssize_t(sizeof r) && r.ok ? 0 : 1);
        }
        close(fd[1]);
        Result r;
        ssize_t got = read(fd[0], &r, sizeof r);
        close(fd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got != ssize_t(sizeof r) || !r.ok) {
            std::printf("%6d  the run failed (status %d)\n", n, status);
            continue;
        }
        const Result* prev = results.empty() ? nullptr : &results.back();
        std::printf("%6d %6d %6d %7.3fms %7.3fms %7.3fms %7.3fms %10.2f %9.0f %8.1f", r.zombies, r.live, r.onMesh,
                    r.median, r.p99, r.worst, r.mean, r.allocsPerFrame, r.touchingPairs, double(r.peakKb) / 1024.0);
        if (prev && prev->zombies > 0 && prev->median > 0)
            std::printf(" %7.2f %7.2f", double(r.zombies) / prev->zombies, r.median / prev->median);
        std::printf("\n");
        if (r.out < r.zombies)
            std::printf("       only %d of %d out of their doors after %.0f s of game time\n", r.out, r.zombies,
                        r.waitSeconds);
        std::printf("       all out after %.1f s; allocations a frame %.2f, of which operator new %.2f; broadphase "
                    "pairs %.0f\n",
                    r.waitSeconds, r.allocsPerFrame, r.newPerFrame, r.broadphasePairs);
        std::printf("       physics median %.3f ms, p99 %.3f ms; navigation median %.3f ms, p99 %.3f ms\n",
                    r.physicsMedian, r.physicsP99, r.navMedian, r.navP99);
        std::printf("       worst frames:");
        for (auto& w : r.worstFrames)
            std::printf(" %.2f ms (physics %.2f, navigation %.2f);", w.frame, w.physics, w.nav);
        std::printf("\n");
        std::fflush(stdout);
        results.push_back(r);
    }
    return 0;
}
