// Daily missions: what each deed advances, the claim and its 59-minute wait, the advert skip, the
// next-mission search and what a damaged save reads as.

#include "MissionsFixture.h"
#include "base/UnlockArea.h"
#include "combat/ZombieDoor.h"
#include "flow/GameManager.h"
#include "missions/StoredTime.h"
#include "base/UpgradeGun.h"
#include "store/BtnStoreSkinWeapons.h"

using namespace testing_support;
using game::MissionType;
using game::ZombieType;

namespace {

// Panels 1, 2, 3 start on Kill, KillBigZombie and killsInArena; reusable entries follow.
game::MissionTables KillTables() {
    game::MissionTables t = SmallTables();
    // Each target is 5 while the case table makes four kills, so no panel reaches its target and
    // stops counting halfway. Entries 3 to 5 are the reusable successors, one for each panel: 0
    // leads to 3, 1 to 4, 2 to 5.
    t.dailyMissions = {Mission(MissionType::Kill, 5),          Mission(MissionType::KillBigZombie, 5),
                       Mission(MissionType::killsInArena, 5),  Mission(MissionType::RepairDoor, 2, true),
                       Mission(MissionType::LevelFinish, 1, true), Mission(MissionType::UnlockRoom, 1, true)};
    return t;
}

// Helpers shared by the daily mission tests. Panels are numbered from 0 here, and the stored text
// is read straight from the preferences, so a test can see what was saved and not just what a
// panel reports.
class DailyMissions : public MissionsTest {
protected:
    std::string PanelName(int i) { return panel(i).gameObject().name(); }
    // The key is a fixed prefix plus the current name of the panel's object, so a rename changes
    // which stored value this reads. An empty text means that no wait is stored.
    std::string WaitEndText(int i) { return eng::Prefs::GetString("TimeAfterCompleteMission" + PanelName(i)); }
    // A failed ASSERT in a helper leaves the helper alone; the calling test runs on with the tab
    // closed, and its later claims then fail too.
    void OpenMissions() { ASSERT_TRUE(Pressed("TasksManager.BtnShowDailyMissions")); }
    // Brings panel 0 (Kill 3, 100 coins) to its target.
    void FillPanel0() {
        // The panel must not be waiting, because deeds during a wait are not counted. Starting
        // from a stored 0, three kills give exactly 3, the target.
        for (int i = 0; i < 3; ++i) Kill();
    }
};

TEST_F(DailyMissions, FreshInstallLoadsTheFirstThreeEntriesAndStoresThem) {
    Build();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panel(i).MissionId, i);
        EXPECT_TRUE(panel(i).isMissionSet);
        EXPECT_EQ(game::DailyTasks::MissionIndexKey(i).Get(), i);
        EXPECT_FALSE(panel(i).IsDelay());
    }
    // The stored key counts panels from 1, so panel 1 is found under DailyMission_2Index. The
    // default -7 is no valid index, so a key that was not written cannot pass for a stored one.
    EXPECT_EQ(eng::Prefs::GetInt("DailyMission_2Index", -7), 1);
}

TEST_F(DailyMissions, EachKillAdvancesTheMissionsItsKindAndPlaceCountFor) {
    struct Case {
        const char* name;
        ZombieType type;
        bool arena;
        game::BulletProvider by;
        // These are the expected increases of panels 0, 1 and 2 for one kill. A big zombie in the
        // arena counts for all three at once, and who fired the shot makes no difference.
        int kill, big, inArena;
    } cases[] = {
        {"ordinary kill", ZombieType::Normal, false, game::BulletProvider::Player, 1, 0, 0},
        {"big zombie", ZombieType::Big, false, game::BulletProvider::Player, 1, 1, 0},
        {"arena kill", ZombieType::Normal, true, game::BulletProvider::Guard, 1, 0, 1},
        {"big zombie in the arena by the drone", ZombieType::Big, true, game::BulletProvider::Drone, 1, 1, 1},
    };
    Build(KillTables());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values add up from case to case because the scene is built once, so each case compares
        // with a snapshot taken just before its own kill.
        int before[3] = {panel(0).StoredValue(), panel(1).StoredValue(), panel(2).StoredValue()};
        Kill(c.type, c.arena, c.by);
        EXPECT_EQ(panel(0).StoredValue() - before[0], c.kill);
        EXPECT_EQ(panel(1).StoredValue() - before[1], c.big);
        EXPECT_EQ(panel(2).StoredValue() - before[2], c.inArena);
    }
    // One kill per case, four in all: those by the guard and the drone enter the lifetime counter
    // like the player's own.
    EXPECT_EQ(game::keys::totZombieKills.Get(), 4);
}

