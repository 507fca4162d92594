// The game's progression: levels and worlds, the bonus flag, the world change and its reset of the
// base, retry, the arenas entered and left, fog, the tank, decorations and the debug controls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include "combat/Zombie.h"
#include "content/GameData.h"

#include "core/SavedKeys.h"
#include "flow/FlowFixture.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/render/RenderWorld.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Controls.h"

using namespace game;
using flow_test::FlowTest;

namespace {

// Starts a test on the running game: the scene has had one frame, and the numbers passed to
// OnWorldFinish are collected in `raised`.
class Progression : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        content::InstallShippedZombieKinds();  // the tests' stragglers are zombies of the shipped kinds
        // The event is static and the listener holds `this`, so TearDown has to remove it before
        // the fixture goes away.
        worldEvents = GameManager::OnWorldFinish.Add([this](int w) { raised.push_back(w); });
        Frames(1);
    }
    void TearDown() override { GameManager::OnWorldFinish.Remove(worldEvents); }
    // Writes the counters into the save under a running game; this works because the GameManager's
    // counters follow the saved keys. It does not switch the visible map, so a test that needs
    // another map shows it itself.
    void Store(int world, int map, int level, int total) {
        keys::CurrentWorld.Set(world);
        keys::CurrentWorldIndex.Set(map);
        keys::CurrentLevel.Set(level);
        keys::CurrentLevelTotal.Set(total);
    }
    uint64_t worldEvents = 0;
    std::vector<int> raised;
};

TEST_F(Progression, FreshInstallStartsOnMapOneLevelOneWithNoBonusDue) {
    EXPECT_EQ(gm->CurrentWorld(), 1);
    EXPECT_EQ(gm->CurrentWorldIndex(), 1);
    EXPECT_EQ(gm->CurrentLevel(), 1);
    EXPECT_EQ(gm->CurrentLevelTotal(), 1);
    EXPECT_FALSE(gm->isBonusLevel());
    EXPECT_FALSE(gm->isTank) << "the game never starts in the tank";
    EXPECT_EQ(ActiveMap(), 1);
    EXPECT_EQ(CurrentFight(), Fight(maps[0]));
    EXPECT_EQ(eng::Time::targetFrameRate(), 60);
}

struct LevelCase {
    int world, level;
    int nextLevel;
    bool bonusDue;
};

// A bonus is due when the level reached ends in 5 and the world is 2 or later: 4 to 5 and 14 to 15
// give one in world 2, 9 to 10 does not, and 4 to 5 in world 1 does not either. The third row
// follows a due bonus and expects it to be withdrawn by the next win.
TEST_F(Progression, CompletingALevelAdvancesItAndOffersTheBonusFromTheSecondWorld) {
    const LevelCase cases[] = {
        {1, 4, 5, false},  {2, 4, 5, true},   {2, 5, 6, false}, {2, 14, 15, true},
        {3, 24, 25, true}, {2, 9, 10, false}, {1, 1, 2, false},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level));
        // Map 5 has 30 levels, so none of the rows finishes its map and starts a world change.
        Store(c.world, 5, c.level, 40);
        int finishes = 0;
        uint64_t id = GameManager::OnLevelFinish.Add([&] { ++finishes; });
        gm->OnLevelCompleted();
        // Removed in each round, as the listener refers to a counter that ends with the round.
        GameManager::OnLevelFinish.Remove(id);
        EXPECT_EQ(gm->CurrentLevel(), c.nextLevel);
        EXPECT_EQ(gm->CurrentLevelTotal(), 41);
        EXPECT_EQ(gm->isBonusLevel(), c.bonusDue);
        EXPECT_EQ(finishes, 1);
    }
}

TEST_F(Progression, EndlessWinsLeaveTheCountersAlone) {
    Store(2, 2, 12, 30);
    // Set by hand: the flag alone, without entering the arena, must keep the win out of the
    // counters.
    gm->isEndless = true;
    gm->OnLevelCompleted();
    EXPECT_EQ(gm->CurrentLevel(), 12);
    EXPECT_EQ(gm->CurrentLevelTotal(), 30);
}

struct WorldCase {
    const char* what;
    int world, map, lastLevel;
    float delay;
    int newWorld, newMap;
    std::vector<int> raised;
};

