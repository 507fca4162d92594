// The frame cost of the heaviest fight with everybody shooting: map 5's last boss level (72 zombies
// over five doors) on the real game scene, the hero firing the shotgun, six guards and the AI
// partner beside it firing their rifles. Zombies are made too tough to die and the hero cannot be
// hurt, so the fight stays at its fullest: every zombie out and crowding in, every gun firing.
//
// A timed run. Once every zombie is out and every gun has fired for a while (the pools are warm),
// it times single frames (Engine::Step(1/60)) and prints their median and 99th percentile, the
// bullets in flight, and the heap allocations per frame counted by this program's own operator
// new. To tell what the shots cost from what the rest of the fight costs, the same frames are then
// run again with every gun held back, and the difference per shot is printed. Run it from a
// release build:
//     ./build/release/bench/bench_heavy_fight [--frames=N] [--seed=N]

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GameBench.h"
#include "base/Guard.h"
#include "combat/HealthSys.h"
#include "content/HeroPrefab.h"
#include "content/WeaponPrefabs.h"
#include "core/PoolManager.h"
#include "platform/log/Log.h"
#include "player/Bullet.h"
#include "player/GetNearEnemy.h"
#include "player/WeaponsAction.h"

// ---- every heap allocation of the program is counted ----

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t al = std::max(std::size_t(a), sizeof(void*));
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using bench::kFrame;
constexpr int kToughness = 1000000000;

// A guard post beside the hero: the guard, its finder and its gun, as a map's guard is made.
game::WeaponsAction* AddGuard(eng::Scene& scene, eng::Transform* parent, eng::Vec3 at, int index) {
    eng::Object* o;
    game::WeaponsAction* w;
    {
        eng::Scene::BuildScope build(scene);
        o = &scene.CreateObject("BenchGuard_" + std::to_string(index), parent);
        o->transform().SetPosition(at);
        content::GunSpec spec;
        spec.shooter = content::Shooter::Guard;
        spec.specId = "BenchGuard_" + std::to_string(index);
        w = content::BuildGun(*o, spec).weapons;
        auto& guard = o->AddComponentWith<game::Guard>([&](game::Guard& g) {
            g.weapons = w;
            g.spawnPoint = w->spawnPoint;
        });
        o->AddComponentWith<game::GetNearEnemy>([&](game::GetNearEnemy& f) {
            f.isGuard = true;
            f.guard = &guard;
        });
    }
    return w;
}

struct Sample {
    std::vector<double> ms;
    long allocations = 0;
    long shots = 0;
    long bulletsInFlight = 0;
    int maxInFlight = 0;
};

// Keeps every zombie alive however often it is hit.
void Toughen(game::FightManager& fight) {
    for (auto& h : fight.currentEnemiesWave)
        if (h)
            if (auto* z = h->GetComponent<game::Zombie>())
                if (game::HealthSys* hs = z->Health(); hs && hs->maxHealth != kToughness) {
                    hs->maxHealth = kToughness;
                    hs->SetHealth(kToughness);
                }
}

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
        long a0 = gAllocations.load(std::memory_order_relaxed);
        double ms = bench::Milliseconds([&] { engine.Step(kFrame); });
        long a1 = gAllocations.load(std::memory_order_relaxed);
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
    eng::Log::SetStderrEcho(false);

    // World 5 on map 5, its level 30; the hero carries the shotgun.
    auto session = bench::NewGame(
        {.seed = seed, .level = 30, .world = 5, .worldIndex = 5, .weapon = int(game::WeaponType::ShotGun)});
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
    // The hero cannot be hurt, so it never stops shooting.
    bench::CannotBeHurt(*hero);

    // Six guards around the hero and the AI partner beside it.
    std::vector<game::WeaponsAction*> guns;
    guns.push_back(hero->GetComponent<game::WeaponsAction>());
    eng::Transform* place = hero->transform().parent();
    const eng::Vec3 h = hero->transform().position();
    const eng::Vec3 posts[6] = {{-5, 0, -3}, {5, 0, -3}, {-6, 0, 2}, {6, 0, 2}, {-3, 0, 5}, {3, 0, 5}};
    for (int i = 0; i < 6; ++i) guns.push_back(AddGuard(scene, place, h + posts[i], i));
    eng::Object& ai = scene.Instantiate(content::AiPartnerPrefab(h + eng::Vec3{2, 0, -2}), place);
    ai.SetActive(true);
    so->aiPlayer = &ai;
    bench::CannotBeHurt(ai);
    if (auto* w = ai.GetComponentInChildren<game::WeaponsAction>()) guns.push_back(w);
    engine.StepFrames(2);

    int waited = bench::StartAndLetOut(engine, *fight, [&] { Toughen(*fight); });
    // Warm the pools: every gun fires for a while before anything is counted.
    for (int i = 0; i < 60 * 20; ++i) {
        Toughen(*fight);
        engine.Step(kFrame);
    }
    int firing = 0;
    for (auto* g : guns) firing += g && g->IsShooting();

    Sample all = Run(engine, *fight, frames, guns);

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
    Print("everybody firing:", all, frames);
    Print("guns held back (the rest of the fight):", quiet, frames);
    // The rest of the fight differs a little from run to run, so a figure near 0 either side means
    // the shots themselves allocate nothing.
    if (all.shots > 0)
        std::printf("allocations per shot beyond the rest of the fight: %.3f\n",
                    double(all.allocations - quiet.allocations) / double(all.shots));
    return 0;
}
