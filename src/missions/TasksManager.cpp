/*
 * Counts the game's deeds on the achievements and daily mission panels, and opens, switches and
 * closes the tabs of the tasks window. No field remembers the open tab: ShownTab reads the active
 * flags of the window and its tabs, and the button handlers test that answer before they act.
 * Opening goes through ShowTab and closing through CloseTabs, which also tell UiManager and
 * refresh the tasks button. The mission of each panel is kept as a saved index, which
 * InitDailyMission checks and loads at Start and again when the missions tab opens.
 */
#include "missions/TasksManager.h"

#include <algorithm>

#include "combat/FightManager.h"
#include "core/ExtensionMethods.h"
#include "core/RewardControl.h"
#include "core/StaticObjs.h"
#include "missions/Notices.h"
#include "platform/log/Log.h"
#include "platform/tween/Tween.h"
#include "ui/UiManager.h"

namespace game {

// Achievements and mission panels split a deed differently. A big zombie killed in the arena by a
// drone counts as Kill and KillWithDrone for the achievements, but as Kill, KillBigZombie and
// killsInArena for the mission panels.
void TasksManager::SetValueToAllDailyMission(MissionType type, ZombieType zType, bool isArena, WeaponType,
                                             BulletProvider bp) {
    if (Achievements* a = achievements.get()) {
        for (const auto& p : a->GetPanelAchievements()) {
            if (!p) continue;
            if (p->achievement.missionType == type) p->SetAchievementValue();
            if (bp == BulletProvider::Drone && p->achievement.missionType == MissionType::KillWithDrone)
                p->SetAchievementValue();
        }
    }
    // A failing panel must not stop the deed reaching the others, nor the game that raised it.
    try {
        // Offers one type to every panel; MissionSet decides whether that panel's mission wants
        // it.
        auto each = [&](MissionType t) {
            for (auto& p : panelMissions)
                if (p) MissionSet(p->mission, t, *p);
        };
        each(type);
        if (type == MissionType::Kill) {
            if (zType == ZombieType::Big) each(MissionType::KillBigZombie);
            if (isArena) each(MissionType::killsInArena);
        }
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("daily missions: a deed could not be counted: ") + e.what());
    }
}

void TasksManager::MissionSet(const Missions& mission, MissionType type, PanelDailyMission& panel) {
    if (panel.isMissionSet && mission.missionType == type) panel.SetMissionValue();
}

// Settles one valid index per panel, then loads it. Whenever the saved value is absent, out of
// place or used up, the replacement is written back before loading, so the panel and the saved
// index agree.
void TasksManager::InitDailyMission() {
    DailyTasks* table = dailyTasks.get();
    for (int p = 0; p < kDailyMissionPanels; ++p) {
        PanelDailyMission* panel = panelMissions[size_t(p)].get();
        if (!panel) continue;
        // Entry p is the fallback start of panel p further down, so it is checked first; a table
        // too short for it leaves the panel without a mission.
        if (!table || !table->BelongsToPanel(p, p)) {
            panel->LoadMission(nullptr, -1);
            continue;
        }
        const SavedInt& key = DailyTasks::MissionIndexKey(p);
        int index = key.Get();
        // -1 means that nothing has been chosen yet, so panel 2 starts at entry 2 and saves that
        // at once.
        if (index == -1) {
            index = p;
            key.Set(index);
        } else if (!table->BelongsToPanel(index, p)) {
            // The message counts panels from 1 and entries from 0: for p = 1 it names panel 2 and
            // entry 1.
            eng::Log::Warning("saved '" + key.key() + "': " + std::to_string(index) + " is not an entry of panel " +
                              std::to_string(p + 1) + "'s missions; it starts again from entry " + std::to_string(p));
            index = p;
            key.Set(index);
        }
        // A claimed entry that may not come back (only stored when nothing followed it) looks for a
        // successor again; with none the panel shows its finished face.
        if (!table->missions[size_t(index)].isReuseable && table->IsDailyMissionComplete(index)) {
            int next = table->GetNewDailyMissionIndex(p, index);
            // The saved index stays on the claimed entry here, so the next call repeats the search
            // and can pick up a successor added to the table since.
            if (next < 0) {
                panel->LoadMission(nullptr, -1);
                continue;
            }
            index = next;
            key.Set(index);
        }
        panel->LoadMission(&table->missions[size_t(index)], index);
    }
}

