// The base's heaviest frames on the real game scene with the real save (SQLite on a throw-away file):
//  - paying into an area at 250 coins a frame (a start cost of 15000) and at the highest pace, 250000
//    a frame, each coin taken from the balance and the area's cost left in one atomic save;
//  - the frame in which an area pops in and the navigation learns its new walls and blocks (carving
//    obstacles, so only the tiles they touch are redone);
//  - map 5's heaviest fight with every guard of the map shooting.
// A timed run: prints the median and worst main-thread frame of each. Run it from a release build:
//     ./build/release/bench/bench_base_build [--frames=N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GameBench.h"
#include "base/Guard.h"
#include "base/UnlockArea.h"
#include "combat/HealthSys.h"
#include "flow/GameManager.h"
#include "platform/store/SaveStore.h"
#include "player/WeaponsAction.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s frames %4zu  median %7.3f ms  worst %7.3f ms\n", what, ms.size(), bench::Percentile(ms, 0.5),
                ms.back());
}

std::unique_ptr<eng::Engine> GameOnSave(const std::string& save, int world, int coins) {
    auto engine = std::make_unique<eng::Engine>();
    engine->SetStore(eng::OpenSaveStore(save));
    eng::Random::InitState(7);
    game::keys::CurrentWorld.Set(world);
    game::keys::CurrentWorldIndex.Set(world);
    game::keys::CurrentLevel.Set(4);
    game::keys::CurrentLevelTotal.Set(4);
    game::keys::CurrentCoin.Set(coins);
    if (!content::InstallGame(*engine, {})) return nullptr;
    engine->StepFrames(10);
    return engine;
}

game::UnlockArea* Area(const char* name) {
    eng::Object* map = game::GameManager::instance()->ActivePlace();
    for (auto* a : map->GetComponentsInChildren<game::UnlockArea>(true))
        if (a->gameObject().name() == name) return a;
    return nullptr;
}

// Frames of paying into Room_1 from a start cost of `cost`, timed one by one until it is built.
std::vector<double> PayFrames(const std::string& save, int cost, int maxFrames) {
    auto engine = GameOnSave(save, 1, cost * 2);
    if (!engine) return {};
    game::UnlockArea* room = Area("Room_1");
    eng::Object* hero = game::StaticObjs::instance()->player.get();
    if (!room || !hero) return {};
    room->costBuild = cost;
    room->startBuildCost = cost;
    room->SetBuildCostCurrent(cost);
    room->StartBuilding(hero->transform());
    std::vector<double> ms;
    for (int i = 0; i < maxFrames && !room->isBuilt(); ++i) {
        auto t0 = Clock::now();
        engine->Step(bench::kFrame);
        ms.push_back(Ms(Clock::now() - t0));
    }
    return ms;
}

// The frame in which each of the map's plain areas is built and pops in with its blocks, and the half
// second after it: the blocks settle 0.31 s in and the navigation carves their tiles then.
std::vector<double> PopInFrames(const std::string& save, int world) {
    auto engine = GameOnSave(save, world, 0);
    if (!engine) return {};
    std::vector<double> ms;
    for (const char* name : {"Room_1", "Room_2", "Room_3"}) {
        game::UnlockArea* a = Area(name);
        if (!a) continue;
        a->gameObject().SetActive(true);
        auto t0 = Clock::now();
        a->Build();
        engine->Step(bench::kFrame);
        ms.push_back(Ms(Clock::now() - t0));
        for (int i = 0; i < 30; ++i) {
            t0 = Clock::now();
            engine->Step(bench::kFrame);
            ms.push_back(Ms(Clock::now() - t0));
        }
    }
    return ms;
}

// Map 5's last boss level with its guards hired to the top: frames once every zombie is out.
std::vector<double> GuardFightFrames(const std::string& save, int frames, int* rounds, int* alive) {
    auto engine = GameOnSave(save, 5, 0);
    if (!engine) return {};
    game::keys::CurrentLevel.Set(30);
    for (auto* g : game::GameManager::instance()->ActivePlace()->GetComponentsInChildren<game::Guard>())
        g->SetCurrentLevel(g->GetMaxLevel());
    bench::FightScene f = bench::CurrentFight();
    if (!f.fight || !f.hero) return {};
    bench::CannotBeHurt(*f.hero);
    // Zombies too tough to die, so the fight stays at its fullest.
    auto toughen = [&] {
        for (auto& h : f.fight->currentEnemiesWave)
            if (h)
                if (auto* z = h->GetComponent<game::Zombie>())
                    if (game::HealthSys* hs = z->Health(); hs && hs->maxHealth != 1000000000) {
                        hs->maxHealth = 1000000000;
                        hs->SetHealth(1000000000);
                    }
    };
    bench::StartAndLetOut(*engine, *f.fight, toughen);
    std::vector<double> ms;
    for (int i = 0; i < frames && f.fight->isFight; ++i) {
        toughen();
        auto t0 = Clock::now();
        engine->Step(bench::kFrame);
        ms.push_back(Ms(Clock::now() - t0));
    }
    *alive = f.fight->LiveEnemies();
    *rounds = 0;
    for (auto* g : game::GameManager::instance()->ActivePlace()->GetComponentsInChildren<game::Guard>())
        if (auto* w = dynamic_cast<game::WeaponsAction*>(g->weapons.get())) *rounds += w->RoundsFired();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = bench::ArgInt(argc, argv, "--frames", 600);
    const auto dir = std::filesystem::temp_directory_path() / "gatehold_bench_base";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int n = 0;
    auto fresh = [&] { return (dir / ("save" + std::to_string(n++) + ".db")).string(); };
    Print("pay 250 coins a frame (start cost 15000), saved", PayFrames(fresh(), 15000, 200));
    Print("pay 250000 coins a frame (start cost 15000000), saved", PayFrames(fresh(), 15000000, 200));
    Print("an area pops in, map 1 (build frame and 30 after)", PopInFrames(fresh(), 1));
    Print("an area pops in, map 5 (build frame and 30 after)", PopInFrames(fresh(), 5));
    int rounds = 0, alive = 0;
    std::vector<double> fight = GuardFightFrames(fresh(), frames, &rounds, &alive);
    Print("map 5 boss fight, every guard shooting", fight);
    std::printf("zombies alive at the end: %d; guard rounds fired: %d\n", alive, rounds);
    std::filesystem::remove_all(dir);
    return 0;
}
