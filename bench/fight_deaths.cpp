// The frame cost of the heaviest fight as a player plays it, zombies dying: map 5's last boss level
// (72 zombies over five doors) on the real game scene, the hero firing the shotgun, six guards and the
// AI partner beside it firing their rifles, the drone throwing grenades and the traps striking. The
// zombies keep their real health, so they die at the rate the guns kill them: ragdolls and blasts,
// coins and gems dropped, flying to the hero and collected, the coin balance written to the SQLite
// save on disk (a temporary file, opened as the program opens `--save PATH`). Only the hero and the
// partner cannot be hurt, so every fight ends in a win; the level is held at 30 and the next fight
// starts once the victory's moment has passed, so the doors deal new zombies from their pools and
// the run measures the fight over and over.
//
// A timed run. After a warm-up fight it times single frames of the fights (Engine::Step(1/60)); the
// moment between two fights is stepped but not timed. It prints the frame median, p99 and worst, the
// heap allocations per frame and per shot (C allocations included, AllocCount.h), apart: per zombie
// in the frames of the doors' deals (a fight's zombies are new copies of their templates) and of
// their first letting out, and per frame over the others; then the kills, the
// pickups collected, and the store's flushes and the writer's commits. Run it from a release build,
// pinned to one core:
//     taskset -c 9 ./build/release/bench/bench_fight_deaths [--frames=N] [--seed=N]

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "AllocCount.h"
#include "BenchSupport.h"
#include "FightCrew.h"
#include "GameBench.h"
#include "base/Pickup.h"
#include "base/ResourceManager.h"
#include "flow/GameManager.h"
#include "platform/log/Log.h"
#include "platform/store/SqliteStore.h"
#include "player/Bullet.h"
#include "player/DroneFollow.h"
#include "player/Trap.h"
#include "player/WeaponsAction.h"

namespace {

namespace fs = std::filesystem;
using bench::kFrame;

constexpr int kLevel = 30;

// The real saved store, with its Flush calls counted on the way through.
class CountingStore final : public eng::KeyValueStore {
public:
    explicit CountingStore(std::unique_ptr<eng::SqliteStore> s) : s_(std::move(s)) {
        s_->SetCommitObserver([this](const eng::SqliteStore::CommitInfo& c) {
            commits.fetch_add(1, std::memory_order_relaxed);
            rows.fetch_add(long(c.rows), std::memory_order_relaxed);
        });
    }
    long flushes = 0;
    std::atomic<long> commits{0};
    std::atomic<long> rows{0};
    eng::SqliteStore& sqlite() { return *s_; }

    int32_t GetInt(std::string_view k, int32_t d) const override { return s_->GetInt(k, d); }
    float GetFloat(std::string_view k, float d) const override { return s_->GetFloat(k, d); }
    std::string GetString(std::string_view k, std::string_view d) const override { return s_->GetString(k, d); }
    void GetStringInto(std::string_view k, std::string_view d, std::string& out) const override {
        s_->GetStringInto(k, d, out);
    }
    void SetInt(std::string_view k, int32_t v) override { s_->SetInt(k, v); }
    void SetFloat(std::string_view k, float v) override { s_->SetFloat(k, v); }
    void SetString(std::string_view k, std::string_view v) override { s_->SetString(k, v); }
    void DeleteKey(std::string_view k) override { s_->DeleteKey(k); }
    bool HasKey(std::string_view k) const override { return s_->HasKey(k); }
    std::optional<eng::StoredValue> Find(std::string_view k) const override { return s_->Find(k); }
    std::vector<std::string> Keys() const override { return s_->Keys(); }
    void Flush() override {
        ++flushes;
        s_->Flush();
    }
    void EndFrame() override { s_->EndFrame(); }
    bool Sync() override { return s_->Sync(); }
    void Close() override { s_->Close(); }
    eng::SaveHealth Health() const override { return s_->Health(); }
    std::vector<std::string> TakeNotices() override { return s_->TakeNotices(); }
    void BeginAtomic() override { s_->BeginAtomic(); }
    void EndAtomic() override { s_->EndAtomic(); }

private:
    std::unique_ptr<eng::SqliteStore> s_;
};

struct Totals {
    std::vector<double> ms;
    long allocations = 0, operatorNew = 0;
    // The frames in which the doors made their zombies (each a new copy of its template, as zombies
    // are never returned to their pools), those in which new zombies were first let out (their
    // components enabled for the first time), and the allocations of each kind and of the others.
    int dealFrames = 0, letOutFrames = 0;
    long zombiesMade = 0, zombiesLetOut = 0;
    long dealAllocations = 0, letOutAllocations = 0, steadyAllocations = 0;
    long shots = 0, kills = 0, collected = 0, flushes = 0, commits = 0, rows = 0;
    long ragdollFrames = 0;
    int fightsEnded = 0, fightsWon = 0;
    int maxLive = 0;
    long liveFrames = 0;  // zombies alive, summed over the frames
    std::vector<int> fightEnds;  // the timed frame each fight ended on
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = std::max(1, bench::ArgInt(argc, argv, "--frames", 1800));
    const int seed = bench::ArgInt(argc, argv, "--seed", 7);
    eng::Log::SetStderrEcho(false);