// On -1 the saved index is left alone: it still names the completed mission, from which
// InitDailyMission can search again.
int TasksManager::GetNewDailyMission(int panelId, int completedMissionId) {
    DailyTasks* table = dailyTasks.get();
    if (!table) return -1;
    int next = table->GetNewDailyMissionIndex(panelId, completedMissionId);
    if (next >= 0) DailyTasks::MissionIndexKey(panelId).Set(next);
    return next;
}

// The window is tested first because a tab's own flag may be set while the window is hidden. A
// window with no active tab also gives "none", so IsTasksOpen is then false.
std::string_view TasksManager::ShownTab() const {
    if (!panelTasks || !panelTasks->activeSelf()) return "none";
    if (mainDailyTasks && mainDailyTasks->activeSelf()) return "missions";
    if (mainDailyReward && mainDailyReward->activeSelf()) return "reward";
    if (mainAchievements && mainAchievements->activeSelf()) return "achievements";
    return "none";
}

// RefreshTasksButton may hide the tasks button while the screen is open, so the first test is what
// lets the tab bar switch tabs.
bool TasksManager::CanOpenTab() const { return IsTasksOpen() || (btnTasks && btnTasks->activeInHierarchy()); }

// Call this after the flags it reads have changed: ShowTab and CloseTabs do so as their last step.
void TasksManager::RefreshTasksButton() {
    if (!btnTasks || buttonShownByInterface) return;
    btnTasks->SetActive(!IsTasksOpen() && !fightRunning_);
}

void TasksManager::ShowTab(eng::Object* tab) {
    // Has to be read before the flags below change, otherwise OnOpenStore would never be called.
    // Going from missions to reward finds the screen open and makes no second call.
    bool wasOpen = IsTasksOpen();
    for (auto* t : {mainDailyTasks.get(), mainDailyReward.get(), mainAchievements.get()})
        if (t && t != tab) t->SetActive(false);
    if (panelTasks) panelTasks->SetActive(true);
    if (tab) tab->SetActive(true);
    if (!wasOpen) UiManager::instance()->OnOpenStore(false);
    RefreshTasksButton();
}

// OnCloseStore is called unconditionally, so callers first check that a tab is shown; that keeps
// it paired with the call in ShowTab.
void TasksManager::CloseTabs() {
    for (auto* t : {mainDailyTasks.get(), mainDailyReward.get(), mainAchievements.get()})
        if (t) t->SetActive(false);
    if (panelTasks) panelTasks->SetActive(false);
    UiManager::instance()->OnCloseStore(false);
    RefreshTasksButton();
}

// True means that the press was accepted, even if an exception was then logged. The tab is shown
// before its missions load, so a failed load still leaves it open.
bool TasksManager::BtnShowDailyMissions() {
    if (!CanOpenTab() || ShownTab() == "missions") return false;
    try {
        ShowTab(mainDailyTasks.get());
        InitDailyMission();
        // Comes after the panels are loaded, because the skip button depends on whether one of
        // them is waiting.
        SetDailyNewMissionShowBtn();
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("tasks: the daily missions could not be shown: ") + e.what());
    }
    return true;
}

// The calendar is brought up to date before ShowTab, so if that throws the tab stays closed,
// though the result is still true.
bool TasksManager::BtnShowDailyReward() {
    if (!CanOpenTab() || ShownTab() == "reward" || !dailyReward) return false;
    try {
        int d = dailyReward->SetDailyReward();
        // Scroll target, 0 being the bottom and 1 the top: d = 1 gives 0, 2 gives 0.5, 4 gives
        // 0.75 and 7 about 0.86. Zero or less stays at the bottom and avoids the division.
        float to = d > 0 ? 1.0f - 1.0f / float(std::min(d, 17)) : 0.0f;
        if (eng::ui::ScrollRect* scroll = scrollDailyReward.get()) {
            // The handle is captured in place of the raw pointer because the wait and the tween
            // run after this method has returned; each use tests it again.
            eng::Handle<eng::ui::ScrollRect> h = scroll;
            ExtensionMethods::Wait(
                *this,
                [h, to] {
                    eng::ui::ScrollRect* s = h.get();
                    if (!s) return;
                    // Half a second of movement; OutBack runs a little past the target before
                    // settling on it.
                    eng::tween::To<float>([h] { return h ? h->verticalNormalizedPosition() : 0.0f; },
                                          [h](float v) {
                                              if (h) h->SetVerticalNormalizedPosition(v);
                                          },
                                          to, 0.5f)
                        .SetEase(eng::tween::Ease::OutBack)
                        .SetTarget(*s);
                },
                0.01f);
        }
        ShowTab(mainDailyReward.get());
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("tasks: the daily reward could not be shown: ") + e.what());
    }
    return true;
}

