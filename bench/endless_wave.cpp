// The frame cost of the endless arena at its fifteenth wave with every zombie of the wave alive:
// the real game scene in the endless arena, the wave's 34 zombies (the table's wave 9, which the
// waves after the tenth repeat) running at the hero, the hero firing its rifle and the drone its
// submachine gun, the floor following the hero. Zombies are made too tough to die and the hero
// cannot be hurt, so the wave stays at its fullest.
//
// A timed run: once the whole wave is out and every gun has fired a while, it times single frames
// (Engine::Step(1/60)) and prints their median and 99th percentile. Run it from a release build:
//     ./build/release/bench/bench_endless_wave [--frames=N] [--seed=N]

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GameBench.h"
#include "combat/EndlessLevel.h"
#include "combat/HealthSys.h"
#include "flow/GameManager.h"
#include "platform/log/Log.h"
#include "player/DroneFollow.h"
#include "player/WeaponsAction.h"

namespace {

using bench::kFrame;
constexpr int kToughness = 1000000000;

void Toughen(game::FightManager& fight) {
    for (auto& h : fight.currentEnemiesWave)
        if (h)
            if (auto* z = h->GetComponent<game::Zombie>())
                if (game::HealthSys* hs = z->Health(); hs && hs->maxHealth != kToughness) {
                    hs->maxHealth = kToughness;
                    hs->SetHealth(kToughness);
                }
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = bench::ArgInt(argc, argv, "--frames", 1800);
    const int seed = bench::ArgInt(argc, argv, "--seed", 7);
    eng::Log::SetStderrEcho(false);

    auto session = bench::NewGame({.seed = seed, .level = 10, .world = 2, .worldIndex = 2, .droneWeapon = 0});
    if (!session) {
        std::fprintf(stderr, "the game data did not load\n");
        return 1;
    }
    eng::Engine& engine = *session;
    game::GameManager::instance()->StartEndless();
    engine.StepFrames(int(1.2 / kFrame));
    auto [so, fight, hero] = bench::CurrentFight();
    if (!fight || !fight->isEndless || !fight->isFight || !hero) {
        std::fprintf(stderr, "the endless run did not start\n");
        return 1;
    }
    bench::CannotBeHurt(*hero);

    // Straight to the fifteenth wave: the wave after table wave 8 shown as the fourteenth.
    fight->bonusLevelWaveNo = 8;
    fight->endlessLevelWaveNo = 13;
    fight->EndlessWaveStartAgain();
    int waited = 0;
    while (waited < 60 * 60) {
        Toughen(*fight);
        engine.Step(kFrame);
        ++waited;
        if (fight->bonusEnemyCount > 0 && int(fight->currentEnemiesWave.size()) == fight->bonusEnemyCount &&
            fight->LiveEnemies() == fight->bonusEnemyCount)
            break;
    }
    for (int i = 0; i < 60 * 10; ++i) {
        Toughen(*fight);
        engine.Step(kFrame);
    }

    std::vector<double> ms;
    ms.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        Toughen(*fight);
        ms.push_back(bench::Milliseconds([&] { engine.Step(kFrame); }));
    }

    game::DroneFollow* drone = so->drone.get();
    auto* gun = hero->GetComponent<game::WeaponsAction>();
    std::printf("endless wave %d (table wave %d): %d zombies alive after %.1f s of game time\n",
                fight->endlessLevelWaveNo + 1, fight->bonusLevelWaveNo, fight->LiveEnemies(), waited * kFrame);
    std::printf("hero firing: %s; drone (%s) firing: %s\n", gun && gun->IsShooting() ? "yes" : "no",
                drone ? std::string(game::ToString(drone->Weapon())).c_str() : "none",
                drone && drone->weapons && drone->weapons->IsShooting() ? "yes" : "no");
    std::printf("frames timed: %d (%.0f s of game time)\n", frames, frames * kFrame);
    bench::PrintFrameCost(ms, "  ");
    return 0;
}
