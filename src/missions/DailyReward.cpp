/*
 * Runs the weekly reward calendar from saved state: the time the next reward is due, a claimed
 * flag per day and row, the first table entry of the week, and a mark that the seventh day was
 * claimed. SetDailyReward turns the week if that mark is set, and RefreshCalendar then works out
 * isCurrentReward for each panel. ShowPanel draws from that flag, so a refresh has to come before
 * ShowAllPanels. A press goes through IsClaimable, which asks the store and not the flags, then
 * ClaimReward, refresh, redraw and grant.
 */
#include "missions/DailyReward.h"

#include "missions/Notices.h"
#include "missions/StoredTime.h"
#include "missions/TasksManager.h"
#include "platform/log/Log.h"
#include "store/PacksManager.h"
#include "store/Shop.h"

namespace game {

void DailyReward::Awake() {
    // On the first start the first reward is due at once.
    if (keys::DailyRewardTime.Get().empty())
        WriteStoredTime(keys::DailyRewardTime, eng::Clock::UtcNow().AddSeconds(-kWaitSeconds));
}

int DailyReward::RewardIndex() const {
    int v = keys::DailyRewardIndex.Get();
    if (rewards.empty()) return 0;
    // With 14 rewards only 0 and 7 pass; 3, 14 or a negative value is set back to 0. Storing the 0
    // lets the later step of 7 start from a valid week.
    if (v < 0 || v >= int(rewards.size()) || v % kDaysInWeek != 0) {
        eng::Log::Warning("saved 'DailyRewardIndex': " + std::to_string(v) + " is not the first day of a week of the " +
                          std::to_string(rewards.size()) + " daily rewards; the first week is shown");
        keys::DailyRewardIndex.Set(0);
        return 0;
    }
    return v;
}

std::optional<eng::DateTime> DailyReward::RewardTime() const {
    return ReadStoredTime(keys::DailyRewardTime, kWaitSeconds);
}

bool DailyReward::CheckIsNotify() const {
    std::optional<eng::DateTime> t = RewardTime();
    // With no stored time the reward counts as due.
    return !t || eng::Clock::UtcNow() >= *t;
}

int DailyReward::GetDailyRewardInex(int panelId) const {
    int i = RewardIndex() + panelId;
    // With 14 rewards and the week starting at 7, panel 2 shows entry 9. An index past the table
    // falls back to the same day of the first week.
    return i < int(rewards.size()) ? i : panelId;
}

void DailyReward::ClearAllPanel(bool isVIP) const {
    for (int d = 0; d < kDaysInWeek; ++d) keys::IsDailyRewarded(d, isVIP).Set(false);
}

int DailyReward::CurrentDay() const {
    for (int d = 0; d < kDaysInWeek; ++d)
        if (!IsDailyRewardGet(d, false)) return d;
    return kDaysInWeek;
}

bool DailyReward::IsClaimable(int panelId, bool isVIP) const {
    if (panelId < 0 || panelId >= kDaysInWeek || IsDailyRewardGet(panelId, isVIP)) return false;
    bool dueToday = panelId == CurrentDay() && CheckIsNotify() && !keys::isSevenDaysPassed.Get();
    // A VIP day opens with its normal day or at any time after that one was claimed. With days 0
    // to 2 claimed and the wait running, VIP days 0 to 2 can be claimed but VIP day 3 cannot.
    return isVIP ? IsDailyRewardGet(panelId, false) || dueToday : dueToday;
}

int DailyReward::SetDailyReward() {
    // The week turns here and not at the seventh claim, so the finished week stays in place until
    // the calendar is next set. Both rows are cleared, so a VIP reward left unclaimed in that week
    // lapses. With 14 rewards the index goes 0, 7, then back to 0.
    if (keys::isSevenDaysPassed.Get()) {
        keys::isSevenDaysPassed.Set(false);
        ClearAllPanel(false);
        ClearAllPanel(true);
        int next = RewardIndex() + kDaysInWeek;
        keys::DailyRewardIndex.Set(next < int(rewards.size()) ? next : 0);
    }
    return RefreshCalendar();
}

int DailyReward::RefreshCalendar() {
    const bool due = CheckIsNotify() && !keys::isSevenDaysPassed.Get();
    const int day = CurrentDay();
    auto panel = [](const std::vector<eng::Handle<PanelDailyReward>>& row, int d) -> PanelDailyReward* {
        return d >= 0 && d < int(row.size()) ? row[size_t(d)].get() : nullptr;
    };
    for (int d = 0; d < kDaysInWeek; ++d) {
        if (PanelDailyReward* p = panel(panelDailyRewards, d)) p->isCurrentReward = due && d == day;
        if (PanelDailyReward* p = panel(panelDailyRewardsVIP, d))
            p->isCurrentReward = IsDailyRewardGet(d, false) || (due && d == day);
    }
    // With all seven claimed there is no day to mark, so the marker stays where it is.
    if (day >= kDaysInWeek) return 1;
    // The marker sits beside the day that is due, or beside the last one claimed while waiting.
    int marked = due ? day : std::max(0, day - 1);
    PanelDailyReward* p = panel(panelDailyRewards, marked);
    eng::ui::RectTransform* marker = panelNextDay.get();
    if (p && marker) {
        eng::Transform* row = p->transform().parent();
        auto* rowRect = row ? row->gameObject().GetComponent<eng::ui::RectTransform>() : nullptr;
        if (rowRect) {
            // Centre on centre: the row and the marker share the content's bottom edge as anchor.
            float centre = rowRect->anchoredPosition().y + rowRect->sizeDelta.y * (0.5f - rowRect->pivot.y);
            // The pivot term turns a centre into an anchored position: for a centre at 100 and a
            // marker 20 high with its pivot at 0, y is 100 - 20 * 0.5 = 90.
            float y = centre - marker->sizeDelta.y * (0.5f - marker->pivot.y);
            marker->SetAnchoredPosition({marker->anchoredPosition().x, y});
        }
    }
    return day;
}

void DailyReward::ClaimReward(int panelId, bool isVIP) {
    if (isVIP) {
        DailyRewarded(panelId, true);
        return;
    }
    // The wait runs from the moment of the claim, not from when the reward fell due. A VIP claim
    // has returned by now and leaves the time alone.
    WriteStoredTime(keys::DailyRewardTime, eng::Clock::UtcNow().AddSeconds(kWaitSeconds));
    DailyRewarded(panelId, false);
    if (panelId == kDaysInWeek - 1) keys::isSevenDaysPassed.Set(true);
    NotifyInGameManager::instance()->ShowNotifyTasks();
}

void DailyReward::ShowAllPanels() {
    for (auto* row : {&panelDailyRewards, &panelDailyRewardsVIP})
        for (auto& p : *row)
            if (p) p->ShowPanel(p->isVIP);
}

void PanelDailyReward::ShowPanel(bool) {
    DailyReward* dr = calendar.get();
    if (!dr) return;
    const std::vector<Reward>& table = isVIP ? dr->rewardsVip : dr->rewards;
    size_t i = size_t(dr->GetDailyRewardInex(panelId));
    if (i < table.size()) reward = table[i];
    bool claimed = dr->IsDailyRewardGet(panelId, isVIP);
    if (imgLock) imgLock->SetActive(!claimed && !isCurrentReward);
    if (panelCheck) panelCheck->SetActive(claimed);
    if (btnClaim) btnClaim->SetActive(!claimed && isCurrentReward);
    view.Show(reward);
}

bool PanelDailyReward::BtnClaimReward() {
    DailyReward* dr = calendar.get();
    if (!dr || TasksManager::instance()->ShownTab() != "reward" || !dr->IsClaimable(panelId, isVIP)) return false;
    dr->ClaimReward(panelId, isVIP);
    dr->RefreshCalendar();
    dr->ShowAllPanels();
    // ShowAllPanels has reloaded `reward`, but a claim does not move the week index, so this still
    // pays the day that was claimed.
    GrantBonus(reward);
    return true;
}

bool PanelDailyReward::BtnClaimRewardVIP() {
    DailyReward* dr = calendar.get();
    if (!isVIP || !dr || TasksManager::instance()->ShownTab() != "reward" || !dr->IsClaimable(panelId, true))
        return false;
    if (Shop::instance()->IsBuyVIP()) return BtnClaimReward();
    // Without VIP the press leads to the VIP offer, which brings the calendar back when it closes.
    TasksManager::instance()->BtnCloseDailyReward();
    PacksManager::instance()->OpenVIPPanel(true, false);
    // True here means the press was handled; nothing has been claimed.
    return true;
}

}  // namespace game