// Maps run from 1 to 5 and then go back and forth between 4 and 5. Leaving map 5 raises the event
// twice: in world 11 first with the uncapped 12, then with the 11 that is kept. The cap acts on
// leaving map 5, so map 4 in world 11 still leads to world 12.
TEST_F(Progression, FinishingTheLastLevelOfAMapMovesToTheNextWorldAfterItsDelay) {
    const WorldCase cases[] = {
        {"map 1", 1, 1, 10, 1.0f, 2, 2, {2}},
        {"map 2", 2, 2, 20, 1.75f, 3, 3, {3}},
        {"map 4", 4, 4, 20, 1.75f, 5, 5, {5}},
        {"map 5, fifth world", 5, 5, 30, 1.75f, 6, 4, {6, 6}},
        {"map 5, eleventh world is capped", 11, 5, 30, 1.75f, 11, 4, {12, 11}},
        {"map 4 after the cap", 11, 4, 20, 1.75f, 12, 5, {12}},
    };
    for (const WorldCase& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.world, c.map, c.lastLevel, 77);
        for (int m = 1; m <= 5; ++m) maps[size_t(m - 1)]->SetActive(m == c.map);
        raised.clear();
        gm->OnLevelCompleted();
        // Until the delay is over the save holds a level past the map's last, such as 11 on map 1;
        // a program closed in between leaves the state that StoredLevelAtStart starts from.
        EXPECT_EQ(gm->CurrentLevel(), c.lastLevel + 1);
        Seconds(c.delay - 0.1f);
        EXPECT_EQ(gm->CurrentWorldIndex(), c.map) << "nothing moves before the delay";
        Seconds(0.2f);
        EXPECT_EQ(gm->CurrentWorld(), c.newWorld);
        EXPECT_EQ(gm->CurrentWorldIndex(), c.newMap);
        EXPECT_EQ(gm->CurrentLevel(), 1);
        EXPECT_EQ(gm->CurrentLevelTotal(), 78) << "the total keeps counting across worlds";
        EXPECT_EQ(raised, c.raised);
        Frames(1);
        EXPECT_EQ(ActiveMap(), c.newMap);
        EXPECT_EQ(CurrentFight(), Fight(maps[size_t(c.newMap - 1)]));
        // The change goes on for three seconds after the map has moved; the next row must not
        // begin inside it.
        Seconds(3.1f);
    }
}

// Winning the level before the last leads to the last one and no further. Two seconds are longer
// than the longest delay of 1.75 s, so a change started by mistake would show.
TEST_F(Progression, LevelsBeforeTheLastStayOnTheirMap) {
    for (int map = 1; map <= 5; ++map) {
        Store(3, map, GameManager::LastLevelOfMap(map) - 1, 5);
        gm->OnLevelCompleted();
        Seconds(2);
        EXPECT_EQ(gm->CurrentWorldIndex(), map);
        EXPECT_EQ(gm->CurrentLevel(), GameManager::LastLevelOfMap(map));
    }
    EXPECT_TRUE(raised.empty());
}

TEST_F(Progression, ANewWorldForgetsEveryAreaAndGuardKey) {
    Store(1, 1, 10, 10);
    // The base of map 1 as its areas and guards register themselves when enabled (twice for one).
    for (const char* area : {"Room_1", "Room_2"}) {
        keys::Built(area).Set(true);
        keys::BuiltCost(area).Set(0);
        gm->unlockAreasKeys.Add(keys::Built(area).key());
        gm->unlockAreasKeys.Add(keys::BuiltCost(area).key());
    }
    keys::CurrentLevelGuard("Guard_A").Set(4);
    gm->unlockAreasKeys.Add(keys::CurrentLevelGuard("Guard_A").key());
    gm->unlockAreasKeys.Add(keys::CurrentLevelGuard("Guard_A").key());
    keys::CurrentCoin.Set(250);

    gm->OnLevelCompleted();
    // Just past the 1.0 s delay of map 1, while IsNewWorld is still set; 0.2 s later it has been
    // cleared, and the start button follows after the three seconds.
    Seconds(1.05f);
    EXPECT_TRUE(gm->IsNewWorld);
    EXPECT_FALSE(keys::Built("Room_1").Get()) << "an area of the new map with the same name starts unbuilt";
    EXPECT_EQ(keys::BuiltCost("Room_2").Get(), -1);
    EXPECT_EQ(keys::CurrentLevelGuard("Guard_A").Get(), 1);
    // Asks the store itself, because a key rewritten with its default would look the same through
    // Get.
    EXPECT_FALSE(engine.store().HasKey("BuiltRoom_1"));
    EXPECT_TRUE(gm->unlockAreasKeys.keys().empty());
    EXPECT_EQ(keys::CurrentCoin.Get(), 250) << "no other key is deleted";
    Seconds(0.2f);
    EXPECT_FALSE(gm->IsNewWorld);
    EXPECT_FALSE(ui->btnStartFightShown);
    Seconds(3);
    EXPECT_TRUE(ui->btnStartFightShown) << "the new map is the player's: the start button shows";
}

TEST_F(Progression, RetryingAFailedLevelChangesNoCounter) {
    Store(2, 1, 3, 13);
    FightManager* fight = CurrentFight();
    fight->StartFight();
    Frames(2);
    std::vector<bool> ends, revives;
    uint64_t a = FightManager::FightEnd.Add([&](bool won) { ends.push_back(won); });
    uint64_t b = GameManager::OnPlayerRevive.Add([&](bool explosion) { revives.push_back(explosion); });
    gm->OnLevelFailed();
    gm->LevelRetry();
    FightManager::FightEnd.Remove(a);
    GameManager::OnPlayerRevive.Remove(b);
    // OnLevelFailed and LevelRetry together end the fight once, as lost, and revive the player
    // once, without the explosion.
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_EQ(revives, std::vector<bool>{false});
    EXPECT_FALSE(fight->isFight);
    EXPECT_EQ(gm->CurrentLevel(), 3);
    EXPECT_EQ(gm->CurrentLevelTotal(), 13);
    EXPECT_EQ(gm->CurrentWorld(), 2);
}