TEST_F(DailyMissions, DoorsAreasAndLevelsReachTheirMissionsAndTheLifetimeCounters) {
    Build();  // panel 1: RepairDoor 2, panel 2: LevelFinish 1
    // Raising the game's own event stands for the deed, so the test covers the path from event to
    // panel without needing a door in the scene. One raise gives 1 of the 2 repairs.
    game::ZombieDoor::OnDoorRepair.Raise();
    EXPECT_EQ(panel(1).StoredValue(), 1);
    EXPECT_EQ(panel(0).StoredValue(), 0) << "a repair is no kill";
    game::GameManager::OnLevelFinish.Raise();
    EXPECT_EQ(panel(2).StoredValue(), 1);
    // None of the three starting missions asks for a room, so these two raises show that the
    // lifetime counter moves without a mission that wants the deed.
    game::UnlockArea::OnUnlockRoom.Raise();
    game::UnlockArea::OnUnlockRoom.Raise();
    EXPECT_EQ(game::keys::totDoorRepairs.Get(), 1);
    EXPECT_EQ(game::keys::totRoomUnlock.Get(), 2);
    EXPECT_EQ(game::keys::totZombieKills.Get(), 0);
}

TEST_F(DailyMissions, StoreAndUpgradeStationDeedsReachTheirMissionsOnly) {
    game::MissionTables t = SmallTables();
    // All three targets are 3 and the events are raised once, twice and three times. The different
    // counts 1, 2 and 3 would expose an event wired to the wrong panel.
    t.dailyMissions[0] = Mission(MissionType::UpgradeWeapon, 3);
    t.dailyMissions[1] = Mission(MissionType::unlockWeapon, 3);
    t.dailyMissions[2] = Mission(MissionType::UpgradeDamage, 3);
    Build(t);
    game::BtnStoreSkinWeapons::OnUpgradeWeapon.Raise();
    game::BtnStoreSkinWeapons::OnUnlockWeapon.Raise();
    game::BtnStoreSkinWeapons::OnUnlockWeapon.Raise();
    game::UpgradeGun::OnDamageUpgrade.Raise();
    game::UpgradeGun::OnDamageUpgrade.Raise();
    game::UpgradeGun::OnDamageUpgrade.Raise();
    EXPECT_EQ(panel(0).StoredValue(), 1);
    EXPECT_EQ(panel(1).StoredValue(), 2);
    EXPECT_EQ(panel(2).StoredValue(), 3);
    EXPECT_EQ(game::keys::totZombieKills.Get() + game::keys::totDoorRepairs.Get() + game::keys::totRoomUnlock.Get(), 0);
}

TEST_F(DailyMissions, AtTheTargetDeedsStopCountingAndTheClaimButtonShows) {
    Build();
    Kill();
    EXPECT_FALSE(panel(0).btnClaim->activeSelf());
    // The bar takes the share of the target, 1 of 3, while the label shows the same two numbers as
    // text.
    EXPECT_FLOAT_EQ(panel(0).BarValue(), 1.0f / 3.0f);
    EXPECT_EQ(panel(0).txtSliderProgress->text(), "1 / 3");
    Kill();
    Kill();
    // This is the fourth kill against a target of 3. The stored value has to stay at 3, or the
    // label would read 4 / 3.
    Kill();
    EXPECT_EQ(panel(0).StoredValue(), 3);
    EXPECT_EQ(panel(0).txtSliderProgress->text(), "3 / 3");
    EXPECT_TRUE(panel(0).btnClaim->activeSelf());
    EXPECT_TRUE(panel(0).CanClaim());
    EXPECT_TRUE(tm().CheckIsNotify());
}

