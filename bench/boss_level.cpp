// The frame cost of the heaviest fight: map 5's last boss level (72 zombies over five doors), run
// headless on the real game scene, with every zombie alive and walking. The hero holds no weapon
// and cannot be hurt here, and the zombies are made too tough for the guards and the traps to kill,
// so nothing dies and nothing stops: the zombies walk out of their doors,
// beat the gates down and crowd round the hero for the whole measurement.
//
// A timed run: after every zombie is out of its door, it times single frames (Engine::Step(1/60))
// and prints their median and 99th percentile with the number of live zombies and how many were
// moving. Run it from a release build:
//     ./build/release/bench/bench_boss_level [--frames=N] [--seed=N]

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "FightCrew.h"
#include "GameBench.h"
#include "platform/log/Log.h"
#include "platform/nav/Navigation.h"
#include "player/GetNearEnemy.h"

int main(int argc, char** argv) {
    const int frames = bench::ArgInt(argc, argv, "--frames", 1800);
    const int seed = bench::ArgInt(argc, argv, "--seed", 7);
    eng::Log::SetStderrEcho(false);

    // World 5 on map 5, its level 30.
    auto session = bench::NewGame({.seed = seed, .level = 30, .world = 5, .worldIndex = 5});
    if (!session) {
        std::fprintf(stderr, "the game data did not load\n");
        return 1;
    }
    eng::Engine& engine = *session;

    auto [so, fight, hero] = bench::CurrentFight();
    if (!fight || !hero) {
        std::fprintf(stderr, "no fight controller or hero on map 5\n");
        return 1;
    }
    // No weapons, no wounds: the hero neither aims nor can be touched.
    for (auto* f : hero->GetComponentsInChildren<game::GetNearEnemy>(true)) f->SetEnabled(false);
    bench::CannotBeHurt(*hero);

    // The guards and the traps would kill them: they are made too tough to die.
    int waited = bench::StartAndLetOut(engine, *fight, [&] { bench::Toughen(*fight); });
    int dealt = fight->currentEnemies;

    std::vector<double> ms;
    ms.reserve(size_t(frames));
    int minLive = 1 << 30, maxLive = 0;
    long moving = 0;
    for (int i = 0; i < frames; ++i) {
        bench::Toughen(*fight);
        ms.push_back(bench::Milliseconds([&] { engine.Step(bench::kFrame); }));
        int live = fight->LiveEnemies();
        minLive = std::min(minLive, live);
        maxLive = std::max(maxLive, live);
        for (auto& h : fight->currentEnemiesWave)
            if (h)
                if (auto* z = h->GetComponent<game::Zombie>(); z && z->agent && z->agent->velocity().Length() > 0.1f)
                    ++moving;
    }
    std::printf("boss level: map 5, level 30, %d zombies dealt, all out after %.1f s of game time\n", dealt,
                waited / 60.0);
    std::printf("frames timed: %d (%.0f s of game time)\n", frames, frames / 60.0);
    std::printf("live zombies: %d to %d; moving on average: %.1f\n", minLive, maxLive, double(moving) / frames);
    bench::PrintFrameCost(ms);
    return 0;
}
