/*
 * Connects the missions and rewards to an engine by binding the button operations by name,
 * registering the state sections as functions and then building the tasks screen. The bound
 * operations and most sections reach the managers through Tasks(), which looks TasksManager up at
 * the moment of the call. That is why they can be registered before the screen exists; a call made
 * too early throws a BindingError. The state functions read from the panels and the saved keys and
 * return JSON.
 */
#include "missions/MissionsInstall.h"

#include <nlohmann/json.hpp>

#include "core/StaticObjs.h"
#include "missions/GameStats.h"
#include "missions/Notices.h"
#include "missions/TasksManager.h"
#include "missions/TasksScreen.h"
#include "platform/Engine.h"
#include "platform/bindings/Bindings.h"
#include "platform/bindings/StateReport.h"

namespace game {

using nlohmann::json;

namespace {

// Checks Exists() before instance(), so a missing screen ends in an error the caller can read.
// Fetch the manager here on each call instead of keeping the reference in a binding.
TasksManager& Tasks() {
    if (!TasksManager::Exists()) throw eng::BindingError("the tasks screen is not built");
    return *TasksManager::instance();
}

// Accepts 0 up to count - 1. With count 7, a day of 7 throws "day 7 is not from 0 to 6".
void CheckRange(int v, int count, const char* what) {
    if (v < 0 || v >= count)
        throw eng::BindingError(std::string(what) + " " + std::to_string(v) + " is not from 0 to " +
                                std::to_string(count - 1));
}

// Checks the number first, then the calendar, then the row, so each failure has its own message.
// The range check also keeps a negative day from becoming a huge index in the size_t casts below.
PanelDailyReward& Day(int day, bool vip) {
    CheckRange(day, kDaysInWeek, "day");
    DailyReward* dr = Tasks().dailyReward.get();
    if (!dr) throw eng::BindingError("the calendar is not built");
    auto& row = vip ? dr->panelDailyRewardsVIP : dr->panelDailyRewards;
    // A row may hold fewer panels than the week has days, or an empty handle, so passing the range
    // check is not enough.
    if (size_t(day) >= row.size() || !row[size_t(day)]) throw eng::BindingError("the calendar has no such day");
    return *row[size_t(day)];
}

// A missing time becomes empty text, which keeps the JSON field a string in both cases.
std::string TimeText(const std::optional<eng::DateTime>& t) { return t ? t->ToText() : ""; }

void InstallBindings(eng::Engine& engine) {
    eng::Bindings& b = engine.bindings();
    b.Bind("TasksManager.BtnShowDailyMissions", [] { return Tasks().BtnShowDailyMissions(); });
    b.Bind("TasksManager.BtnCloseDailyMissions", [] { return Tasks().BtnCloseDailyMissions(); });
    b.Bind("TasksManager.BtnShowDailyReward", [] { return Tasks().BtnShowDailyReward(); });
    b.Bind("TasksManager.BtnCloseDailyReward", [] { return Tasks().BtnCloseDailyReward(); });
    b.Bind("TasksManager.BtnShowAchievements", [] { return Tasks().BtnShowAchievements(); });
    b.Bind("TasksManager.BtnCloseAchievements", [] { return Tasks().BtnCloseAchievements(); });
    b.Bind("TasksManager.BtnCloseTasks", [] { return Tasks().BtnCloseTasks(); });
    b.Bind("TasksManager.BtnNewDailyMissions", [] { return Tasks().BtnNewDailyMissions(); });
    b.Bind(
        "TasksManager.BtnClaim",
        [](int panel) {
            // Checked before the manager is asked, so BtnClaim there receives only 0, 1 or 2 from
            // this binding.
            CheckRange(panel, kDailyMissionPanels, "panel");
            return Tasks().BtnClaim(panel);
        },
        "int panel (0 to 2)");
    b.Bind(
        "PanelAchievement.BtnGetBonus",
        [](std::string name) {
            TasksManager& tm = Tasks();
            PanelAchievement* p = tm.achievements ? tm.achievements->Find(name) : nullptr;
            if (!p) throw eng::BindingError("no achievement panel is named '" + name + "'");
            // On another tab the result is false and BtnGetBonus is not called, so nothing is
            // paid. An unknown name is an error instead of false.
            return tm.ShownTab() == "achievements" && p->BtnGetBonus();
        },
        "string panel name (Achievement_1 ...)");
    // The flag given to Day picks the row and has to match the method called: false with
    // BtnClaimReward, true with BtnClaimRewardVIP.
    b.Bind(
        "DailyReward.BtnClaimReward", [](int day) { return Day(day, false).BtnClaimReward(); }, "int day (0 to 6)");
    b.Bind(
        "DailyReward.BtnClaimRewardVIP", [](int day) { return Day(day, true).BtnClaimRewardVIP(); },
        "int day (0 to 6)");
}

json MissionsState() {
    TasksManager& tm = Tasks();
    json panels = json::array();
    for (auto& h : tm.panelMissions) {
        PanelDailyMission* p = h.get();
        // Skipped handles make the list shorter, so a reader should identify a panel by its
        // "panel" field and not by its position.
        if (!p) continue;
        // The value comes from the saved key, not from mission.currentValue. The target is 0
        // without a mission because `mission` still holds the last loaded record then.
        json j{{"panel", p->panelId},
               {"entry", p->MissionId},
               {"finished", p->IsFinished()},
               {"value", p->StoredValue()},
               {"target", p->isMissionSet ? p->mission.targetValue : 0},
               {"waiting", p->IsDelay()},
               {"waitEnd", TimeText(p->WaitEnd())},
               {"claimable", p->CanClaim()},
               {"timer", p->txtTimer ? p->txtTimer->text() : ""}};
        // Left out for a finished panel, where these fields would describe a mission that is no
        // longer set.
        if (p->isMissionSet) {
            j["type"] = std::string(ToString(p->mission.missionType));
            j["heading"] = p->mission.heading;
        }
        panels.push_back(std::move(j));
    }
    return json{{"panels", panels},
                {"skipButton", tm.btnDailyMissionNewMission && tm.btnDailyMissionNewMission->activeSelf()}};
}

json AchievementsState() {
    TasksManager& tm = Tasks();
    json list = json::array();
    // Without the achievements object the section is an empty list, while a missing tasks screen
    // throws in Tasks().
    if (!tm.achievements) return list;
    for (auto& h : tm.achievements->GetPanelAchievements()) {
        PanelAchievement* p = h.get();
        if (!p) continue;
        list.push_back(json{{"name", p->gameObject().name()},
                            {"type", std::string(ToString(p->achievement.missionType))},
                            {"value", p->AchievementValue()},
                            {"target", p->achievement.targetValue},
                            {"claimable", p->CheckIsNotify()},
                            {"achieved", p->isAchieved()}});
    }
    return list;
}

json DailyRewardState() {
    DailyReward* dr = Tasks().dailyReward.get();
    // A calendar that is not built reports null, which differs from a built one whose day lists
    // are empty.
    if (!dr) return nullptr;
    json claimed = json::array(), claimedVip = json::array(), claimable = json::array(), claimableVip = json::array();
    // Each day is tested for both rows, and the lists hold day numbers counted from 0: claims on
    // the first and third day give claimedDays [0, 2].
    for (int d = 0; d < kDaysInWeek; ++d) {
        if (dr->IsDailyRewardGet(d, false)) claimed.push_back(d);
        if (dr->IsDailyRewardGet(d, true)) claimedVip.push_back(d);
        if (dr->IsClaimable(d, false)) claimable.push_back(d);
        if (dr->IsClaimable(d, true)) claimableVip.push_back(d);
    }
    return json{{"index", dr->RewardIndex()},
                {"nextTime", TimeText(dr->RewardTime())},
                {"due", dr->CheckIsNotify()},
                {"currentDay", dr->CurrentDay()},
                {"sevenDaysPassed", keys::isSevenDaysPassed.Get()},
                {"claimedDays", claimed},
                {"claimedVipDays", claimedVip},
                {"claimableDays", claimable},
                {"claimableVipDays", claimableVip}};
}

json NoticesState(eng::Engine& engine) {
    json j;
    // Unlike the other sections this one does not go through Tasks(); a missing manager or missing
    // tabs report their badges as false.
    NotifyInGameManager* n = NotifyInGameManager::Exists() ? NotifyInGameManager::instance() : nullptr;
    j["tasksButton"] = n && n->IsTaskBadgeShown();
    NotifyTabTasks* tabs = StaticObjs::instance()->notifyTabs.get();
    // Treats an empty handle and an inactive object alike, so each badge is a plain true or false.
    auto shown = [](const eng::Handle<eng::Object>& o) { return o && o->activeSelf(); };
    j["dailyMissionTab"] = tabs && shown(tabs->notifyDailyMissionTab);
    j["dailyRewardTab"] = tabs && shown(tabs->notifyDailyRewardTab);
    j["achievementsTab"] = tabs && shown(tabs->notifyAchievementsTab);
    json first = json::object();
    for (FirstTimeNotify* f : engine.scene().FindObjectsOfType<FirstTimeNotify>(true))
        first[f->gameObject().name()] = !f->IsOpened();
    j["firstTime"] = first;
    return j;
}

void InstallState(eng::Engine& engine) {
    eng::StateReport& s = engine.stateReport();
    s.Set("clock", [] { return json(eng::Clock::UtcNow().ToText()); });
    s.Set("missions", [] { return MissionsState(); });
    s.Set("achievements", [] { return AchievementsState(); });
    s.Set("dailyReward", [] { return DailyRewardState(); });
    // Holds a reference to the engine, so this function must not run after the engine is gone.
    s.Set("notices", [&engine] { return NoticesState(engine); });
    s.Set("tasks", [] {
        TasksManager& tm = Tasks();
        return json{{"shown", std::string(tm.ShownTab())},
                    {"button", tm.btnTasks && tm.btnTasks->activeSelf()},
                    {"stats",
                     {{"totZombieKills", keys::totZombieKills.Get()},
                      {"totDoorRepairs", keys::totDoorRepairs.Get()},
                      {"totRoomUnlock", keys::totRoomUnlock.Get()}}}};
    });
}

}  // namespace

// The first two steps only register functions, so they need no screen; the managers are looked up
// when one of those functions runs.
void InstallMissions(eng::Engine& engine, const MissionTables& tables) {
    InstallBindings(engine);
    InstallState(engine);
    BuildTasksScreen(engine.scene(), tables);
}

bool InstallMissions(eng::Engine& engine, const std::string& dataDir, std::string& error) {
    MissionTables tables;
    // Loading comes before any change to the engine, so a failure leaves it untouched, with the
    // reason in `error`. `tables` ends with this call, so whatever the screen keeps from it must
    // be a copy.
    if (!LoadMissionTables(dataDir + "/missions.json", "missions.json", tables, error)) return false;
    InstallMissions(engine, tables);
    return true;
}

}  // namespace game
