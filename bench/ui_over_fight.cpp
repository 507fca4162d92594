// The interface's cost over the heaviest fight, drawn at 1280x720: map 5's last boss level with
// every zombie out (kept alive, the hero unhurt), once with the full head-up interface (every panel
// that can show together up, the counters and the money counter animating every frame) and once
// with the interface hidden. A timed run that prints the frame's median and 90th percentile, and
// beside them the shapes of the scene handed to the renderer and those left after its culling (the
// renderer's own count, for each drawn frame).
//
//   xvfb-run -s "-screen 0 1280x720x24" ./build/release/bench/bench_ui_over_fight [--frames=N] [--bare]
//       [--deaths]
//   (--bare: the interface hidden; run both and compare. --deaths: the heaviest fight as it is
//   played, the zombies dying: the hero with the shotgun, six guards and the AI partner firing,
//   the drone throwing grenades, ragdolls, blasts and pickups on the screen; the level is held at
//   30 and a new fight starts a moment after each win)

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "FightCrew.h"
#include "GameBench.h"
#include "flow/GameManager.h"
#include "store/StoreDrone.h"
#include "combat/HealthSys.h"
#include "platform/backends/Window.h"
#include "platform/log/Log.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiSystem.h"
#include "ui/BonusMeter.h"
#include "ui/UiManager.h"

namespace {

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * q))] * 1000;
}

bool HasFlag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == flag) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = bench::ArgInt(argc, argv, "--frames", 600);
    const bool bare = HasFlag(argc, argv, "--bare");
    const bool deaths = HasFlag(argc, argv, "--deaths");
    eng::Log::SetStderrEcho(false);

    bench::GameStart start{.seed = 7, .level = 30, .world = 5, .worldIndex = 5};
    if (deaths) {
        start.weapon = int(game::WeaponType::ShotGun);
        start.droneWeapon = int(game::DroneWeaponType::GrenadeLauncher);
    }
    auto session = bench::NewGame(start);
    if (!session) {
        std::fprintf(stderr, "the game data did not load\n");
        return 1;
    }
    eng::Engine& engine = *session;
    // Past the tutorial's first steps, so the interface is the one of a fight.
    game::keys::IsTutorialDragTextComplete.Set(true);
    game::keys::IsTutorialFinger.Set(true);
    auto [so, fight, hero] = bench::CurrentFight();
    if (!fight || !hero) {
        std::fprintf(stderr, "no fight controller or hero on map 5\n");
        return 1;
    }
    bench::CannotBeHurt(*hero);
    long kills = 0;
    int ended = 0;
    uint64_t keepLevel = 0, countKills = 0, countEnds = 0;
    if (deaths) {
        bench::AddCrew(engine, {so, fight, hero});
        // The win moves the level on; it is put back before the game looks at it for a change of map.
        keepLevel = game::GameManager::OnLevelFinish.Add([] { game::keys::CurrentLevel.Set(30); });
        countKills = game::Zombie::OnZombieKill.Add(
            [&](game::BulletProvider, game::WeaponType, game::ZombieType, bool) { ++kills; });
        countEnds = game::FightManager::FightEnd.Add([&](bool) { ++ended; });
        // Ten seconds in: the doors open, the first zombies fall.
        fight->StartFight();
        engine.StepFrames(600);
    } else {
        bench::StartAndLetOut(engine, *fight, [&] { bench::Toughen(*fight); });
    }

    game::UiManager& ui = *game::UiManager::instance();
    eng::Object& hud = ui.gameObject();
    if (bare) {
        hud.SetActive(false);
    } else {
        // Every panel that can be up together during a fight.
        for (auto* o : {&ui.settingBG, &ui.panelRewardFloatingCoins, &ui.panelRewardFloatingTank, &ui.btnBonusWeapon,
                        &ui.panelPiggyBank, &ui.btnAiPlayer, &ui.btnStore, &ui.panelBlueCoin})
            if (*o) (*o)->SetActive(true);
        ui.NotiFyCollectMoney();
    }

    std::vector<double> total, update, scene, drawUi, submitted, drawn;
    eng::RenderWorld& world = eng::RenderWorld::Of(engine);
    int seen = 0;
    const int warmup = 30;
    float money = 15000;
    int endsSeen = 0, restartIn = -1;
    const long kills0 = kills;
    const int ended0 = ended;
    eng::WindowConfig cfg;
    cfg.width = 1280;
    cfg.height = 720;
    cfg.vsync = false;
    cfg.maxFrames = frames + warmup;
    cfg.onFrame = [&](const eng::FrameTiming& t) {
        if (!deaths) {
            bench::Toughen(*fight);
        } else if (ended != endsSeen) {
            endsSeen = ended;
            restartIn = 150;  // the victory's moment
        } else if (restartIn > 0 && --restartIn == 0) {
            fight->StartFight();
        }
        if (!bare) {
            // The counters change every frame; the money counter starts a new count each second.
            ui.SetCoins(seen);
            ui.SetGems(seen / 7);
            if (seen % 60 == 0) {
                ui.SetTextMoney(money, money + 250, 250);
                money += 250;
            }
            // The meter hides itself after 7 s: keep it up for the whole run.
            if (seen % 300 == 0)
                if (auto* m = ui.panelRewardMeterLevelComplete->GetComponent<game::BonusMeter>()) m->ShowMeter(120, false);
        }
        if (seen++ < warmup) return;
        total.push_back(t.total);
        update.push_back(t.update);
        scene.push_back(t.scene);
        drawUi.push_back(t.ui);
        submitted.push_back(double(t.shapesHanded));
        drawn.push_back(double(t.shapesDrawn));
    };
    int rc = eng::RunWindowed(engine, cfg);
    if (rc != 0 || total.empty()) {
        std::fprintf(stderr, "no frames were drawn (exit %d)\n", rc);
        return 1;
    }
    if (deaths) {
        game::GameManager::OnLevelFinish.Remove(keepLevel);
        game::Zombie::OnZombieKill.Remove(countKills);
        game::FightManager::FightEnd.Remove(countEnds);
        std::printf("zombies dying: %ld kills and %d fights ended while drawn\n", kills - kills0, ended - ended0);
    }
    std::printf("%s over map 5 level 30: %zu zombies out, %zu frames at 1280x720, %zu interface items\n",
                bare ? "no interface" : "full interface", fight->currentEnemiesWave.size(), total.size(),
                eng::ui::UiSystem::Of(engine)->drawList().size());
    std::printf("%-8s %9s %9s\n", "part", "median", "p90");
    auto row = [](const char* name, const std::vector<double>& v) {
        std::printf("%-8s %6.2f ms %6.2f ms\n", name, Percentile(v, 0.5), Percentile(v, 0.9));
    };
    row("frame", total);
    row("update", update);
    row("scene", scene);
    row("ui", drawUi);
    auto count = [](const char* name, const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        std::printf("%-8s %6.0f a frame on average, %.0f to %.0f\n", name, sum / double(v.size()),
                    *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    std::printf("scene shapes (%zu shape renderers in the world):\n", world.ShapeCount());
    count("handed", submitted);
    count("drawn", drawn);
    return 0;
}