    // The save on disk, in a folder of its own that goes at the end.
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec) / ("gatehold-fight-deaths-" + std::to_string(getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string savePath = (dir / "save.db").string();

    int status = 0;
    {
        auto engine = std::make_unique<eng::Engine>();
        CountingStore* store = nullptr;
        try {
            auto owned = std::make_unique<CountingStore>(std::make_unique<eng::SqliteStore>(savePath));
            store = owned.get();
            engine->SetStore(std::move(owned));
        } catch (const eng::SaveStoreError& e) {
            std::fprintf(stderr, "cannot open the save: %s\n", e.what());
            return 1;
        }
        eng::Random::InitState(uint64_t(seed));
        game::keys::CurrentWorld.Set(5);
        game::keys::CurrentWorldIndex.Set(5);
        game::keys::CurrentLevel.Set(kLevel);
        game::keys::CurrentWeapon.Set(int(game::WeaponType::ShotGun));
        game::keys::CurrentDroneWeapon.Set(int(game::DroneWeaponType::GrenadeLauncher));
        if (!content::InstallGame(*engine, {})) {
            std::fprintf(stderr, "the game data did not load\n");
            return 1;
        }
        engine->StepFrames(10);

        eng::Scene& scene = engine->scene();
        auto [so, fight, hero] = bench::CurrentFight();
        if (!fight || !hero) {
            std::fprintf(stderr, "no fight controller or hero on map 5\n");
            return 1;
        }
        bench::CannotBeHurt(*hero);
        std::vector<game::WeaponsAction*> guns = bench::AddCrew(*engine, {so, fight, hero});

        // The level stays the boss level: the win moves it on, and it is put back before the game
        // looks at it for a change of map.
        const uint64_t keepLevel =
            game::GameManager::OnLevelFinish.Add([] { game::keys::CurrentLevel.Set(kLevel); });
        long kills = 0, blasts = 0;  // the Red kind blows up as it dies, the others fall as ragdolls
        const uint64_t countKills = game::Zombie::OnZombieKill.Add(
            [&](game::BulletProvider, game::WeaponType, game::ZombieType type, bool) {
                ++kills;
                blasts += type == game::ZombieType::Red;
            });
        int ended = 0, won = 0;
        const uint64_t countEnds = game::FightManager::FightEnd.Add([&](bool w) {
            ++ended;
            won += w;
        });

        // One fight through to its end as warm-up (pools, ragdolls and pickups all used once).
        int warmFrames = 0;
        fight->StartFight();
        while (warmFrames < 60 * 300 && ended == 0) {
            engine->Step(kFrame);
            ++warmFrames;
        }
        engine->StepFrames(150);  // the victory's moment
        if (ended == 0) {
            std::fprintf(stderr, "the warm-up fight did not end in five minutes of game time\n");
            return 1;
        }

        Totals t;
        t.ms.reserve(size_t(frames));
        std::vector<std::pair<const game::Bullet*, double>> seen, now;
        seen.reserve(4096);
        now.reserve(4096);
        std::unordered_set<const game::CoinBonus*> flying, stillFlying;
        const long blasts0 = blasts;
        const long kills0 = kills, flushes0 = store->flushes, commits0 = store->commits, rows0 = store->rows;
        const int ended0 = ended, won0 = won;
        game::DroneFollow* drone = so->drone.get();
        const int grenades0 = drone ? drone->GrenadesThrown() : 0;
        const int coins0 = game::ResourceManager::instance()->CurrentCoin();
        const int gems0 = game::ResourceManager::instance()->CurrentGem();

        // Zombies by their scene slot (index and version: unique while the run lasts), made and let out.
        auto slotOf = [](const game::Zombie* z) {
            eng::Slots::Id id = z->gameObject().SlotId();
            return uint64_t(id.index) << 32 | id.version;
        };
        std::unordered_set<uint64_t> known, letOut;
        for (auto* z : scene.FindObjectsOfType<game::Zombie>(true)) {
            known.insert(slotOf(z));
            if (z->gameObject().activeInHierarchy()) letOut.insert(slotOf(z));
        }
        fight->StartFight();
        while (int(t.ms.size()) < frames) {
            const int e = ended;
            bench::AllocCounts a0 = bench::Allocations();
            t.ms.push_back(bench::Milliseconds([&] { engine->Step(kFrame); }));
            bench::AllocCounts a1 = bench::Allocations();
            t.allocations += a1.all - a0.all;
            t.operatorNew += a1.operatorNew - a0.operatorNew;
            int made = 0, out = 0;
            for (auto* z : scene.FindObjectsOfType<game::Zombie>(true)) {
                made += known.insert(slotOf(z)).second;
                if (z->gameObject().activeInHierarchy()) out += letOut.insert(slotOf(z)).second;
            }
            if (made > 0) {
                ++t.dealFrames;
                t.zombiesMade += made;
                t.zombiesLetOut += out;
                t.dealAllocations += a1.all - a0.all;
            } else if (out > 0) {
                ++t.letOutFrames;
                t.zombiesLetOut += out;
                t.letOutAllocations += a1.all - a0.all;
            } else {
                t.steadyAllocations += a1.all - a0.all;
            }

            // Bookkeeping outside the timed and counted part: shots are bullets newly out of the
            // pool (each one's return time is new), a pickup is collected when it leaves the scene
            // for its pool.
            now.clear();
            for (auto* b : scene.FindObjectsOfType<game::Bullet>())
                if (!b->isFxShell) now.emplace_back(b, b->ReturnAt());
            for (auto& p : now)
                if (std::find(seen.begin(), seen.end(), p) == seen.end()) ++t.shots;
            std::swap(seen, now);
            stillFlying.clear();
            for (auto* c : scene.FindObjectsOfType<game::CoinBonus>()) stillFlying.insert(c);
            for (auto* c : flying)
                if (!stillFlying.count(c)) ++t.collected;
            std::swap(flying, stillFlying);
            t.maxLive = std::max(t.maxLive, fight->LiveEnemies());
            t.liveFrames += fight->LiveEnemies();
            for (auto* z : scene.FindObjectsOfType<game::Zombie>())
                if (auto* r = z->Ragdoll(); r && r->activeInHierarchy()) ++t.ragdollFrames;

            if (ended != e) {
                t.fightEnds.push_back(int(t.ms.size()));
                // The victory's moment, untimed, then the next fight of the same level.
                engine->StepFrames(150);
                seen.clear();
                fight->StartFight();
            }
        }
        t.kills = kills - kills0;
        t.flushes = store->flushes - flushes0;
        store->sqlite().WaitDurable();
        t.commits = store->commits - commits0;
        t.rows = store->rows - rows0;
        t.fightsEnded = ended - ended0;
        t.fightsWon = won - won0;
        const int grenades = (drone ? drone->GrenadesThrown() : 0) - grenades0;
        int firing = 0;
        for (auto* g : guns) firing += g && g->IsShooting();

        const double seconds = frames * kFrame;
        std::printf("fight with deaths: map 5, level %d (%d zombies a fight), save on disk at %s\n", kLevel,
                    fight->currentEnemies, savePath.c_str());
        std::printf("shooters: hero (shotgun), 6 guards (rifle), AI partner (%s), drone (%s); %zu guns\n",
                    std::string(game::ToString(so->AiWeapon)).c_str(),
                    drone ? std::string(game::ToString(drone->Weapon())).c_str() : "none", guns.size());
        std::printf("warm-up fight: %s after %.1f s of game time\n", won ? "won" : "lost", warmFrames * kFrame);
        std::printf("frames timed: %d (%.0f s of game time), fights ended while timed: %d (%d won)\n", frames,
                    seconds, t.fightsEnded, t.fightsWon);
        for (int f : t.fightEnds) std::printf("  a fight ended at timed frame %d\n", f);
        bench::PrintFrameCost(t.ms, "  ");
        std::printf("  heap allocations: %.2f a frame (operator new %.2f); %.3f per shot (everything in the "
                    "frame over the shots)\n",
                    double(t.allocations) / frames, double(t.operatorNew) / frames,
                    t.shots ? double(t.allocations) / double(t.shots) : 0.0);
        std::printf("  outside the %d frames in which the doors made their zombies: %.2f a frame\n", t.dealFrames,
                    frames > t.dealFrames
                        ? double(t.letOutAllocations + t.steadyAllocations) / (frames - t.dealFrames)
                        : 0.0);
        std::printf("  zombies made: %ld in %d frames, %.1f allocations a zombie made\n", t.zombiesMade, t.dealFrames,
                    t.zombiesMade ? double(t.dealAllocations) / double(t.zombiesMade) : 0.0);
        std::printf("  zombies let out for the first time in %d other frames: %ld, %.1f allocations a zombie\n",
                    t.letOutFrames, t.zombiesLetOut,
                    t.zombiesLetOut ? double(t.letOutAllocations) / double(t.zombiesLetOut) : 0.0);
        const int rest = frames - t.dealFrames - t.letOutFrames;
        std::printf("  the other %d frames (fighting, deaths, drops, saves): %.2f a frame\n", rest,
                    rest > 0 ? double(t.steadyAllocations) / rest : 0.0);
        std::printf("  shots %ld (%.1f a second), grenades %d, kills %ld (%.1f a second, %ld of them blasts), alive %.1f on average, %d at most, "
                    "ragdolls showing %.1f a frame\n",
                    t.shots, t.shots / seconds, grenades, t.kills, t.kills / seconds, blasts - blasts0, double(t.liveFrames) / frames, t.maxLive,
                    double(t.ragdollFrames) / frames);
        std::printf("  pickups collected %ld; coins +%d, gems +%d\n", t.collected,
                    game::ResourceManager::instance()->CurrentCoin() - coins0,
                    game::ResourceManager::instance()->CurrentGem() - gems0);
        std::printf("  store: %ld flushes (%.2f a frame), %ld commits on the writer thread, %ld rows written\n",
                    t.flushes, double(t.flushes) / frames, t.commits, t.rows);
        (void)firing;
        game::GameManager::OnLevelFinish.Remove(keepLevel);
        game::Zombie::OnZombieKill.Remove(countKills);
        game::FightManager::FightEnd.Remove(countEnds);
        engine->Quit();
    }
    fs::remove_all(dir, ec);
    return status;
}