TEST_F(Progression, BonusArenaIsEnteredAndLeftForTheStoredMap) {
    Store(2, 3, 5, 15);
    keys::isBonusLevel.Set(true);
    for (int m = 1; m <= 5; ++m) maps[size_t(m - 1)]->SetActive(m == 3);
    gm->StartBonusLevel();
    EXPECT_EQ(ActiveMap(), 0);
    EXPECT_TRUE(bonus->activeSelf());
    EXPECT_EQ(CurrentFight(), Fight(bonus));
    // 0.45 s and 0.55 s lie on either side of the 0.5 s start.
    Seconds(0.45f);
    EXPECT_FALSE(Fight(bonus)->isFight);
    Seconds(0.1f);
    EXPECT_TRUE(Fight(bonus)->isFight) << "the bonus fight starts 0.5 s after entering";

    Fight(bonus)->StopFight(false);
    // Leaving clears the flag, so the same bonus is no longer due, and goes back to the map in the
    // save. The interface follows a little later, hence the 0.2 s before the button is checked.
    gm->EndBonusLevel();
    EXPECT_FALSE(gm->isBonusLevel());
    EXPECT_FALSE(bonus->activeSelf());
    EXPECT_EQ(ActiveMap(), 3);
    EXPECT_EQ(CurrentFight(), Fight(maps[2]));
    Seconds(0.2f);
    EXPECT_TRUE(ui->btnStartFightShown);
}

TEST_F(Progression, EndlessArenaPicksALookWithItsFogAndLeavesWithoutFog) {
    Store(2, 2, 11, 21);
    for (int m = 1; m <= 5; ++m) maps[size_t(m - 1)]->SetActive(m == 2);
    gm->StartEndless();
    // By 0.55 s the arena is shown but its fight is not running; by 1.05 s it is.
    Seconds(0.55f);
    EXPECT_TRUE(gm->isEndless);
    EXPECT_TRUE(endless->activeSelf());
    EXPECT_EQ(ActiveMap(), 0);
    int shown = 0;
    // Exactly one look may show, and it must be the one endlessWorldRandomId names, since SetFog
    // takes the colour by the same number.
    for (int i = 0; i < 3; ++i) shown += looks[size_t(i)]->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(looks[size_t(gm->endlessWorldRandomId)]->activeSelf());
    EXPECT_TRUE(eng::RenderSettings::fog());
    EXPECT_FALSE(Fight(endless)->isFight);
    Seconds(0.5f);
    EXPECT_TRUE(Fight(endless)->isFight);

    Fight(endless)->StopFight(true);
    gm->EndEndlessLevel();
    EXPECT_FALSE(gm->isEndless);
    EXPECT_FALSE(eng::RenderSettings::fog());
    EXPECT_EQ(ActiveMap(), 2);
    EXPECT_EQ(gm->CurrentLevel(), 11);
}

// Maps use the enemy colour and distances. In the arena the look picks the colour, while the three
// looks share the winter distances.
TEST_F(Progression, FogTakesItsColourAndDistancesFromTheRegistry) {
    struct FogCase {
        bool endless;
        int look;
        eng::Color color;
        eng::Vec2 startEnd;
    };
    const FogCase cases[] = {
        {false, 0, registry->fogColorEnemy, registry->fogStartEndEnemy},
        {true, 0, registry->fogColorEndlessWorld_1, registry->fogStartEndEndlessWinter},
        {true, 1, registry->fogColorEndlessWinter, registry->fogStartEndEndlessWinter},
        {true, 2, registry->fogColorEndlessWorld_3, registry->fogStartEndEndlessWinter},
    };
    for (const FogCase& c : cases) {
        gm->endlessWorldRandomId = c.look;
        gm->SetFog(c.endless, true);
        EXPECT_TRUE(eng::RenderSettings::fog());
        EXPECT_EQ(eng::RenderSettings::fogColor(), c.color);
        EXPECT_FLOAT_EQ(eng::RenderSettings::fogStartDistance(), c.startEnd.x);
        EXPECT_FLOAT_EQ(eng::RenderSettings::fogEndDistance(), c.startEnd.y);
        // Black is put in by hand so that a colour written by switching off would be noticed.
        eng::RenderSettings::SetFogColor(eng::Color::Black());
        gm->SetFog(c.endless, false);
        EXPECT_FALSE(eng::RenderSettings::fog());
        EXPECT_EQ(eng::RenderSettings::fogColor(), eng::Color::Black()) << "switching fog off leaves the colour";
    }
}

// The skin worn before the tank, 4 here, has to be remembered, because the tank takes over the
// same saved key.
TEST_F(Progression, TankSwitchesTheSkinAndBack) {
    keys::CurrentSkin.Set(4);
    gm->TankSelect();
    EXPECT_TRUE(gm->isTank);
    EXPECT_EQ(keys::CurrentSkin.Get(), StoreSkin::kTankSkin);
    gm->TankDestroy();
    EXPECT_FALSE(gm->isTank);
    EXPECT_EQ(keys::CurrentSkin.Get(), 4);
}