// The panel keeps its composed keys: renamed, its count and its wait are read and written under
// the new name's keys, and the old name's stay as they were.
TEST_F(DailyMissions, ARenamedPanelCountsAndWaitsUnderItsNewName) {
    Build();
    OpenMissions();
    // This kill leaves a 1 under the old name. It is checked again after the rename to show that
    // the three later kills did not touch the old key.
    Kill();
    const std::string oldName = PanelName(0);
    panel(0).gameObject().SetName("RenamedMission");
    EXPECT_EQ(panel(0).StoredValue(), 0);
    FillPanel0();
    EXPECT_EQ(eng::Prefs::GetInt("CurrentDailyMissionValue" + oldName), 1);
    EXPECT_TRUE(Pressed("TasksManager.BtnClaim", {"0"}));
    EXPECT_EQ(WaitEndText(0), clock.Now().AddSeconds(59 * 60).ToText());
    EXPECT_EQ(eng::Prefs::GetString("TimeAfterCompleteMission" + oldName), "");
    EXPECT_TRUE(panel(0).IsDelay());
    // With the old name back, the panel looks up the old key, where no end time was written, so it
    // stops waiting although the renamed key still holds one.
    panel(0).gameObject().SetName(oldName);
    EXPECT_FALSE(panel(0).IsDelay()) << "no wait stored under the old name";
}

TEST_F(DailyMissions, ClaimPaysOnceThenWaits59MinutesCountingDownAndDrawsTheNextMission) {
    Build();
    OpenMissions();
    FillPanel0();
    // The balance is taken after the kills and before the claim, so the difference of 100 can come
    // from nothing but the reward.
    int before = coins();
    EXPECT_TRUE(Pressed("TasksManager.BtnClaim", {"0"}));
    EXPECT_EQ(coins(), before + 100);
    EXPECT_FALSE(Pressed("TasksManager.BtnClaim", {"0"})) << "a second press pays nothing";
    EXPECT_EQ(coins(), before + 100);

    // The claim resets the count at once, which is also why the second press finds nothing to pay:
    // the target is no longer met and the panel is waiting.
    EXPECT_EQ(panel(0).StoredValue(), 0);
    EXPECT_TRUE(panel(0).IsDelay());
    EXPECT_TRUE(eng::Prefs::GetInt("IsDailyMissionComplete0"));
    // Panel 0 steps through the table three entries at a time, so entry 3 follows entry 0. It is
    // stored at the claim, not at the end of the wait, and so survives a restart in between.
    EXPECT_EQ(game::keys::DailyMission_1Index.Get(), 3) << "the next mission is chosen at the claim";
    EXPECT_EQ(WaitEndText(0), clock.Now().AddSeconds(59 * 60).ToText());
    EXPECT_TRUE(panel(0).panelTimer->activeSelf());
    EXPECT_FALSE(panel(0).panelMain->activeSelf());
    EXPECT_TRUE(tm().btnDailyMissionNewMission->activeSelf());

    // 59 minutes are 3540 seconds; less 1.5 leaves 3538.5, rounded up to 3539, shown as 58 : 59.
    // Seconds runs the game so that the label is refreshed, but does not move this clock.
    clock.Advance(1.5);
    Seconds(1.2);
    EXPECT_EQ(panel(0).txtTimer->text(), "00 : 58 : 59");

    // A big zombie would count both for the claimed Kill mission and for the KillBigZombie mission
    // drawn next, so a 0 here rules out either one counting during the wait.
    Kill(ZombieType::Big);
    EXPECT_EQ(panel(0).StoredValue(), 0) << "deeds during the wait do not count";

    // Another 3480 seconds leave 58.5, rounded up to 59. The 60 seconds after that pass the end by
    // 1.5, and the next refresh swaps the timer for the new mission.
    clock.Advance(58 * 60);
    Seconds(1.2);
    EXPECT_EQ(panel(0).txtTimer->text(), "00 : 00 : 59");
    clock.Advance(60);
    Seconds(1.2);
    EXPECT_FALSE(panel(0).IsDelay());
    EXPECT_EQ(panel(0).MissionId, 3);
    EXPECT_TRUE(panel(0).panelMain->activeSelf());
    EXPECT_FALSE(panel(0).panelTimer->activeSelf());
    EXPECT_EQ(panel(0).txtHeading->text(), "KillBigZombie 1");
    EXPECT_FALSE(tm().btnDailyMissionNewMission->activeSelf());
    Kill(ZombieType::Big);
    EXPECT_EQ(panel(0).StoredValue(), 1);
}

