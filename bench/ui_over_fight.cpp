// The interface's cost over the heaviest fight, drawn at 1280x720: map 5's last boss level with
// every zombie out (kept alive, the hero unhurt), once with the full head-up interface (every panel
// that can show together up, the counters and the money counter animating every frame) and once
// with the interface hidden. A timed run that prints the frame's median and 90th percentile.
//
//   xvfb-run -s "-screen 0 1280x720x24" ./build/release/bench/bench_ui_over_fight [--frames=N] [--bare]
//   (--bare: the interface hidden; run both and compare)

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GameBench.h"
#include "combat/HealthSys.h"
#include "platform/backends/Window.h"
#include "platform/log/Log.h"
#include "platform/ui/UiSystem.h"
#include "ui/BonusMeter.h"
#include "ui/UiManager.h"

namespace {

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
    eng::Log::SetStderrEcho(false);

    auto session = bench::NewGame({.seed = 7, .level = 30, .world = 5, .worldIndex = 5});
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
    bench::StartAndLetOut(engine, *fight, [&] { Toughen(*fight); });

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

    std::vector<double> total, update, scene, drawUi;
    int seen = 0;
    const int warmup = 30;
    float money = 15000;
    eng::WindowConfig cfg;
    cfg.width = 1280;
    cfg.height = 720;
    cfg.vsync = false;
    cfg.maxFrames = frames + warmup;
    cfg.onFrame = [&](const eng::FrameTiming& t) {
        Toughen(*fight);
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
    };
    int rc = eng::RunWindowed(engine, cfg);
    if (rc != 0 || total.empty()) {
        std::fprintf(stderr, "no frames were drawn (exit %d)\n", rc);
        return 1;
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
    return 0;
}
