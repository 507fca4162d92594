// The frame cost of the heaviest fight: map 5's last boss level (72 zombies over five doors), run
// headless on the real game scene, with every zombie alive and walking. The hero holds no weapon
// and cannot be hurt here, so nothing dies and nothing stops: the zombies walk out of their doors,
// beat the gates down and crowd round the hero for the whole measurement.
//
// A timed run: after every zombie is out of its door, it times single frames (Engine::Step(1/60))
// and prints their median and 99th percentile with the number of live zombies and how many were
// moving. Run it from a release build:
//     ./build/release/bench/bench_boss_level [--frames=N] [--seed=N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "combat/FightManager.h"
#include "combat/GetNearEnemy.h"
#include "combat/Zombie.h"
#include "content/Game.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/random/Random.h"
#include "player/PlayerCollision.h"

namespace {

int ArgInt(int argc, char** argv, const char* name, int def) {
    size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return std::atoi(argv[i] + n + 1);
    return def;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(p * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = ArgInt(argc, argv, "--frames", 1800);
    const int seed = ArgInt(argc, argv, "--seed", 7);
    eng::Log::SetStderrEcho(false);

    eng::Engine engine;
    eng::Random::InitState(uint64_t(seed));
    // World 5 on map 5, its level 30.
    game::keys::CurrentWorld.Set(5);
    game::keys::CurrentWorldIndex.Set(5);
    game::keys::CurrentLevel.Set(30);
    if (!content::InstallGame(engine, {})) {
        std::fprintf(stderr, "the game data did not load\n");
        return 1;
    }
    engine.StepFrames(10);

    game::StaticObjs* so = game::StaticObjs::instance();
    game::FightManager* fight = so->fightManager.get();
    eng::Object* hero = so->player.get();
    if (!fight || !hero) {
        std::fprintf(stderr, "no fight controller or hero on map 5\n");
        return 1;
    }
    // No weapons, no wounds: the hero neither aims nor can be touched.
    for (auto* f : hero->GetComponentsInChildren<game::GetNearEnemy>(true)) f->SetEnabled(false);
    for (auto* c : hero->GetComponentsInChildren<game::PlayerCollision>(true)) c->SetEnabled(false);

    fight->StartFight();
    int waited = 0;
    while (waited < 60 * 120) {
        engine.Step(1.0 / 60.0);
        ++waited;
        if (fight->currentEnemies > 0 && fight->LiveEnemies() == fight->currentEnemies) {
            bool allOut = true;
            for (auto& h : fight->currentEnemiesWave)
                if (!h || !h->activeInHierarchy()) allOut = false;
            if (allOut) break;
        }
    }
    int dealt = fight->currentEnemies;

    std::vector<double> ms;
    ms.reserve(size_t(frames));
    int minLive = 1 << 30, maxLive = 0;
    long moving = 0;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Step(1.0 / 60.0);
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        int live = fight->LiveEnemies();
        minLive = std::min(minLive, live);
        maxLive = std::max(maxLive, live);
        for (auto& h : fight->currentEnemiesWave)
            if (h)
                if (auto* z = h->GetComponent<game::Zombie>(); z && z->agent && z->agent->velocity().Length() > 0.1f)
                    ++moving;
    }
    double sum = 0;
    for (double v : ms) sum += v;
    std::printf("boss level: map 5, level 30, %d zombies dealt, all out after %.1f s of game time\n", dealt,
                waited / 60.0);
    std::printf("frames timed: %d (%.0f s of game time)\n", frames, frames / 60.0);
    std::printf("live zombies: %d to %d; moving on average: %.1f\n", minLive, maxLive, double(moving) / frames);
    std::printf("frame cost: median %.3f ms, p99 %.3f ms, mean %.3f ms, max %.3f ms\n", Percentile(ms, 0.5),
                Percentile(ms, 0.99), sum / double(ms.size()), Percentile(ms, 1.0));
    return 0;
}