TEST_F(DailyMissions, ClaimRefusesWithoutTheTargetOrOutsideTheTab) {
    Build();
    Kill();
    Kill();
    OpenMissions();
    EXPECT_FALSE(Pressed("TasksManager.BtnClaim", {"0"})) << "two of three kills";
    Kill();
    // The target is met by now, so the closed tab is the one reason left for refusing the claim
    // that follows.
    ASSERT_TRUE(Pressed("TasksManager.BtnCloseDailyMissions"));
    int before = coins();
    EXPECT_FALSE(Pressed("TasksManager.BtnClaim", {"0"})) << "the tab is closed";
    EXPECT_EQ(coins(), before);
    // Panels run from 0 to 2. An index of 3 makes the call itself fail, which differs from a valid
    // press that is turned down.
    EXPECT_FALSE(Call("TasksManager.BtnClaim", {"3"}).ok);
    EXPECT_EQ(panel(0).StoredValue(), 3);
}

TEST_F(DailyMissions, TheClaimButtonIsPressedWithTheMouse) {
    Build();
    OpenMissions();
    FillPanel0();
    // One frame passes between the button being shown and the click, and another before the result
    // is read, so the press goes through the ordinary input path instead of a direct call.
    Frames(1);
    int before = coins();
    EXPECT_TRUE(Click(*panel(0).btnClaim));
    Frames(1);
    EXPECT_EQ(coins(), before + 100);
    EXPECT_TRUE(panel(0).IsDelay());
}

TEST_F(DailyMissions, SkipLoadsTheNextMissionsAfterTheAdvertDelayOnce) {
    Build();
    OpenMissions();
    EXPECT_FALSE(Pressed("TasksManager.BtnNewDailyMissions")) << "nothing waits";
    FillPanel0();
    ASSERT_TRUE(Pressed("TasksManager.BtnClaim", {"0"}));
    EXPECT_TRUE(Pressed("TasksManager.BtnNewDailyMissions"));
    EXPECT_FALSE(Pressed("TasksManager.BtnNewDailyMissions")) << "one skip at a time";
    // The skip takes effect between 0.9 and 1.25 seconds after the press. The clock is not moved,
    // so the wait can end through the skip alone and not by running out.
    Seconds(0.9);
    EXPECT_TRUE(panel(0).IsDelay());
    Seconds(0.35);
    EXPECT_FALSE(panel(0).IsDelay());
    EXPECT_EQ(panel(0).MissionId, 3);
    EXPECT_TRUE(panel(0).panelMain->activeSelf());
    EXPECT_FALSE(tm().btnDailyMissionNewMission->activeSelf());
}

TEST_F(DailyMissions, TheWaitOutlastsARestartAndEndsOnTheNextLoad) {
    Build();
    OpenMissions();
    FillPanel0();
    ASSERT_TRUE(Pressed("TasksManager.BtnClaim", {"0"}));
    // Clearing the scene and building again plays a restart: the objects go, the stored values
    // stay. After 30 of 59 minutes the panel must still wait, already holding entry 3.
    scene.Clear();
    clock.Advance(30 * 60);
    Build();
    EXPECT_TRUE(panel(0).IsDelay());
    EXPECT_EQ(panel(0).MissionId, 3);
    // Now 60 minutes have passed since the claim, one more than the wait. No game time runs here;
    // opening the tab is what brings the new mission up.
    clock.Advance(30 * 60);
    OpenMissions();
    EXPECT_FALSE(panel(0).IsDelay());
    EXPECT_TRUE(panel(0).panelMain->activeSelf());
}

