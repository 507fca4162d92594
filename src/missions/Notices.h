#pragma once
// The badges that point at what is waiting: on the tasks button of the map's interface and on the
// three tabs of the tasks screen, lit while a daily mission, the daily reward or an achievement can
// be claimed. The novelty marks of unused buttons (FirstTimeNotify) are in the interface layer.

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "platform/scene/Object.h"
#include "ui/FirstTimeNotify.h"

namespace game {

class NotifyInGameManager : public MonoSingleton<NotifyInGameManager> {
public:
    eng::Handle<eng::Object> notifyTaskBtn;  // the badge on the tasks button

    // Lights the tab badges and the tasks-button badge from what can be claimed; the soft haptic
    // pulse plays when the tasks-button badge turns on.
    void ShowNotifyTasks();
    void SetDeaativeAllBtns();
    bool CheckTaskDailyMission() const;
    bool CheckTaskDailyReward() const;
    bool CheckTaskAchevements() const;
    bool IsTaskBadgeShown() const { return notifyTaskBtn && notifyTaskBtn->activeSelf(); }

    void Awake() override;
    std::string_view TypeName() const override { return "NotifyInGameManager"; }
};

class NotifyTabTasks : public eng::Component {
public:
    eng::Handle<eng::Object> notifyDailyMissionTab, notifyDailyRewardTab, notifyAchievementsTab;
    void OnEnable() override;
    std::string_view TypeName() const override { return "NotifyTabTasks"; }
};

}  // namespace game