TEST_F(Progression, MemoryIsFreedOneSecondAfterLevelsFiveFifteenAndTwentyFive) {
    // A zombie killed while still hidden behind its door never removes itself: it is what the
    // clear frees. A hidden living one (a pool's) and a dead one still lying in view stay.
    auto zombie = [&](const char* name, bool dead, bool shown) {
        eng::Object& o = scene.CreateObject(name);
        o.AddComponent<Zombie>().IsDead = dead;
        o.SetActive(shown);
        // A handle and not a pointer, because a handle turns false once its object is destroyed,
        // which is how the loop below sees what was freed.
        return eng::Handle<eng::Object>(&o);
    };
    for (int level : {4, 5, 6, 15, 25}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Store(1, 5, level, 1);
        eng::Handle<eng::Object> hiddenDead = zombie("ZombieHiddenDead", true, false);
        eng::Handle<eng::Object> pooled = zombie("ZombiePooled", false, false);
        eng::Handle<eng::Object> lying = zombie("ZombieLying", true, true);
        // The number tested is the level just won: winning 5, 15 or 25 clears, winning 4 or 6 does
        // not.
        const bool clears = level % 10 == 5;
        int before = gm->memoryClears();
        gm->OnLevelCompleted();
        Seconds(0.9f);
        EXPECT_EQ(gm->memoryClears(), before);
        EXPECT_TRUE(hiddenDead) << "nothing before the second";
        Seconds(0.2f);
        EXPECT_EQ(gm->memoryClears(), before + (clears ? 1 : 0));
        EXPECT_EQ(bool(hiddenDead), !clears);
        EXPECT_TRUE(pooled);
        EXPECT_TRUE(lying);
        // Survivors are destroyed so that the next level starts with just its own three; the frame
        // after that lets the removal take effect.
        for (auto* h : {&hiddenDead, &pooled, &lying})
            if (eng::Object* o = h->get()) scene.Destroy(o);
        Frames(1);
    }
}

// After a failure the name of the decoration decides: Deco_1 has an earlier choice to repeat,
// Deco_Never has none and gets an index from 0 to 3. Six draws from four that all hit the first
// choice by chance would happen once in 4096 times.
TEST_F(Progression, RandomDecorationRepeatsTheLastChoiceAfterAFailure) {
    int first = gm->GetRandomIndex("Deco", 4, "Deco_1");
    gm->isLastLevelFail = true;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(gm->GetRandomIndex("Deco", 4, "Deco_1"), first);
    int fresh = gm->GetRandomIndex("Deco", 4, "Deco_Never");
    EXPECT_GE(fresh, 0);
    EXPECT_LT(fresh, 4);
}

TEST_F(Progression, EveryButtonClicksAndPulsesFromThreeSecondsAfterStart) {
    auto& shown = scene.CreateObject("BtnShop").AddComponent<eng::ui::Button>();
    eng::Object& hiddenObj = scene.CreateObject("BtnHidden");
    auto& hidden = hiddenObj.AddComponent<eng::ui::Button>();
    hiddenObj.SetActive(false);
    // SetUp has already run one frame, so this ends shortly before 3 s and the next step shortly
    // after. One listener means that the button is wired once.
    Seconds(2.9f);
    EXPECT_EQ(shown.onClick.ListenerCount(), 0u);
    Seconds(0.2f);
    EXPECT_EQ(shown.onClick.ListenerCount(), 1u);
    EXPECT_EQ(hidden.onClick.ListenerCount(), 1u) << "hidden buttons too";
    // Empties the record so that the single entry below comes from this click.
    eng::Haptics::Service()->ClearRecord();
    shown.onClick.Raise();
    ASSERT_EQ(eng::Haptics::Service()->record().size(), 1u);
    EXPECT_EQ(eng::Haptics::Service()->record()[0].kind, eng::HapticKind::Selection);
}

class DebugControls : public Progression {
protected:
    // Runs while the GameManager is being set up, so the flag is there before it wakes.
    void Configure(GameManager& g) override { g.isDebug = true; }
};

// In world 1 the control is refused at level 3 and accepted at level 4, as the next test shows.
// The second half uses level 4, so the fight is the one reason left to refuse.
TEST_F(DebugControls, NextWorldIsRefusedEarlyInTheFirstWorldAndDuringFights) {
    Store(1, 1, 3, 3);
    gm->DebugNextWorld();
    Seconds(2);
    EXPECT_EQ(gm->CurrentWorldIndex(), 1);
    EXPECT_EQ(gm->CurrentLevel(), 3);

    Store(1, 1, 4, 4);
    CurrentFight()->StartFight();
    gm->DebugNextWorld();
    Seconds(2);
    EXPECT_EQ(gm->CurrentLevel(), 4) << "refused while fighting";
    CurrentFight()->StopFight(false);
}

