#pragma once
// The tasks screen and its three tabs (daily missions, daily reward, achievements), and where every
// deed of the game is counted: on the achievements and on the three daily mission panels. It also
// answers which tabs deserve a badge.
//
// Every Btn operation acts only while its button can be seen: the tabs open from the tasks button
// or the tab bar, a claim only on its shown tab; a press out of turn does nothing and returns false.

#include <array>

#include "core/ZombieType.h"
#include "core/MonoSingleton.h"
#include "missions/Achievements.h"
#include "missions/DailyReward.h"
#include "missions/DailyTasks.h"
#include "missions/PanelDailyMission.h"
#include "platform/ui/Controls.h"
#include "core/BulletProvider.h"
#include "core/WeaponType.h"

namespace game {

class TasksManager : public MonoSingleton<TasksManager> {
public:
    static constexpr float kSkipDelay = 1.0f;  // real seconds from the skip's advert to the new missions

    // ---- designer ----
    eng::Handle<DailyTasks> dailyTasks;
    eng::Handle<DailyReward> dailyReward;
    eng::Handle<eng::ui::ScrollRect> scrollDailyReward;
    eng::Handle<Achievements> achievements;
    eng::Handle<eng::Object> panelTasks;  // the screen's window, shown with any tab
    eng::Handle<eng::Object> mainDailyTasks, mainDailyReward, mainAchievements;
    std::array<eng::Handle<PanelDailyMission>, 3> panelMissions;  // panelId 0, 1, 2
    eng::Handle<eng::Object> btnDailyMissionNewMission;
    eng::Handle<eng::Object> btnTasks;  // the tasks button of the map's interface
    bool buttonShownByInterface = false;  // the interface shows and hides btnTasks with its map buttons

    // Counts one deed everywhere it applies; `wType` plays no part.
    void SetValueToAllDailyMission(MissionType type, ZombieType zType = ZombieType::Normal, bool isArena = false,
                                   WeaponType wType = WeaponType::Rifle, BulletProvider bp = BulletProvider::Player);
    void InitDailyMission();
    // Chooses, stores and returns the panel's next mission (-1: nothing left in its sequence).
    int GetNewDailyMission(int panelId, int completedMissionId);
    void MissionSet(const Missions& mission, MissionType type, PanelDailyMission& panel);

    // ---- the screen's buttons; each returns whether it acted ----
    bool BtnShowDailyMissions();
    bool BtnCloseDailyMissions();
    bool BtnShowDailyReward();
    bool BtnCloseDailyReward();
    bool BtnShowAchievements();
    bool BtnCloseAchievements();
    // Closes whichever tab is shown.
    bool BtnCloseTasks();
    bool BtnClaim(int panelId);
    // The advert skip of the waits: 1 s later every waiting panel loads its next mission.
    bool BtnNewDailyMissions();
    bool OnBtnDailyVIP();

    void SetDailyNewMissionShowBtn();
    bool IsShowDailyNewMissionBtn() const;
    bool CheckIsNotify() const;
    bool CheckIsNotifyDailyReward() const;
    bool CheckIsNotifyAchievements() const;

    // Which tab is shown: "missions", "reward", "achievements" or "none".
    std::string_view ShownTab() const;
    bool IsTasksOpen() const { return ShownTab() != "none"; }
    // The tasks button hides during a fight and while the screen is open.
    void RefreshTasksButton();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "TasksManager"; }

private:
    void OnFightStart(bool) {
        fightRunning_ = true;
        RefreshTasksButton();
    }
    void OnFightEnd(bool) {
        fightRunning_ = false;
        RefreshTasksButton();
    }
    bool CanOpenTab() const;
    // Shows one tab (hiding the others); the interface hears of a store opening only when the
    // screen was closed.
    void ShowTab(eng::Object* tab);
    void CloseTabs();
    bool skipPending_ = false;
    bool fightRunning_ = false;
};

}  // namespace game
