#pragma once
// The daily reward: a seven-day calendar, one reward a claim, the next one 16 hours after it; after
// the seventh claim the next opening starts the next week of the reward table. Each day has a VIP
// reward beside it, which VIP players claim once the day is due or claimed.
//
// The calendar's flags (which day may be claimed now) are worked out afresh from the stored claims
// and the time every time the calendar is set, so nothing of an earlier week or an earlier hour
// carries over.

#include <array>
#include <vector>

#include "core/SavedKeys.h"
#include "missions/RewardView.h"
#include "platform/clock/Clock.h"
#include "platform/scene/Object.h"
#include "platform/ui/Widgets.h"

namespace game {

class PanelDailyReward : public eng::Component {
public:
    // ---- designer ----
    eng::Handle<class DailyReward> calendar;  // the calendar the panel belongs to
    bool isVIP = false;
    int panelId = 0;  // day 0 to 6
    RewardView view;
    eng::Handle<eng::Object> btnClaim, panelCheck, imgLock;

    // ---- run time ----
    Reward reward;
    bool isCurrentReward = false;  // may be claimed now

    // Reloads the reward of the day and shows claimed / claimable / locked; `isVip` is not read.
    void ShowPanel(bool isVip = false);
    // The claim buttons; each pays only for an unclaimed, current, due day. True when it paid.
    bool BtnClaimReward();
    bool BtnClaimRewardVIP();

    void OnEnable() override { ShowPanel(isVIP); }
    std::string_view TypeName() const override { return "PanelDailyReward"; }
};

class DailyReward : public eng::Component {
public:
    static constexpr double kWaitSeconds = 16 * 3600.0;

    // ---- designer ----
    std::vector<eng::Handle<PanelDailyReward>> panelDailyRewards, panelDailyRewardsVIP;  // 7 each
    eng::Handle<eng::ui::RectTransform> panelNextDay;  // the marker beside the current day
    std::vector<Reward> rewards, rewardsVip;           // whole weeks of 7, the same length

    // `DailyRewardIndex`, the first entry of the current week; a stored value that is not the start
    // of a week of the table reads as the first week (and is stored so).
    int RewardIndex() const;
    // The time from which the next reward may be claimed; nothing when none is stored.
    std::optional<eng::DateTime> RewardTime() const;

    // The turn of the week if the seventh day was claimed, then the flags; returns the day to scroll to.
    int SetDailyReward();
    // The flags alone, from the stored claims and the time.
    int RefreshCalendar();
    void ClaimReward(int panelId, bool isVIP);
    // A reward is due: now is at or after `DailyRewardTime`.
    bool CheckIsNotify() const;
    bool IsDailyRewardGet(int panelId, bool isVIP) const { return keys::IsDailyRewarded(panelId, isVIP).Get(); }
    void DailyRewarded(int panelId, bool isVIP) const { keys::IsDailyRewarded(panelId, isVIP).Set(true); }
    void ClearAllPanel(bool isVIP) const;
    int GetDailyRewardInex(int panelId) const;
    // Whether the day may be claimed now, worked out from the store (what the flags show).
    bool IsClaimable(int panelId, bool isVIP) const;
    // The first unclaimed day of the normal row, 7 when all are claimed.
    int CurrentDay() const;
    void ShowAllPanels();

    void Awake() override;
    std::string_view TypeName() const override { return "DailyReward"; }
};

}  // namespace game