// Unlike a win on map 5, which leads to map 4, the control goes from map 5 to map 1 and keeps the
// world: the worlds run 1, 2, 3, 4, 5, 5. The 1.8 s cover the longest delay, the 3.1 s the rest of
// the change.
TEST_F(DebugControls, NextWorldWalksTheMapsAndWrapsFromFiveToOne) {
    Store(1, 1, 4, 4);
    for (int expected : {2, 3, 4, 5, 1}) {
        int world = gm->CurrentWorld();
        int from = gm->CurrentWorldIndex();
        gm->DebugNextWorld();
        Seconds(1.8f);
        EXPECT_EQ(gm->CurrentWorldIndex(), expected);
        EXPECT_EQ(gm->CurrentLevel(), 1);
        EXPECT_EQ(gm->CurrentWorld(), from == 5 ? world : world + 1) << "map 5 wraps without a new world";
        Frames(1);
        EXPECT_EQ(ActiveMap(), expected);
        Seconds(3.1f);
    }
}

// The object has no Zombie component, so it leaves the list when the registry is cleared and not
// by dying. The 7.5 s leave time for that clear, which comes after the kill; in the refused cases
// the same wait shows that it does not come.
TEST_F(DebugControls, KillThemAllActsOnlyDuringAFightOnAMap) {
    eng::Object& loose = scene.CreateObject("ZombieLoose");
    FightManager* map = CurrentFight();
    map->AddEnemy(&loose);
    gm->DebugKillThemAll();
    Seconds(7.5f);
    EXPECT_EQ(map->currentEnemiesWave.size(), 1u) << "no fight, nothing happens";

    keys::isBonusLevel.Set(true);
    gm->StartBonusLevel();
    Seconds(0.6f);
    ASSERT_TRUE(Fight(bonus)->isFight);
    Fight(bonus)->AddEnemy(&loose);
    gm->DebugKillThemAll();
    Seconds(7.5f);
    EXPECT_EQ(Fight(bonus)->currentEnemiesWave.size(), 1u) << "refused in the bonus arena";
    Fight(bonus)->StopFight(false);
    gm->EndBonusLevel();
    Seconds(0.2f);

    map->AddEnemy(&loose);
    map->StartFight();
    map->AddEnemy(&loose);
    gm->DebugKillThemAll();
    Seconds(7.5f);
    EXPECT_TRUE(map->currentEnemiesWave.empty()) << "the registry is cleared after the kill";
}

TEST_F(Progression, StoredMapOutsideOneToFiveIsReadAsMapOneAndLogged) {
    for (int bad : {0, 6, -3, 1000}) {
        SCOPED_TRACE(bad);
        keys::CurrentWorldIndex.Set(bad);
        eng::LogCapture cap;
        EXPECT_EQ(gm->CurrentWorldIndex(), 1);
        EXPECT_TRUE(cap.Contains("CurrentWorldIndex " + std::to_string(bad) + " is not a map"));
        // Level 10 is the last of map 1, so winning it shows that the replaced value is used for
        // the change too: the next map is 2, not one after the bad number.
        keys::CurrentLevel.Set(10);
        gm->OnLevelCompleted();
        Seconds(1.1f);
        EXPECT_EQ(gm->CurrentWorldIndex(), 2) << "the world change counts on from map 1";
        Seconds(3.1f);
    }
}

// A fight started while the world changes would lose its zombies to the change's clears; one
// started while an arena is left would be taken from the map's interface coming back.
TEST_F(Progression, NoFightStartsWhileTheWorldChangesAndEveryStepClearsAlike) {
    struct Case {
        const char* what;
        int world, map, level;
        float delay;
        int newMap;
    };
    const Case cases[] = {
        {"map 1 to 2", 1, 1, 10, 1.0f, 2},
        {"map 3 to 4", 3, 3, 20, 1.75f, 4},
        {"map 5 to 4", 5, 5, 30, 1.75f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.world, c.map, c.level, 50);
        for (int m = 1; m <= 5; ++m) maps[size_t(m - 1)]->SetActive(m == c.map);
        Frames(1);
        ui->HideShowBtnStartFight(true);
        // Stands for a zombie left over from the fight; the win must clear it within a frame,
        // before the map changes.
        scene.CreateObject("ZombieStraggler").AddComponent<Zombie>();
        gm->OnLevelCompleted();
        EXPECT_FALSE(ui->btnStartFightShown) << "every step hides the start-fight button";
        Frames(1);
        EXPECT_TRUE(scene.FindObjectsOfType<Zombie>().empty()) << "every step clears the zombies";

        // Before the change, after it, and just before its three-second clear: refused, and the
        // button stays hidden (a store closing asks for it).
        for (float wait : {0.5f, c.delay - 0.5f + 1.0f, 1.9f}) {
            // With the 1.0 s delay of map 1 the three waits end 0.5, 2.0 and 3.9 s after the win:
            // before the map moves, one second after it, and just before the change ends at 4.0 s.
            // The 0.2 s further down go past that end.
            Seconds(wait);
            ui->HideShowBtnStartFight(true);
            EXPECT_FALSE(ui->btnStartFightShown);
            eng::LogCapture log;
            CurrentFight()->StartFight();
            EXPECT_FALSE(CurrentFight()->isFight);
            EXPECT_TRUE(log.Contains("no fight starts while the world changes"));
        }
        Seconds(0.2f);
        EXPECT_EQ(gm->CurrentWorldIndex(), c.newMap);
        EXPECT_FALSE(gm->IsPlaceChanging());
        EXPECT_TRUE(ui->btnStartFightShown) << "once the change is over the start button shows, world 2 too";
        EXPECT_EQ(CurrentFight(), Fight(maps[size_t(c.newMap - 1)]));
        CurrentFight()->StartFight();
        EXPECT_TRUE(CurrentFight()->isFight) << "the new map's first fight";
        CurrentFight()->StopFight(false);
    }
}

