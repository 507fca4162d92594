// Achievements counted and claimed once; the badges on the tabs and the tasks button, with the
// haptic pulse only when the badge turns on; the first-time marks.

#include "MissionsFixture.h"
#include "combat/ZombieDoor.h"
#include "platform/haptics/Haptics.h"

using namespace testing_support;
using game::MissionType;
using game::ZombieType;

namespace {

// The achievement tests run on a mission screen built from small tables: kills or door repairs
// raise progress, named button presses claim it, and results are read back from the panels, the
// state JSON and the saved prefs. Build comes first in every test, because the panels are looked
// up through the manager it sets up. A claim pressed by name also needs the achievements tab open,
// so tests call Open or press its button beforehand. Prefs outlive the scene, which lets a test
// clear it, build again and find earlier claims.
class AchievementsTest : public MissionsTest {
protected:
    // SmallTables: Kill 5 (500), KillWithDrone 2 (700), KillBigZombie 1 (900).
    game::PanelAchievement& ach(int i) { return *tm().achievements->panelAchievements[size_t(i)]; }
    // Panel objects are numbered from 1 while ach() counts from 0, so Claim(0) presses
    // Achievement_1, the panel that ach(0) returns. The result tells whether the press was
    // accepted.
    bool Claim(int i) { return Pressed("PanelAchievement.BtnGetBonus", {"Achievement_" + std::to_string(i + 1)}); }
    // A failed ASSERT here returns from this helper only; the calling test records the failure and
    // runs on.
    void Open() { ASSERT_TRUE(Pressed("TasksManager.BtnShowAchievements")); }
    // Counts over the whole haptics record, so the number is a running total: a test expects 1 and
    // later 2, not 1 twice.
    int Pulses() {
        int n = 0;
        for (auto& p : eng::Haptics::Service()->record()) n += p.kind == eng::HapticKind::SoftImpact;
        return n;
    }
    // The result is a snapshot, so fetch it again after any action that may change a badge.
    nlohmann::json Notices() { return State()["notices"]; }
};

TEST_F(AchievementsTest, ADroneKillCountsAsAKillAndADroneKillButBigZombiesNever) {
    Build();
    // This kill adds one to both the first and second panels, and the player's kill below adds one
    // to the first only, giving 2 and 1. The third panel has a goal of 1, so even a single count
    // would show.
    Kill(ZombieType::Big, true, game::BulletProvider::Drone);
    Kill(ZombieType::Normal, false, game::BulletProvider::Player);
    EXPECT_EQ(ach(0).AchievementValue(), 2);
    EXPECT_EQ(ach(1).AchievementValue(), 1);
    EXPECT_EQ(ach(2).AchievementValue(), 0) << "KillBigZombie never reaches the achievements";
}

// The panels keep their composed keys: a panel renamed counts and claims under its new name's keys
// and leaves the old name's as they were.
TEST_F(AchievementsTest, ARenamedPanelCountsAndClaimsUnderItsNewName) {
    Build();
    Kill();
    // A copy is kept because the object is renamed below and the old keys must still be readable.
    const std::string oldName = ach(0).gameObject().name();
    EXPECT_EQ(eng::Prefs::GetInt("CurrentAchievementValue" + oldName), 1);
    ach(0).gameObject().SetName("Renamed_Achievement");
    EXPECT_EQ(ach(0).AchievementValue(), 0) << "nothing stored under the new name yet";
    for (int i = 0; i < 5; ++i) Kill();
    EXPECT_EQ(eng::Prefs::GetInt("CurrentAchievementValue" + oldName), 1);
    EXPECT_EQ(eng::Prefs::GetInt("CurrentAchievementValueRenamed_Achievement"), 5);
    // Called on the panel itself rather than pressed by name, so this test opens no tab. The five
    // kills since the renaming meet the goal of 5 without the one stored under the old name.
    EXPECT_TRUE(ach(0).BtnGetBonus());
    EXPECT_EQ(eng::Prefs::GetInt("isAchievedAchievementRenamed_Achievement"), 1);
    EXPECT_FALSE(eng::Prefs::HasKey("isAchievedAchievement" + oldName));
    ach(0).gameObject().SetName(oldName);
    EXPECT_EQ(ach(0).AchievementValue(), 1) << "back under the old name, its own count again";
    EXPECT_FALSE(ach(0).isAchieved());
}

TEST_F(AchievementsTest, AGoalMetIsClaimedOnceAndStaysClaimed) {
    Build();
    Open();
    for (int i = 0; i < 4; ++i) Kill();
    EXPECT_FALSE(Claim(0)) << "four of five";
    EXPECT_FALSE(ach(0).btnClaim->activeSelf());
    Kill();
    EXPECT_TRUE(ach(0).btnClaim->activeSelf());
    EXPECT_TRUE(Notices()["achievementsTab"]);
    // A sixth kill against a goal of 5 checks the cap.
    Kill();
    EXPECT_EQ(ach(0).AchievementValue(), 5) << "values never pass the target";
    int before = coins();
    EXPECT_TRUE(Claim(0));
    EXPECT_EQ(coins(), before + 500);
    EXPECT_FALSE(Claim(0));
    EXPECT_EQ(coins(), before + 500);
    EXPECT_TRUE(ach(0).btnClaimed->activeSelf());
    EXPECT_FALSE(ach(0).btnClaim->activeSelf());
    EXPECT_FALSE(Notices()["achievementsTab"]);
    Kill();
    EXPECT_EQ(ach(0).AchievementValue(), 5);
    EXPECT_TRUE(ach(0).btnClaimed->activeSelf());
    // The claim survives a restart.
    scene.Clear();
    // New panels replace the cleared ones, so the claimed look can only come from what was saved.
    Build();
    Open();
    EXPECT_TRUE(ach(0).btnClaimed->activeSelf());
    EXPECT_FALSE(Claim(0));
}

TEST_F(AchievementsTest, ClaimsRefuseOutsideTheirTabAndForUnknownPanels) {
    Build();
    // The goal is met first, so the refusals below come from the tab and not from a missing count.
    for (int i = 0; i < 5; ++i) Kill();
    int before = coins();
    EXPECT_FALSE(Claim(0)) << "the tab is not shown";
    ASSERT_TRUE(Pressed("TasksManager.BtnShowDailyMissions"));
    EXPECT_FALSE(Claim(0)) << "another tab is shown";
    EXPECT_FALSE(Call("PanelAchievement.BtnGetBonus", {"Achievement_9"}).ok);
    EXPECT_EQ(coins(), before);
}

TEST_F(AchievementsTest, RewardsOfEveryKindArePaid) {
    game::MissionTables t = SmallTables();
    // All three achievements share one goal, a single door repair, so the one event raised below
    // makes each of them claimable.
    auto gem = Mission(MissionType::RepairDoor, 1);
    gem.bonus = game::BonusType::Gem;
    gem.totBonus = 7;
    auto colour = Mission(MissionType::RepairDoor, 1);
    colour.bonus = game::BonusType::Color;
    colour.colorId = game::ColorType::C4;
    auto drone = Mission(MissionType::RepairDoor, 1);
    drone.bonus = game::BonusType::Drone;
    drone.totBonus = 20;
    drone.droneWeapon = game::DroneWeaponType(2);
    t.achievements = {gem, colour, drone};
    Build(t);
    Open();
    game::ZombieDoor::OnDoorRepair.Raise();
    int gems = game::ResourceManager::instance()->CurrentGem();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Claim(i)) << i;
    EXPECT_EQ(game::ResourceManager::instance()->CurrentGem(), gems + 7);
    EXPECT_TRUE(game::StoreSkin::instance()->IsUnlocked(game::StoreSkin::kCharacters + 3));
    // 20 drone power is the third weapon's whole first level.
    EXPECT_EQ(game::StoreDrone::Weapons()[2].CurrentLevel(), 1);
    EXPECT_FALSE(ach(1).reward.txtBonus->gameObject().activeSelf()) << "a colour shows no amount";
    // Icons share one array: colours start at 7, so C4 at offset 3 uses icon 10, and drone weapons
    // start at 2, so weapon 2 uses icon 4.
    EXPECT_TRUE(ach(1).reward.ico[size_t(7 + 3)]->activeSelf());
    EXPECT_TRUE(ach(2).reward.ico[size_t(2 + 2)]->activeSelf());
    EXPECT_FALSE(ach(2).reward.ico[0]->activeSelf());
}