TEST_F(DailyMissions, ClockSetBackMakesTheWaitNoLongerThan59Minutes) {
    Build();
    OpenMissions();
    FillPanel0();
    ASSERT_TRUE(Pressed("TasksManager.BtnClaim", {"0"}));
    clock.Advance(-7 * 86400.0);  // a week back
    // This check does the repair, so it has to come before the stored text is read. Without the
    // clamp the wait would last a week and 59 minutes.
    EXPECT_TRUE(panel(0).IsDelay());
    EXPECT_EQ(WaitEndText(0), clock.Now().AddSeconds(59 * 60).ToText()) << "clamped and stored again";
    // The wait is over at exactly its end time, with no extra second needed.
    clock.Advance(59 * 60);
    EXPECT_FALSE(panel(0).IsDelay());
}

TEST_F(DailyMissions, GarbageInTheStoredWaitEndReadsAsNoWaitWithOneLogLine) {
    Build();
    OpenMissions();
    FillPanel0();
    ASSERT_TRUE(Pressed("TasksManager.BtnClaim", {"0"}));
    // The samples are a plain word, a date with month 13 and hour 99, raw bytes, and a time that
    // lacks the fraction and the closing Z. That last one looks right but is not the stored
    // format.
    for (const char* bad : {"tomorrow", "2026-13-45T99:00:00.000000Z", "\x01\xff", "2026-12-24T10:00:00"}) {
        SCOPED_TRACE(bad);
        eng::Prefs::SetString("TimeAfterCompleteMission" + PanelName(0), bad);
        eng::LogCapture log;
        EXPECT_FALSE(panel(0).IsDelay());
        // The second read must add no log line. The first one erased the bad text, so from then on
        // the key reads as an empty string, which means no wait.
        EXPECT_FALSE(panel(0).IsDelay());
        EXPECT_EQ(log.Count("is not a time"), 1);
        // Where char is signed, the byte 0xff is negative and would pass for less than 0x20; the
        // test for c >= 0 keeps it from being counted as a control character.
        for (const auto& line : log.lines)
            for (char c : line.text) EXPECT_FALSE(c >= 0 && c < 0x20) << "a control character reached the log";
        EXPECT_EQ(WaitEndText(0), "");
        State();  // the state report reads it too
    }
}

TEST_F(DailyMissions, AStoredIndexOutsideThePanelsSequenceFallsBackToItsDefault) {
    // Panel p owns entries p, p + 3, p + 6 and so on. Entry 1 exists but belongs to panel 1, so
    // panel 0 must refuse it; 99 and 100000 fit their panel's steps but lie past the table's end.
    struct Case {
        int panel, stored;
    } cases[] = {{0, 99}, {0, -5}, {0, 1}, {1, 3}, {2, 6}, {1, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "panel " << c.panel << " stored " << c.stored);
        // The index is stored before the build because loading the panels is what checks it, logs
        // it and writes the default back.
        game::DailyTasks::MissionIndexKey(c.panel).Set(c.stored);
        eng::LogCapture log;
        Build();
        EXPECT_EQ(panel(c.panel).MissionId, c.panel);
        EXPECT_EQ(game::DailyTasks::MissionIndexKey(c.panel).Get(), c.panel) << "stored again";
        EXPECT_TRUE(log.Contains("is not an entry of panel"));
        scene.Clear();
    }
}