// Entering an arena during a map's fight would hide the map under it: the map's controller loses its
// zombies and its fight never ends. Both entries wait for the fight's end.
TEST_F(Progression, NoArenaIsEnteredDuringAFight) {
    for (bool isBonus : {true, false}) {
        SCOPED_TRACE(isBonus ? "bonus level" : "endless mode");
        eng::Object* arena = isBonus ? bonus : endless;
        auto enter = [&] { isBonus ? gm->StartBonusLevel() : gm->StartEndless(); };
        FightManager* map = CurrentFight();
        map->StartFight();
        ASSERT_TRUE(map->isFight);
        {
            eng::LogCapture log;
            enter();
            // Longer than either arena needs to open and start its fight, so an entry that was
            // merely postponed would show.
            Seconds(1.2f);
            EXPECT_TRUE(log.Contains("does not start during a fight"));
        }
        EXPECT_FALSE(arena->activeSelf());
        EXPECT_EQ(ActiveMap(), 1);
        EXPECT_FALSE(gm->isEndless);
        EXPECT_EQ(CurrentFight(), map);
        map->StopFight(false);
        enter();
        Seconds(1.2f);
        EXPECT_TRUE(arena->activeSelf()) << "entered once the fight is over";
        Fight(arena)->StopFight(false);
        if (isBonus)
            gm->EndBonusLevel();
        else
            gm->EndEndlessLevel();
        Seconds(0.3f);
        // The second round starts from this controller, so the test stops here if the map is not
        // back.
        ASSERT_EQ(CurrentFight(), map);
    }
}

// Entering an arena while the world changes would leave it with its fight refused and the new map
// shown beside it: both entries wait until the change is over.
TEST_F(Progression, NoArenaIsEnteredWhileTheWorldChanges) {
    struct Case {
        const char* what;
        bool isBonus;
    };
    for (const Case& c : {Case{"bonus level", true}, Case{"endless mode", false}}) {
        SCOPED_TRACE(c.what);
        eng::Object* arena = c.isBonus ? bonus : endless;
        auto enter = [&] { c.isBonus ? gm->StartBonusLevel() : gm->StartEndless(); };
        Store(1, 1, 10, 10);
        // The first round ended on map 2, so map 1 is shown again to match the save.
        for (int m = 1; m <= 5; ++m) maps[size_t(m - 1)]->SetActive(m == 1);
        Frames(1);
        gm->OnLevelCompleted();
        Seconds(0.5f);
        {
            eng::LogCapture log;
            enter();
            Seconds(1.2f);
            EXPECT_TRUE(log.Contains("does not start while the world changes"));
        }
        EXPECT_FALSE(arena->activeSelf());
        EXPECT_EQ(ActiveMap(), 2) << "the change went on alone";
        EXPECT_FALSE(gm->isEndless);
        // Brings the time to 4.2 s after the win, past the end of the change at 4.0 s.
        Seconds(2.5f);
        ASSERT_FALSE(gm->IsPlaceChanging());
        keys::isBonusLevel.Set(true);
        enter();
        Seconds(1.2f);
        EXPECT_TRUE(arena->activeSelf()) << "entered once the change is over";
        ASSERT_TRUE(Fight(arena)->isFight);
        Fight(arena)->StopFight(false);
        if (c.isBonus)
            gm->EndBonusLevel();
        else
            gm->EndEndlessLevel();
        Seconds(0.3f);
    }
}

// EndBonusLevel makes the map's controller current at once, but a fight is refused until the
// interface is back, within 0.2 s. So a current controller does not yet mean that a fight can
// start.
TEST_F(Progression, NoFightStartsUntilTheMapIsBackAfterAnArena) {
    Store(2, 2, 5, 15);
    for (int m = 1; m <= 5; ++m) maps[size_t(m - 1)]->SetActive(m == 2);
    keys::isBonusLevel.Set(true);
    gm->StartBonusLevel();
    Seconds(0.6f);
    ASSERT_TRUE(Fight(bonus)->isFight);
    Fight(bonus)->StopFight(false);
    gm->EndBonusLevel();
    ASSERT_EQ(CurrentFight(), Fight(maps[1]));
    CurrentFight()->StartFight();
    EXPECT_FALSE(CurrentFight()->isFight) << "refused while the map's interface comes back";
    Seconds(0.2f);
    CurrentFight()->StartFight();
    EXPECT_TRUE(CurrentFight()->isFight);
    CurrentFight()->StopFight(false);
}