// The panels are filled before the tab is shown, so the player does not see stale values.
bool TasksManager::BtnShowAchievements() {
    if (!CanOpenTab() || ShownTab() == "achievements") return false;
    try {
        if (achievements) achievements->SetAchievements();
        ShowTab(mainAchievements.get());
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("tasks: the achievements could not be shown: ") + e.what());
    }
    return true;
}

bool TasksManager::BtnCloseDailyMissions() {
    if (ShownTab() != "missions") return false;
    CloseTabs();
    return true;
}

bool TasksManager::BtnCloseDailyReward() {
    if (ShownTab() != "reward") return false;
    try {
        CloseTabs();
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("tasks: the daily reward could not be closed: ") + e.what());
    }
    return true;
}

bool TasksManager::BtnCloseAchievements() {
    if (ShownTab() != "achievements") return false;
    CloseTabs();
    return true;
}

bool TasksManager::BtnCloseTasks() {
    if (!IsTasksOpen()) return false;
    CloseTabs();
    return true;
}

bool TasksManager::BtnClaim(int panelId) {
    // The range is tested before the subscript, where a negative panelId would turn into a huge
    // size_t.
    if (ShownTab() != "missions" || panelId < 0 || panelId >= kDailyMissionPanels) return false;
    PanelDailyMission* p = panelMissions[size_t(panelId)].get();
    return p && p->BtnClaim();
}

// skipPending_ refuses a second press until the wait is over, so one press leads to one advert and
// one round of new missions.
bool TasksManager::BtnNewDailyMissions() {
    if (ShownTab() != "missions" || skipPending_ || !IsShowDailyNewMissionBtn()) return false;
    skipPending_ = true;
    // The advert is asked for; the waits end a second later whether or not one was ready.
    if (RewardControl* reward = StaticObjs::Exists() ? StaticObjs::instance()->uiReward.get() : nullptr)
        reward->ShowReward(RewardType::Upgrade, 0);
    ExtensionMethods::Wait(
        *this,
        [this] {
            // Cleared first, because SetDailyNewMissionShowBtn keeps the button hidden while it is
            // set.
            skipPending_ = false;
            for (auto& p : panelMissions)
                if (p) p->NewMissionAndTimeSet();
            SetDailyNewMissionShowBtn();
        },
        kSkipDelay, true);
    return true;
}

bool TasksManager::OnBtnDailyVIP() {
    if (ShownTab() != "reward") return false;
    UiManager::instance()->OnOpenStore(false);
    return true;
}

bool TasksManager::IsShowDailyNewMissionBtn() const {
    return std::any_of(panelMissions.begin(), panelMissions.end(), [](auto& p) { return p && p->IsDelay(); });
}

void TasksManager::SetDailyNewMissionShowBtn() {
    if (btnDailyMissionNewMission) btnDailyMissionNewMission->SetActive(IsShowDailyNewMissionBtn() && !skipPending_);
}

bool TasksManager::CheckIsNotify() const {
    return std::any_of(panelMissions.begin(), panelMissions.end(), [](auto& p) { return p && p->CheckIsNotify(); });
}

bool TasksManager::CheckIsNotifyDailyReward() const { return dailyReward && dailyReward->CheckIsNotify(); }

bool TasksManager::CheckIsNotifyAchievements() const { return achievements && achievements->CheckIsNotify(); }

// Missions are loaded here as well as on opening the tab, since MissionSet ignores a panel until
// isMissionSet holds and deeds can arrive before the player looks.
void TasksManager::Start() {
    InitDailyMission();
    RefreshTasksButton();
}

// FightStart and FightEnd are static events, so OnDisable has to remove the same two handlers or
// they would go on calling this object.
void TasksManager::OnEnable() {
    FightManager::FightStart.Add(this, &TasksManager::OnFightStart);
    FightManager::FightEnd.Add(this, &TasksManager::OnFightEnd);
}

void TasksManager::OnDisable() {
    FightManager::FightStart.Remove(this, &TasksManager::OnFightStart);
    FightManager::FightEnd.Remove(this, &TasksManager::OnFightEnd);
}

}  // namespace game
