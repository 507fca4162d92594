// The autoplay player's decisions that matter: it plays only through a person's inputs (never a
// debug operation), stops after the levels asked for, repeats a run with the same seed, and after
// a fall revives only with an advert ready, retrying otherwise.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/Autoplay.h"
#include "content/Game.h"
#include "core/WeaponType.h"
#include "platform/Engine.h"
#include "platform/ads/Ads.h"
#include "platform/bindings/StateReport.h"
#include "platform/bindings/Bindings.h"
#include "platform/random/Random.h"

namespace {

struct Played {
    std::string lines;  // without the summary's clock figures
    std::string state;
    int status = -1;
    app::Autoplay::Counters counters;
    int debugCalls = 0;
};

// A fresh game on an in-memory save, played by the autoplay player until it finishes or
// `limitSeconds` of game time pass.
Played Play(uint64_t seed, app::AutoplaySettings settings, const char* fill, double limitSeconds,
            void (*prepare)(eng::Engine&) = nullptr) {
    Played p;
    eng::Engine engine;
    eng::Random::InitState(seed);
    if (prepare) prepare(engine);
    EXPECT_TRUE(content::InstallGame(engine, {}));
    if (auto* ads = engine.Find<eng::AdsService>()) ads->settings.Parse(std::string("fill=") + fill);
    // Every debug operation is counted as it passes (and does nothing).
    for (const char* name : {"GameManager.DebugKillThemAll", "GameManager.DebugNextWorld", "FightManager.KillAllEnemies"})
        engine.bindings().Bind(name, [&p] { ++p.debugCalls; });
    std::ostringstream out;
    {
        app::Autoplay player(engine, out, settings);
        const double end = engine.time().time + limitSeconds;
        while (!player.Finished() && engine.time().time < end) {
            player.Tick();
            engine.Step(1.0 / 60.0);
        }
        p.status = player.Finished() ? player.Status() : -1;
        p.counters = player.counters();
    }
    p.lines = out.str();
    nlohmann::json st = eng::BuildState(engine);
    st.erase("clock");
    st.erase("dailyReward");
    p.state = st.dump();
    return p;
}

TEST(Autoplay, StopsAfterTheLevelsAskedForAndRepeatsWithTheSameSeed) {
    app::AutoplaySettings s;
    s.levels = 2;
    const Played a = Play(7, s, "never", 300);
    ASSERT_EQ(a.status, 0) << a.lines;
    EXPECT_EQ(a.counters.levelsTried, 2);
    EXPECT_EQ(a.counters.levelsWon, 2);
    EXPECT_NE(a.lines.find("autoplay: world 1 map 1 level 1: won in"), std::string::npos) << a.lines;
    EXPECT_NE(a.lines.find("autoplay: world 1 map 1 level 2: won in"), std::string::npos) << a.lines;
    EXPECT_EQ(a.lines.find("level 3"), std::string::npos) << "it stops after two levels:\n" << a.lines;
    EXPECT_EQ(a.debugCalls, 0) << "a person has no debug button";
    const Played b = Play(7, s, "never", 300);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.state, b.state) << "the same seed plays the same run";
}

// The first boss level with nothing bought and a sword, which reaches only the zombies at the
// hero's feet: the hero falls. What follows the fall depends on whether an advert is ready.
void AtTheFirstBoss(eng::Engine& e) {
    e.store().SetInt("CurrentLevel", 10);
    e.store().SetInt("CurrentLevelTotal", 10);
    e.store().SetInt("CurrentWeapon", int(game::WeaponType::Katana));
    e.store().SetInt("IsTutorialDragTextComplete", 1);
    e.store().SetInt("IsTutorialFinger", 1);
}

TEST(Autoplay, AfterAFallRevivesOnlyWithAnAdvertElseRetries) {
    app::AutoplaySettings s;
    s.levels = 1;
    s.attemptsPerLevel = 2;
    const Played noAdvert = Play(3, s, "never", 900, AtTheFirstBoss);
    ASSERT_GT(noAdvert.counters.retries, 0) << noAdvert.lines;
    EXPECT_EQ(noAdvert.counters.revives, 0) << "with no advert ready the revive button is not pressed";
    EXPECT_EQ(noAdvert.status, 1) << "a level lost more often than allowed ends the run:\n" << noAdvert.lines;
    EXPECT_NE(noAdvert.lines.find("could not be won in 2 attempts"), std::string::npos) << noAdvert.lines;

    const Played advert = Play(3, s, "always", 900, AtTheFirstBoss);
    ASSERT_GT(advert.counters.revives, 0) << advert.lines;
    EXPECT_EQ(advert.counters.retries, 0) << "an advert ready: the hero is revived, the same fight goes on";
    EXPECT_EQ(advert.debugCalls, 0);
}

}  // namespace
