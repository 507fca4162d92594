// How fast the headless game plays a whole fight on map 1: game seconds simulated per second of
// real time, from the start-fight press to the win. The real game scene, the hero with his rifle
// (his finder picks the nearest zombie, his bullets hit it); the hero cannot be hurt here, so every
// fight ends in a win and the numbers compare run to run.
//
// A timed run: it plays level 1 several times (a fresh game each time) and then the ten levels of
// map 1 one after the other, and prints the game time, the real time and their ratio. Run it from
// a release build:
//     ./build/release/bench/bench_map1_fight [--runs=N] [--seed=N]

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "BenchSupport.h"
#include "GameBench.h"
#include "platform/log/Log.h"

namespace {

struct Result {
    bool won = false;
    double gameSeconds = 0;
    double realSeconds = 0;
    int zombies = 0;
};

using bench::kFrame;
constexpr double kMaxFightSeconds = 600;

// Plays the stored level from the press to the win (or gives up after ten minutes of game time).
Result PlayLevel(eng::Engine& engine) {
    Result r;
    auto [so, fight, hero] = bench::CurrentFight();
    if (!fight || !hero) return r;
    bench::CannotBeHurt(*hero);
    int ends = 0;
    uint64_t l = game::FightManager::FightEnd.Add([&](bool won) {
        ++ends;
        r.won = won;
    });
    auto t0 = std::chrono::steady_clock::now();
    fight->StartFight();
    int frames = 0;
    while (ends == 0 && frames < int(kMaxFightSeconds / kFrame)) {
        engine.Step(kFrame);
        ++frames;
        r.zombies = std::max(r.zombies, fight->currentEnemies);
    }
    auto t1 = std::chrono::steady_clock::now();
    game::FightManager::FightEnd.Remove(l);
    r.gameSeconds = frames * kFrame;
    r.realSeconds = std::chrono::duration<double>(t1 - t0).count();
    return r;
}

void Print(const char* what, const Result& r) {
    std::printf("%-22s %s  zombies %3d  game %7.1f s  real %7.3f s  %8.0f game s per s\n", what,
                r.won ? "won " : "LOST", r.zombies, r.gameSeconds, r.realSeconds,
                r.realSeconds > 0 ? r.gameSeconds / r.realSeconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::ArgInt(argc, argv, "--runs", 5);
    const int seed = bench::ArgInt(argc, argv, "--seed", 11);
    eng::Log::SetStderrEcho(false);

    Result total;
    for (int i = 0; i < runs; ++i) {
        auto engine = bench::NewGame({.seed = seed + i, .level = 1});
        if (!engine) {
            std::fprintf(stderr, "the game data did not load\n");
            return 1;
        }
        Result r = PlayLevel(*engine);
        char name[32];
        std::snprintf(name, sizeof name, "level 1, run %d", i + 1);
        Print(name, r);
        total.won = (i == 0 || total.won) && r.won;
        total.gameSeconds += r.gameSeconds;
        total.realSeconds += r.realSeconds;
        total.zombies = r.zombies;
    }
    Print("level 1, all runs", total);

    // The whole map: levels 1 to 10 in one game, with the pause between fights left out.
    auto engine = bench::NewGame({.seed = seed, .level = 1});
    Result map;
    for (int level = 1; level <= 10; ++level) {
        Result r = PlayLevel(*engine);
        char name[32];
        std::snprintf(name, sizeof name, "map 1, level %d", level);
        Print(name, r);
        map.won = (level == 1 || map.won) && r.won;
        map.gameSeconds += r.gameSeconds;
        map.realSeconds += r.realSeconds;
        map.zombies += r.zombies;
        if (!r.won) break;
        engine->StepFrames(120);  // the victory screen's moment; map 1 becomes map 2 after level 10
    }
    Print("map 1, levels 1 to 10", map);
    return 0;
}