// With 9 entries, panel 0 owns 0, 3 and 6; `reusable3` decides whether entry 3 comes back.
TEST_F(DailyMissions, TheSearchWalksThePanelsSequenceAndSkipsClaimedEntries) {
    // Each number is the entry held right after a claim. When 3 is reusable the walk goes 0, 3, 6,
    // skips the claimed 0 and takes 3 again. When it is not, 6 is the one entry left and follows
    // itself.
    struct Case {
        bool reusable3;
        std::vector<int> drawn;
    } cases[] = {{true, {3, 6, 3, 6, 3}}, {false, {3, 6, 6, 6, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reusable3);
        game::MissionTables t = SmallTables();
        t.dailyMissions.clear();
        // Every entry is a Kill with target 1, so one kill fills panel 0 whichever entry it holds,
        // and the loop needs no special case for the mission drawn.
        for (int i = 0; i < 9; ++i) t.dailyMissions.push_back(Mission(MissionType::Kill, 1, i == 6 || (i == 3 && c.reusable3)));
        Build(t);
        OpenMissions();
        std::vector<int> drawn;
        for (size_t k = 0; k < c.drawn.size(); ++k) {
            Kill();
            ASSERT_TRUE(Pressed("TasksManager.BtnClaim", {"0"}));
            drawn.push_back(panel(0).MissionId);
            clock.Advance(60 * 60);
            Seconds(1.2);
            ASSERT_FALSE(panel(0).IsDelay());
        }
        EXPECT_EQ(drawn, c.drawn);
        scene.Clear();
        // The claimed marks and indexes outlive the scene, so the store is emptied; otherwise the
        // second case would begin with entries already claimed by the first.
        for (const std::string& k : engine.store().Keys()) engine.store().DeleteKey(k);
    }
}

TEST_F(DailyMissions, APanelWithNothingLeftShowsItsFinishedFaceAndTheSearchEnds) {
    game::MissionTables t = SmallTables();
    for (auto& m : t.dailyMissions) m.isReuseable = false;  // a table the load check refuses
    Build(t);
    OpenMissions();
    FillPanel0();
    ASSERT_TRUE(Pressed("TasksManager.BtnClaim", {"0"}));
    clock.Advance(60 * 60);
    Seconds(1.2);
    // Entry 3 asks for one big zombie, so a single kill makes it claimable.
    Kill(ZombieType::Big);
    ASSERT_TRUE(Pressed("TasksManager.BtnClaim", {"0"}));  // entry 3, the last of the sequence
    // The sequence of panel 0 is 0 and 3, both claimed and neither reusable. The search has to
    // return -1 instead of going round for ever.
    EXPECT_EQ(tm().dailyTasks->GetNewDailyMissionIndex(0, 3), -1);
    clock.Advance(60 * 60);
    Seconds(1.2);
    EXPECT_TRUE(panel(0).IsFinished());
    EXPECT_TRUE(panel(0).panelDone->activeSelf());
    EXPECT_FALSE(panel(0).panelMain->activeSelf());
    int before = coins();
    for (int i = 0; i < 5; ++i) Kill(ZombieType::Big);
    EXPECT_FALSE(Pressed("TasksManager.BtnClaim", {"0"}));
    EXPECT_EQ(coins(), before);
    EXPECT_FALSE(tm().CheckIsNotify());
    // A restart finds the panel finished again.
    scene.Clear();
    Build(t);
    EXPECT_TRUE(panel(0).IsFinished());
}

TEST_F(DailyMissions, TheCountdownReadsMinutesAndSecondsWithLeadingZeros) {
    // Part seconds are rounded up: 3539.5 left still reads 59 : 00 and 0.2 reads 1, so zero
    // appears when the wait is really over. A negative rest is shown as zero; 125 splits into 2
    // minutes and 5 seconds.
    struct Case {
        double left;
        const char* shown;
    } cases[] = {{59 * 60, "00 : 59 : 00"}, {59 * 60 - 0.5, "00 : 59 : 00"}, {125, "00 : 02 : 05"},
                 {9, "00 : 00 : 09"},       {0.2, "00 : 00 : 01"},          {-3, "00 : 00 : 00"}};
    for (const Case& c : cases) EXPECT_EQ(game::PanelDailyMission::FormatWait(c.left), c.shown) << c.left;
}

}  // namespace