TEST_F(AchievementsTest, TheTasksBadgeLightsWithAnythingClaimableAndPulsesOnlyWhenItTurnsOn) {
    Build();
    Seconds(0.6);  // the manager's first look at the badges
    nlohmann::json n = Notices();
    EXPECT_TRUE(n["tasksButton"]) << "the first daily reward is due";
    EXPECT_EQ(Pulses(), 1);
    ASSERT_TRUE(Pressed("TasksManager.BtnShowAchievements"));  // the tab badges are lit when shown
    n = Notices();
    EXPECT_TRUE(n["dailyRewardTab"]);
    EXPECT_FALSE(n["dailyMissionTab"]);
    EXPECT_FALSE(n["achievementsTab"]);

    // Five kills complete the first achievement and also make a daily mission claimable, so two
    // tab badges light together.
    for (int i = 0; i < 5; ++i) Kill();
    n = Notices();
    EXPECT_TRUE(n["achievementsTab"]);
    EXPECT_TRUE(n["dailyMissionTab"]);
    EXPECT_EQ(Pulses(), 1) << "the badge was already on";

    // The button's badge stays lit while anything is left to claim, so the reward, the mission and
    // the achievement are each taken, every one from its own tab.
    ASSERT_TRUE(Pressed("TasksManager.BtnShowDailyReward"));
    ASSERT_TRUE(Pressed("DailyReward.BtnClaimReward", {"0"}));
    ASSERT_TRUE(Pressed("TasksManager.BtnShowDailyMissions"));
    ASSERT_TRUE(Pressed("TasksManager.BtnClaim", {"0"}));
    ASSERT_TRUE(Pressed("TasksManager.BtnShowAchievements"));
    ASSERT_TRUE(Pressed("PanelAchievement.BtnGetBonus", {"Achievement_1"}));
    n = Notices();
    EXPECT_FALSE(n["tasksButton"]);
    EXPECT_FALSE(n["dailyRewardTab"]);
    EXPECT_FALSE(n["dailyMissionTab"]);
    EXPECT_FALSE(n["achievementsTab"]);
    EXPECT_FALSE(game::NotifyInGameManager::instance()->notifyTaskBtn->activeSelf());

    clock.Advance(16 * 3600.0);
    // The check is called directly instead of waiting for the manager's own. The badge was off, so
    // lighting it adds the second pulse.
    game::NotifyInGameManager::instance()->ShowNotifyTasks();
    EXPECT_TRUE(Notices()["tasksButton"]);
    EXPECT_EQ(Pulses(), 2);
}