// A save written between a win and its world change (the program quit in that second) holds a
// level past the map's last: the start carries the change out. A level below 1 starts the map.
struct StoredLevelCase {
    const char* what;
    int world, map, level;
    float delay;
    int world2, map2, level2;
    const char* logged;
};

class StoredLevelAtStart : public FlowTest, public testing::WithParamInterface<StoredLevelCase> {
protected:
    void BeforeBuild() override {
        const StoredLevelCase& c = GetParam();
        keys::CurrentWorld.Set(c.world);
        keys::CurrentWorldIndex.Set(c.map);
        keys::CurrentLevel.Set(c.level);
        keys::CurrentLevelTotal.Set(11);
        // Begins listening before the scene is built, because the message is logged as the game
        // starts.
        capture.emplace();
    }
    std::optional<eng::LogCapture> capture;
};

TEST_P(StoredLevelAtStart, IsRepairedAndLogged) {
    const StoredLevelCase& c = GetParam();
    Frames(1);
    EXPECT_TRUE(capture->Contains(c.logged));
    // Levels below 1 are put right without waiting, so their delay is 0; a level past the last
    // goes through the normal world change.
    Seconds(c.delay + 0.1f);
    EXPECT_EQ(gm->CurrentWorld(), c.world2);
    EXPECT_EQ(gm->CurrentWorldIndex(), c.map2);
    EXPECT_EQ(gm->CurrentLevel(), c.level2);
    EXPECT_EQ(gm->CurrentLevelTotal(), 11) << "the total was counted by the win";
    Frames(1);
    EXPECT_EQ(ActiveMap(), c.map2);
    Seconds(3.1f);
    CurrentFight()->StartFight();
    EXPECT_TRUE(CurrentFight()->isFight);
    CurrentFight()->StopFight(false);
}

