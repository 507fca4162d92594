/*
 * Lights the badges of the tasks button and its three tabs from what TasksManager reports as
 * claimable. ShowNotifyTasks works everything out afresh on each call, so code that changes a
 * claim just calls it again.
 */
#include "missions/Notices.h"

#include "core/ExtensionMethods.h"
#include "core/StaticObjs.h"
#include "missions/TasksManager.h"
#include "ui/BrioGameEvents.h"

namespace game {

void NotifyInGameManager::Awake() {
    MonoSingleton<NotifyInGameManager>::Awake();
    SetDeaativeAllBtns();
    // The first refresh comes half a second after Awake; TasksManager must exist by then, because
    // the checks use its instance directly.
    ExtensionMethods::Wait(
        *this, [this] { ShowNotifyTasks(); }, 0.5f);
}

void NotifyInGameManager::SetDeaativeAllBtns() {
    if (notifyTaskBtn) notifyTaskBtn->SetActive(false);
}

bool NotifyInGameManager::CheckTaskDailyMission() const { return TasksManager::instance()->CheckIsNotify(); }
bool NotifyInGameManager::CheckTaskDailyReward() const { return TasksManager::instance()->CheckIsNotifyDailyReward(); }
bool NotifyInGameManager::CheckTaskAchevements() const { return TasksManager::instance()->CheckIsNotifyAchievements(); }

void NotifyInGameManager::ShowNotifyTasks() {
    bool missions = CheckTaskDailyMission(), reward = CheckTaskDailyReward(), achievements = CheckTaskAchevements();
    if (NotifyTabTasks* tabs = StaticObjs::instance()->notifyTabs.get()) {
        if (tabs->notifyDailyMissionTab) tabs->notifyDailyMissionTab->SetActive(missions);
        if (tabs->notifyDailyRewardTab) tabs->notifyDailyRewardTab->SetActive(reward);
        if (tabs->notifyAchievementsTab) tabs->notifyAchievementsTab->SetActive(achievements);
    }
    if (missions || reward || achievements) {
        // With the badge already lit, a repeated refresh stops here and does not pulse again.
        if (IsTaskBadgeShown()) return;
        BrioGameEvents::instance()->Haptic(HapticKind::SoftImpact);
        if (notifyTaskBtn) notifyTaskBtn->SetActive(true);
    } else {
        SetDeaativeAllBtns();
    }
}

void NotifyTabTasks::OnEnable() {
    // Must come before the refresh, which finds the tab badges through this handle.
    StaticObjs::instance()->notifyTabs = this;
    NotifyInGameManager::instance()->ShowNotifyTasks();
}

}  // namespace game
