/*
 * Runs one daily mission panel through counting deeds, the claim, the wait and the next mission.
 * Progress and the end of the wait are saved under the object's name, and IsDelay and CanClaim are
 * worked out from them on each call. A claim stores the wait and loads the next mission at once,
 * and the DelayTimer routine then counts down and asks TasksManager to set the missions up again.
 */
#include "missions/PanelDailyMission.h"

#include <cmath>

#include <fmt/format.h>

#include "missions/Notices.h"
#include "missions/StoredTime.h"
#include "missions/TasksManager.h"

namespace game {

std::optional<eng::DateTime> PanelDailyMission::WaitEnd() const { return ReadStoredTime(WaitEndKey(), kWaitSeconds); }

bool PanelDailyMission::IsDelay() const {
    std::optional<eng::DateTime> end = WaitEnd();
    return end && *end > eng::Clock::UtcNow();
}

bool PanelDailyMission::CanClaim() const { return isMissionSet && !IsDelay() && StoredValue() >= mission.targetValue; }

void PanelDailyMission::SetMissionValue() {
    // Deeds during a wait are not counted, although the next mission is already loaded.
    if (!isUnlock || !isMissionSet || IsDelay()) return;
    if (isMissionComplete) {
        ShowPanel(mission.targetValue, StoredValue());
        return;
    }
    // The stored value stops at the target: with target 5, a deed at 4 stores 5 and refreshes the
    // badges, and a further deed leaves it at 5.
    if (StoredValue() < mission.targetValue) {
        mission.currentValue += 1;
        SetStoredValue(StoredValue() + 1);
        SetSliderValue(mission.targetValue, StoredValue());
    }
    ShowPanel(mission.targetValue, StoredValue());
    if (StoredValue() >= mission.targetValue) NotifyInGameManager::instance()->ShowNotifyTasks();
}

void PanelDailyMission::SetSliderValue(int target, int current) {
    if (auto* t = txtSliderProgress.get()) t->SetText(std::to_string(current) + " / " + std::to_string(target));
    // A target of 0 gives an empty bar instead of a division by zero; 3 of 4 gives 0.75.
    barValue_ = target > 0 ? float(current) / float(target) : 0;
    if (auto* bar = sliderProgress.get()) bar->SetFillAmount(barValue_);
}

void PanelDailyMission::ShowPanel(int target, int current) {
    if (auto* t = txtHeading.get()) t->SetText(mission.heading);
    SetSliderValue(target, current);
    reward.Show(mission);
    // Reads what SetSliderValue has just stored, so that call has to come first.
    bool full = barValue_ >= 1;
    if (auto* bar = sliderProgress.get()) bar->transform().SetLocalScale(full ? sizeSliderClaim : sizeSliderNormal);
    if (btnClaim) btnClaim->SetActive(full);
}

void PanelDailyMission::ShowFace(bool waiting) {
    // The three conditions exclude each other, so exactly one face is chosen; waiting wins over
    // both others.
    if (panelDone) panelDone->SetActive(!isMissionSet && !waiting);
    if (panelMain) panelMain->SetActive(isMissionSet && !waiting);
    if (panelTimer) panelTimer->SetActive(waiting);
}

void PanelDailyMission::LoadMission(const Missions* entry, int missionId) {
    isMissionSet = entry != nullptr;
    MissionId = entry ? missionId : -1;
    // Without an entry the old record stays in `mission`, so check isMissionSet before using it.
    if (entry) mission = *entry;
    InitPanel();
}

void PanelDailyMission::InitPanel() {
    bool waiting = IsDelay();
    ShowFace(waiting);
    if (!waiting && isMissionSet) ShowPanel(mission.targetValue, StoredValue());
}

void PanelDailyMission::InitNewMission() {
    SetStoredValue(0);
    ShowPanel(mission.targetValue, 0);
}

bool PanelDailyMission::BtnClaim() {
    if (!CanClaim()) return false;
    TasksManager* tm = TasksManager::instance();
    DailyTasks* table = tm->dailyTasks.get();
    // Has to run while MissionId still names the claimed entry; it is replaced below.
    if (!mission.isReuseable && table) table->DailyMissionComplete(MissionId);
    // Copied because `mission` is overwritten with the next entry before the reward is paid.
    Missions paid = mission;
    SetStoredValue(0);
    mission.currentValue = 0;
    // From here CanClaim is false, so a second press pays nothing. StartDelay below also needs
    // this time, since it returns when no wait is running.
    WriteStoredTime(WaitEndKey(), eng::Clock::UtcNow().AddSeconds(kWaitSeconds));
    if (btnClaim) btnClaim->SetActive(false);
    SetSliderValue(mission.targetValue, 0);
    // The next mission is chosen and loaded now (so deeds after the wait count towards it, even with
    // the screen closed) but shown only when the wait ends.
    int next = tm->GetNewDailyMission(panelId, MissionId);
    isMissionSet = next >= 0 && table;
    MissionId = isMissionSet ? next : -1;
    if (isMissionSet) mission = table->missions[size_t(next)];
    GrantBonus(paid);
    StartDelay();
    tm->SetDailyNewMissionShowBtn();
    NotifyInGameManager::instance()->ShowNotifyTasks();
    return true;
}

void PanelDailyMission::StartDelay() {
    if (!IsDelay()) return;
    ShowFace(true);
    if (!gameObject().activeInHierarchy()) return;  // the countdown runs while the panel is shown
    // Stops an earlier countdown so that two never run for one panel.
    StopTimer();
    cTimer_ = StartCoroutine(DelayTimer());
}

void PanelDailyMission::StopTimer() {
    if (cTimer_) StopCoroutine(cTimer_);
    cTimer_ = 0;
}

std::string PanelDailyMission::FormatWait(double secondsLeft) {
    // Rounds up, so 59.2 seconds left shows 00 : 01 : 00. The small subtraction keeps a tiny
    // excess over 60 from showing as 61, and a negative rest shows as zero.
    int total = std::max(0, int(std::ceil(secondsLeft - 1e-6)));
    int minutes = total / 60, seconds = total % 60;
    return fmt::format("00 : {:02} : {:02}", minutes, seconds);
}

eng::Routine PanelDailyMission::DelayTimer() {
    ShowFace(true);
    co_await eng::WaitForSecondsRealtime(0.1f);
    while (true) {
        // Read again on every pass, so a changed end takes effect within about a second.
        std::optional<eng::DateTime> end = WaitEnd();
        eng::DateTime now = eng::Clock::UtcNow();
        if (!end || !(*end > now)) {
            // Cleared first because this routine is about to end and must not be stopped through
            // its old number by anything NewMission sets off.
            cTimer_ = 0;
            NewMission();
            co_return;
        }
        if (auto* t = txtTimer.get()) t->SetText(FormatWait(end->SecondsSince(now)));
        co_await eng::WaitForSecondsRealtime(1);
    }
}

void PanelDailyMission::NewMission() {
    TasksManager* tm = TasksManager::instance();
    tm->InitDailyMission();
    tm->SetDailyNewMissionShowBtn();
}

void PanelDailyMission::NewMissionAndTimeSet() {
    if (!IsDelay()) return;
    // Puts the end five minutes into the past, so IsDelay is false at once.
    WriteStoredTime(WaitEndKey(), eng::Clock::UtcNow().AddSeconds(-5 * 60));
    if (gameObject().activeInHierarchy()) {
        // The restarted routine finds the wait over after its first 0.1 seconds and calls
        // NewMission; a hidden panel does so directly.
        StopTimer();
        cTimer_ = StartCoroutine(DelayTimer());
    } else {
        NewMission();
    }
}

// Resumes the countdown of a wait still running; if it ended while the panel was hidden,
// StartDelay does nothing.
void PanelDailyMission::OnEnable() { StartDelay(); }
void PanelDailyMission::OnDisable() { cTimer_ = 0; }

}  // namespace game