// A level far past the end still moves one world on: 45 on map 2 leads to map 3. In world 11 on
// map 5 the cap holds as it does after a win.
INSTANTIATE_TEST_SUITE_P(
    Levels, StoredLevelAtStart,
    testing::Values(StoredLevelCase{"map 1 at level 11", 1, 1, 11, 1.0f, 2, 2, 1, "CurrentLevel 11 is past map 1"},
                    StoredLevelCase{"map 4 at level 21", 4, 4, 21, 1.75f, 5, 5, 1, "CurrentLevel 21 is past map 4"},
                    StoredLevelCase{"map 5 at level 31", 5, 5, 31, 1.75f, 6, 4, 1, "CurrentLevel 31 is past map 5"},
                    StoredLevelCase{"map 5 at level 31 in world 11", 11, 5, 31, 1.75f, 11, 4, 1,
                                    "CurrentLevel 31 is past map 5"},
                    StoredLevelCase{"map 2 at level 45", 2, 2, 45, 1.75f, 3, 3, 1, "CurrentLevel 45 is past map 2"},
                    StoredLevelCase{"level 0", 2, 2, 0, 0.0f, 2, 2, 1, "CurrentLevel 0 is below 1"},
                    StoredLevelCase{"level -4", 1, 1, -4, 0.0f, 1, 1, 1, "CurrentLevel -4 is below 1"}),
    [](const testing::TestParamInfo<StoredLevelCase>& i) {
        // GoogleTest allows letters, digits and underscores in these names, so "level -4" becomes
        // level__4. The cast is needed because isalnum must not be given a negative character
        // value.
        std::string n = i.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

class BadSaveAtStart : public FlowTest {
protected:
    void BeforeBuild() override { keys::CurrentWorldIndex.Set(9); }
};

TEST_F(BadSaveAtStart, StartShowsMapOneAndRepairsTheSave) {
    eng::LogCapture cap;
    Frames(1);
    EXPECT_EQ(ActiveMap(), 1);
    // Read from the key itself: the start has written the repaired map back, not just treated 9 as
    // 1.
    EXPECT_EQ(keys::CurrentWorldIndex.Get(), 1);
    EXPECT_TRUE(cap.Contains("CurrentWorldIndex 9 is not a map"));
}

class StoredMapThree : public FlowTest {
protected:
    void BeforeBuild() override { keys::CurrentWorldIndex.Set(3); }
};

TEST_F(StoredMapThree, StartShowsTheStoredMap) {
    Frames(1);
    EXPECT_EQ(ActiveMap(), 3);
    EXPECT_EQ(CurrentFight(), Fight(maps[2]));
}

// A world counter no map can show (an old or edited save): below 1 the map's first world, above
// the map's last world (12 on map 5, where the counter runs one past the cap, 11 elsewhere) that
// one. Counters the maps do show are kept.
struct StoredWorldCase {
    const char* what;
    int world, map;
    int repaired;
    bool logged;
};

class StoredWorldAtStart : public FlowTest, public testing::WithParamInterface<StoredWorldCase> {
protected:
    void BeforeBuild() override {
        keys::CurrentWorld.Set(GetParam().world);
        keys::CurrentWorldIndex.Set(GetParam().map);
        capture.emplace();
        // Added before the build, so a world reported while the game starts would be caught.
        raised = GameManager::OnWorldFinish.Add([this](int w) { worlds.push_back(w); });
    }
    void TearDown() override { GameManager::OnWorldFinish.Remove(raised); }
    std::optional<eng::LogCapture> capture;
    uint64_t raised = 0;
    std::vector<int> worlds;
};

TEST_P(StoredWorldAtStart, IsRepairedForItsMap) {
    const StoredWorldCase& c = GetParam();
    Frames(1);
    EXPECT_EQ(gm->CurrentWorld(), c.repaired);
    EXPECT_EQ(ActiveMap(), c.map) << "the stored map stays";
    // Compares with the row's flag, so a counter that is kept must also leave no message.
    EXPECT_EQ(capture->Contains("CurrentWorld " + std::to_string(c.world) + " cannot be shown"), c.logged);
    EXPECT_TRUE(worlds.empty()) << "no world was finished";
}

// The first world of a map has the map's number, so -7 on map 3 becomes 3. On map 5 the highest is
// 12, reached from map 4 in world 11; 13 there becomes 12, while 12 on map 4 becomes 11.
INSTANTIATE_TEST_SUITE_P(
    Worlds, StoredWorldAtStart,
    testing::Values(StoredWorldCase{"zero on map 1", 0, 1, 1, true},
                    StoredWorldCase{"minus 7 on map 3", -7, 3, 3, true},
                    StoredWorldCase{"40 on map 4", 40, 4, 11, true},
                    StoredWorldCase{"12 on map 4", 12, 4, 11, true},
                    StoredWorldCase{"13 on map 5", 13, 5, 12, true},
                    StoredWorldCase{"12 on map 5", 12, 5, 12, false},
                    StoredWorldCase{"11 on map 2", 11, 2, 11, false},
                    StoredWorldCase{"1 on map 1", 1, 1, 1, false}),
    [](const testing::TestParamInfo<StoredWorldCase>& i) {
        std::string n = i.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Every write of the world change, in the save as groups: 0 for a write outside any group.
class GroupWatchStore : public eng::MemoryStore {
public:
    struct Write {
        std::string key;
        int group;
    };
    std::vector<Write> writes;
    // Notes the write and then passes it on, so the values are kept as in a plain MemoryStore.
    // Integer writes and deletions are what is noted.
    void SetInt(std::string_view key, int32_t value) override {
        Note(key);
        MemoryStore::SetInt(key, value);
    }
    void DeleteKey(std::string_view key) override {
        Note(key);
        MemoryStore::DeleteKey(key);
    }
    void BeginAtomic() override {
        // Tested before the base call, so just the outermost begin opens a new number; a nested
        // one stays in its group.
        if (atomicDepth_ == 0) ++groups_;
        MemoryStore::BeginAtomic();
    }

private:
    // Groups are counted from 1, which leaves 0 free for a write outside a group.
    void Note(std::string_view key) { writes.push_back({std::string(key), atomicDepth_ > 0 ? groups_ : 0}); }
    int groups_ = 0;
};

class WorldChangeWrites : public FlowTest {
protected:
    void BeforeBuild() override {
        auto s = std::make_unique<GroupWatchStore>();
        // The pointer is taken before the engine becomes the owner of the store; it is valid as
        // long as the engine keeps that store.
        store = s.get();
        engine.SetStore(std::move(s));
    }
    GroupWatchStore* store = nullptr;
};

// A program killed in the middle of the change must find the old world or the new one: with the
// world counter written alone it started a world further on, with the map written alone it played
// the new map from the old map's level.
TEST_F(WorldChangeWrites, CountersMapAndForgottenAreasAreOneGroup) {
    Frames(1);
    for (int map : {1, 2, 5}) {
        SCOPED_TRACE(map);
        keys::CurrentWorldIndex.Set(map);
        keys::CurrentLevel.Set(GameManager::LastLevelOfMap(map));
        gm->unlockAreasKeys.Add("BuiltRoom_1");
        gm->OnLevelCompleted();
        // The win itself has just written the new level; forgetting that leaves the writes of the
        // change alone.
        store->writes.clear();
        Seconds(1.8f);
        std::vector<std::string> seen;
        int group = -1;
        for (const auto& w : store->writes) {
            if (w.key != "CurrentWorld" && w.key != "CurrentWorldIndex" && w.key != "CurrentLevel" &&
                w.key != "BuiltRoom_1")
                continue;
            seen.push_back(w.key);
            EXPECT_NE(w.group, 0) << w.key << " written outside the change's group";
            if (group == -1) group = w.group;
            EXPECT_EQ(w.group, group) << w.key << " written in another group";
        }
        // Without this check a key that was not written would pass unnoticed, as the loop above
        // looks at the writes that happened.
        for (const char* k : {"CurrentWorld", "CurrentWorldIndex", "CurrentLevel", "BuiltRoom_1"})
            EXPECT_NE(std::find(seen.begin(), seen.end(), k), seen.end()) << k << " was not written";
        Seconds(3.1f);
    }
}

}  // namespace