TEST_F(AchievementsTest, AFirstTimeMarkGoesForGoodOnceOpened) {
    Build();
    eng::Object* button = nullptr;
    {
        eng::Scene::BuildScope build(scene);
        eng::Object& b = scene.CreateObject("BtnShop");
        eng::Object& mark = scene.CreateObject("Mark");
        mark.transform().SetParent(&b.transform());
        auto& f = b.AddComponent<game::FirstTimeNotify>();
        // The icon is assigned inside the build scope, before the frame that is run ahead of the
        // first check.
        f.notificationIcon = &mark;
        button = &b;
    }
    Frames(1);
    auto* f = button->GetComponent<game::FirstTimeNotify>();
    EXPECT_TRUE(f->notificationIcon->activeSelf());
    EXPECT_TRUE(Notices()["firstTime"]["BtnShop"]);
    f->Opened();
    EXPECT_FALSE(f->notificationIcon->activeSelf());
    // The key ends in the button object's name, so renaming the button would lose its opened mark.
    EXPECT_EQ(eng::Prefs::GetInt("IsOpenContentBtnShop"), 1);
    // Switching the object off and on gives the component a chance to show the mark again; the
    // saved value must keep it hidden.
    button->SetActive(false);
    button->SetActive(true);
    EXPECT_FALSE(f->notificationIcon->activeSelf());
}

TEST_F(AchievementsTest, TabsSwitchAndCloseOnlyWhenTheirScreenIsShown) {
    Build();
    // No tab is shown yet, so both close buttons refuse.
    EXPECT_FALSE(Pressed("TasksManager.BtnCloseDailyMissions"));
    EXPECT_FALSE(Pressed("TasksManager.BtnCloseTasks"));
    EXPECT_TRUE(Pressed("TasksManager.BtnShowDailyMissions"));
    EXPECT_FALSE(Pressed("TasksManager.BtnShowDailyMissions")) << "already shown";
    EXPECT_TRUE(game::UiManager::instance()->storeOpen);
    EXPECT_FALSE(tm().btnTasks->activeSelf());
    EXPECT_TRUE(Pressed("TasksManager.BtnShowAchievements"));
    EXPECT_FALSE(Pressed("TasksManager.BtnCloseDailyMissions")) << "another tab is shown";
    EXPECT_TRUE(Pressed("TasksManager.BtnCloseAchievements"));
    EXPECT_EQ(tm().ShownTab(), "none");
    EXPECT_FALSE(game::UiManager::instance()->storeOpen);
    EXPECT_TRUE(tm().btnTasks->activeSelf());
    // The tasks button opens the screen with a click.
    Frames(1);
    EXPECT_TRUE(Click(*tm().btnTasks));
    Frames(1);
    // The screen opens on the missions tab although achievements was the last one shown.
    EXPECT_EQ(tm().ShownTab(), "missions");
}

}  // namespace
