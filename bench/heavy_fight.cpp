// The frame cost of the heaviest fight with everybody shooting: map 5's last boss level (72 zombies
// over five doors) on the real game scene, the hero firing the shotgun, six guards and the AI
// partner beside it firing their rifles, the drone throwing grenades and map 5's four spike traps
// striking. Zombies are made too tough to die and the hero cannot be
// hurt, so the fight stays at its fullest: every zombie out and crowding in, every gun firing.
//
// A timed run. Once every zombie is out and every gun has fired for a while (the pools are warm),
// it times single frames (Engine::Step(1/60)) and prints their median and 99th percentile, the
// bullets in flight, and the heap allocations per frame, C allocations included (AllocCount.h).
// To tell what the shots cost from what the rest of the fight costs, the same frames are then run
// again with every gun held back, and the difference per shot is printed. Run it from a release
// build:
//     ./build/release/bench/bench_heavy_fight [--frames=N] [--seed=N] [--drone-and-traps=0]
// (--drone-and-traps=0 takes the drone and the traps away, for the comparison.)

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "AllocCount.h"
#include "BenchSupport.h"
#include "FightCrew.h"
#include "GameBench.h"
#include "core/PoolManager.h"
#include "platform/log/Log.h"
#include "player/Bullet.h"
#include "player/DroneFollow.h"
#include "player/GetNearEnemy.h"
#include "player/Trap.h"
#include "player/WeaponsAction.h"
#include "store/StoreDrone.h"

namespace {

using bench::kFrame;
using bench::Toughen;

struct Sample {
    std::vector<double> ms;
    long allocations = 0;
    long shots = 0;
    long bulletsInFlight = 0;
    int maxInFlight = 0;
};

Sample Run(eng::Engine& engine, game::FightManager& fight, int frames, const std::vector<game::WeaponsAction*>& guns) {
    Sample s;
    s.ms.reserve(size_t(frames));
    eng::Scene& scene = engine.scene();
    // Shots are counted as bullets newly out of the pool: each one's return time is new.
    std::vector<std::pair<const game::Bullet*, double>> seen, now;
    seen.reserve(4096);
    now.reserve(4096);
    for (int i = 0; i < frames; ++i) {
        Toughen(fight);
        long a0 = bench::Allocations().all;
        double ms = bench::Milliseconds([&] { engine.Step(kFrame); });
        long a1 = bench::Allocations().all;
        s.ms.push_back(ms);
        s.allocations += a1 - a0;
        // Bookkeeping outside the timed and counted part.
        now.clear();
        int flying = 0;
        for (auto* b : scene.FindObjectsOfType<game::Bullet>()) {
            if (b->isFxShell) continue;
            ++flying;
            now.emplace_back(b, b->ReturnAt());
        }
        for (auto& p : now)
            if (std::find(seen.begin(), seen.end(), p) == seen.end()) ++s.shots;
        std::swap(seen, now);
        s.bulletsInFlight += flying;
        s.maxInFlight = std::max(s.maxInFlight, flying);
    }
    (void)guns;
    return s;
}

void Print(const char* what, const Sample& s, int frames) {
    std::printf("%s\n", what);
    bench::PrintFrameCost(s.ms, "  ");
    std::printf("  shots: %ld (%.1f a second); bullets in flight: %.1f on average, %d at most\n", s.shots,
                double(s.shots) / (frames * kFrame), double(s.bulletsInFlight) / frames, s.maxInFlight);
    std::printf("  heap allocations: %.2f a frame\n", double(s.allocations) / frames);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = bench::ArgInt(argc, argv, "--frames", 1800);
    const int seed = bench::ArgInt(argc, argv, "--seed", 7);
    const bool droneAndTraps = bench::ArgInt(argc, argv, "--drone-and-traps", 1) != 0;
    eng::Log::SetStderrEcho(false);

    // World 5 on map 5, its level 30; the hero carries the shotgun.
    auto session = bench::NewGame({.seed = seed,
                                   .level = 30,
                                   .world = 5,
                                   .worldIndex = 5,
                                   .weapon = int(game::WeaponType::ShotGun),
                                   .droneWeapon = int(game::DroneWeaponType::GrenadeLauncher)});
    if (!session) {
        std::fprintf(stderr, "the game data did not load\n");
        return 1;
    }
    eng::Engine& engine = *session;

    eng::Scene& scene = engine.scene();
    auto [so, fight, hero] = bench::CurrentFight();
    if (!fight || !hero) {
        std::fprintf(stderr, "no fight controller or hero on map 5\n");
        return 1;
    }
    if (!droneAndTraps) {
        if (so->drone) so->drone->gameObject().SetActive(false);
        for (auto* t : scene.FindObjectsOfType<game::Trap>()) t->gameObject().SetActive(false);
    }
    // The hero cannot be hurt, so it never stops shooting.
    bench::CannotBeHurt(*hero);

    // Six guards around the hero and the AI partner beside it.
    std::vector<game::WeaponsAction*> guns = bench::AddCrew(engine, {so, fight, hero});

    int waited = bench::StartAndLetOut(engine, *fight, [&] { Toughen(*fight); });
    // Warm the pools: every gun fires for a while before anything is counted.
    for (int i = 0; i < 60 * 20; ++i) {
        Toughen(*fight);
        engine.Step(kFrame);
    }
    int firing = 0;
    for (auto* g : guns) firing += g && g->IsShooting();

    game::DroneFollow* drone = so->drone.get();
    const int grenades0 = drone ? drone->GrenadesThrown() : 0;
    auto trapStrikes = [&] {
        int n = 0;
        for (auto* t : scene.FindObjectsOfType<game::Trap>()) n += t->Strikes();
        return n;
    };
    const int strikes0 = trapStrikes();
    const size_t traps = scene.FindObjectsOfType<game::Trap>().size();
    Sample all = Run(engine, *fight, frames, guns);
    const int grenades = (drone ? drone->GrenadesThrown() : 0) - grenades0;
    const int strikes = trapStrikes() - strikes0;

    // The same fight with every gun held back (finders off, runs ended): what the shots cost.
    for (auto* f : scene.FindObjectsOfType<game::GetNearEnemy>()) f->SetEnabled(false);
    for (auto* g : guns)
        if (g) g->EndShoot();
    engine.StepFrames(120);
    Sample quiet = Run(engine, *fight, frames, guns);

    game::BulletsPool* pool = game::PoolManager::instance()->riflePool.get();
    std::printf("heavy fight: map 5, level 30, %d zombies out after %.1f s of game time, all kept alive\n",
                fight->currentEnemies, waited * kFrame);
    std::printf("shooters: hero (shotgun), 6 guards (rifle), AI partner (weapon %s); %d of %zu firing\n",
                std::string(game::ToString(so->AiWeapon)).c_str(), firing, guns.size());
    std::printf("frames timed: %d (%.0f s of game time) per run; bullets made by the pool: %zu\n", frames,
                frames * kFrame, pool ? pool->CreatedCount() : size_t(0));
    std::printf("drone (%s): %d grenades thrown while timed; %zu traps: %d strikes while timed\n",
                drone ? std::string(game::ToString(drone->Weapon())).c_str() : "none", grenades, traps, strikes);
    Print("everybody firing:", all, frames);
    Print("guns held back (the rest of the fight):", quiet, frames);
    // The rest of the fight differs a little from run to run, so a figure near 0 either side means
    // the shots themselves allocate nothing.
    if (all.shots > 0)
        std::printf("allocations per shot beyond the rest of the fight: %.3f\n",
                    double(all.allocations - quiet.allocations) / double(all.shots));
    return 0;
}
