// The daily reward calendar: one claim then 16 hours to the next, the week advancing through the
// reward table, the VIP row, and what damaged saved values read as.

#include "MissionsFixture.h"

using namespace testing_support;

namespace {

// Helpers for the calendar tests. Days and VIP days are numbered from 0 to 6, and a claim helper
// returns whether the press was taken, which is not the same as being paid.
class DailyRewardCalendar : public MissionsTest {
protected:
    void Open() { ASSERT_TRUE(Pressed("TasksManager.BtnShowDailyReward")); }
    void Close() { ASSERT_TRUE(Pressed("TasksManager.BtnCloseDailyReward")); }
    bool ClaimDay(int d) { return Pressed("DailyReward.BtnClaimReward", {std::to_string(d)}); }
    bool ClaimVip(int d) { return Pressed("DailyReward.BtnClaimRewardVIP", {std::to_string(d)}); }
    game::PanelDailyReward& day(int d) { return *calendar().panelDailyRewards[size_t(d)]; }
    game::PanelDailyReward& vip(int d) { return *calendar().panelDailyRewardsVIP[size_t(d)]; }
    // Claims the seven days of a week 16 hours apart, reopening the tab before each; returns the coins paid.
    int ClaimWeek() {
        int before = coins();
        for (int d = 0; d < 7; ++d) {
            // Call is used and its result dropped because on the first round the window may not be
            // open. The tab must be opened anew after the clock moves so that the due day is
            // worked out again.
            Call("TasksManager.BtnCloseTasks");
            // The step comes before the claim, so a caller that wants the first claim at the
            // present time sets the clock back 16 hours first.
            clock.Advance(16 * 3600.0);
            Open();
            EXPECT_TRUE(ClaimDay(d)) << "day " << d;
        }
        return coins() - before;
    }
};

TEST_F(DailyRewardCalendar, TheFirstDayIsClaimableAtOnceOnAFreshStart) {
    Build();
    Open();
    EXPECT_TRUE(day(0).btnClaim->activeSelf());
    EXPECT_FALSE(day(0).imgLock->activeSelf());
    EXPECT_TRUE(day(1).imgLock->activeSelf());
    EXPECT_FALSE(day(1).btnClaim->activeSelf());
    // The VIP row follows the same current day as the normal row, but pays from its own table:
    // 1001 coins against 1 on the first day.
    EXPECT_TRUE(vip(0).isCurrentReward);
    EXPECT_EQ(day(0).view.txtBonus->text(), "X1");
    EXPECT_EQ(vip(0).view.txtBonus->text(), "X1001");
}

TEST_F(DailyRewardCalendar, AClaimAt10OpensTheNextDayAt2NextMorningAndPaysOnce) {
    Build();
    // 10:00 plus 16 hours is 02:00 on the following day, so this start makes the stored time cross
    // midnight.
    clock.Set(*eng::DateTime::Parse("2026-12-24T10:00:00.000000Z"));
    Open();
    int before = coins();
    EXPECT_TRUE(ClaimDay(0));
    EXPECT_EQ(coins(), before + 1);
    EXPECT_TRUE(day(0).panelCheck->activeSelf());
    EXPECT_FALSE(day(0).btnClaim->activeSelf());
    EXPECT_FALSE(ClaimDay(0)) << "a second press pays nothing";
    EXPECT_FALSE(ClaimDay(1)) << "the next day is not due";
    EXPECT_EQ(coins(), before + 1);
    EXPECT_EQ(game::keys::DailyRewardTime.Get(), "2026-12-25T02:00:00.000000Z");
    EXPECT_FALSE(State()["notices"]["dailyRewardTab"]);

    // One second before the due time the claim is still refused, and at exactly 02:00:00 it is
    // taken. Closing and opening the tab makes the panels look at the new time.
    clock.Set(*eng::DateTime::Parse("2026-12-25T01:59:59.000000Z"));
    Close();
    Open();
    EXPECT_FALSE(ClaimDay(1));
    clock.Set(*eng::DateTime::Parse("2026-12-25T02:00:00.000000Z"));
    Close();
    Open();
    EXPECT_TRUE(day(1).btnClaim->activeSelf());
    EXPECT_TRUE(ClaimDay(1));
    // The first day paid 1 coin and the second pays 2, so the balance is 3 above the start.
    EXPECT_EQ(coins(), before + 3);
}

TEST_F(DailyRewardCalendar, ClaimsRefuseOutsideTheTabAndOutOfOrder) {
    Build();
    int before = coins();
    EXPECT_FALSE(ClaimDay(0)) << "the tab is not shown";
    Open();
    EXPECT_FALSE(ClaimDay(3)) << "not the current day";
    // Indexes 7 and -1 lie outside the week and make the call fail, while day 3 is a valid day
    // whose press is merely turned down. None of these attempts uses up the claim of day 0.
    EXPECT_FALSE(Call("DailyReward.BtnClaimReward", {"7"}).ok);
    EXPECT_FALSE(Call("DailyReward.BtnClaimReward", {"-1"}).ok);
    EXPECT_EQ(coins(), before);
    EXPECT_TRUE(ClaimDay(0));
}

TEST_F(DailyRewardCalendar, TheWeekAdvancesThroughTheTableAndWraps) {
    Build();
    clock.Advance(-16 * 3600.0);  // ClaimWeek moves on before each claim
    EXPECT_EQ(ClaimWeek(), 1 + 2 + 3 + 4 + 5 + 6 + 7);
    EXPECT_TRUE(game::keys::isSevenDaysPassed.Get());
    Close();
    // The week does not turn at the seventh claim but when the tab is opened after the next 16
    // hours. The index then moves from 0 to 7 and the seven claimed marks are cleared.
    clock.Advance(16 * 3600.0);
    Open();
    EXPECT_EQ(game::keys::DailyRewardIndex.Get(), 7);
    EXPECT_EQ(State()["dailyReward"]["claimedDays"].size(), 0u);
    EXPECT_EQ(day(0).view.txtBonus->text(), "X101");
    EXPECT_EQ(day(6).view.txtBonus->text(), "X107");
    // The clock already stands at the due time and ClaimWeek adds 16 hours before its first claim,
    // so the step is taken back to keep the claims exactly 16 hours apart.
    clock.Advance(-16 * 3600.0);
    EXPECT_EQ(ClaimWeek(), 101 + 102 + 103 + 104 + 105 + 106 + 107);
    Close();
    clock.Advance(16 * 3600.0);
    Open();
    // The index goes from 7 to 14, which is the size of this table, so it wraps to 0.
    EXPECT_EQ(game::keys::DailyRewardIndex.Get(), 0) << "past the last week the table starts again";
    EXPECT_EQ(day(0).view.txtBonus->text(), "X1");
}

TEST_F(DailyRewardCalendar, AOneWeekTableShowsTheSameSevenRewardsEachWeek) {
    game::MissionTables t = SmallTables();
    // Both rows are cut alike, because the VIP row needs one entry per daily reward. With seven
    // entries the next index, 0 + 7, is already the end, so the turn leads back to 0.
    t.rewards.resize(7);
    t.rewardsVip.resize(7);
    Build(t);
    clock.Advance(-16 * 3600.0);
    EXPECT_EQ(ClaimWeek(), 28);
    Call("TasksManager.BtnCloseTasks");
    clock.Advance(16 * 3600.0);
    Open();
    EXPECT_EQ(game::keys::DailyRewardIndex.Get(), 0);
    for (int d = 0; d < 7; ++d) EXPECT_EQ(calendar().GetDailyRewardInex(d), d);
    EXPECT_EQ(day(6).view.txtBonus->text(), "X7");
    EXPECT_TRUE(ClaimDay(0));
}

TEST_F(DailyRewardCalendar, LastWeeksSeventhDayCannotBeClaimedAgainAfterTheTurn) {
    Build();
    clock.Advance(-16 * 3600.0);
    ClaimWeek();
    // The tab stays open over the 16 hours, then is opened again: the turn of the week.
    clock.Advance(16 * 3600.0);
    Close();
    Open();
    // The week has turned and day 0 is due. If the seventh day had stayed current, it could be
    // paid again and turn the week a second time, moving the index to 14 instead of 7.
    int before = coins();
    EXPECT_FALSE(day(6).isCurrentReward);
    EXPECT_FALSE(day(6).btnClaim->activeSelf());
    EXPECT_FALSE(ClaimDay(6));
    EXPECT_EQ(coins(), before);
    EXPECT_FALSE(game::keys::isSevenDaysPassed.Get());
    EXPECT_TRUE(ClaimDay(0));
    EXPECT_EQ(coins(), before + 101);
    EXPECT_EQ(game::keys::DailyRewardIndex.Get(), 7) << "no week skipped";
}

TEST_F(DailyRewardCalendar, AfterTheSeventhClaimNothingMoreIsDueUntilTheTabTurnsTheWeek) {
    Build();
    clock.Advance(-16 * 3600.0);
    ClaimWeek();
    clock.Advance(16 * 3600.0);
    // The time is up, so the notice shows, yet all seven days are still marked as claimed. The tab
    // has been open since the last claim, so day 0 is refused because the week has not turned.
    EXPECT_TRUE(calendar().CheckIsNotify());
    EXPECT_EQ(State()["dailyReward"]["claimableDays"].size(), 0u) << "the week must turn first";
    EXPECT_FALSE(ClaimDay(0));
}

TEST_F(DailyRewardCalendar, AStoredWeekIndexOutsideTheTableShowsTheFirstWeek) {
    // An index must be a multiple of 7 inside the table. 3 is the middle of a week, -7 and 700 are
    // multiples outside it, and 14 is the first one past the end.
    for (int bad : {-7, 3, 14, 700, 2000000000}) {
        SCOPED_TRACE(bad);
        game::keys::DailyRewardIndex.Set(bad);
        eng::LogCapture log;
        Build();
        Open();
        EXPECT_EQ(day(0).view.txtBonus->text(), "X1");
        EXPECT_EQ(game::keys::DailyRewardIndex.Get(), 0);
        EXPECT_TRUE(log.Contains("is not the first day of a week"));
        scene.Clear();
    }
}

TEST_F(DailyRewardCalendar, GarbageInTheStoredTimeMakesTheRewardDueWithOneLogLine) {
    Build();
    Open();
    ASSERT_TRUE(ClaimDay(0));
    for (const char* bad : {"soon", "", "2026-02-30T00:00:00.000000Z", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        game::keys::DailyRewardTime.Set(bad);
        eng::LogCapture log;
        EXPECT_TRUE(calendar().CheckIsNotify());
        // The repeated check must not log again. An empty text counts as no stored time, so the
        // reward is due without any log line.
        EXPECT_TRUE(calendar().CheckIsNotify());
        EXPECT_EQ(log.Count("is not a time"), std::string(bad).empty() ? 0 : 1);
    }
    Close();
    Open();
    // The clock has not moved since day 0 was claimed, so day 1 opens here purely because the
    // unreadable time was treated as due.
    EXPECT_TRUE(ClaimDay(1));
}

TEST_F(DailyRewardCalendar, TheClockSetBackAWeekWaitsNoLongerThan16Hours) {
    Build();
    Open();
    ASSERT_TRUE(ClaimDay(0));
    clock.Advance(-7 * 86400.0);
    // This check shortens the stored time, which would otherwise lie a week and 16 hours ahead,
    // and must run before the text is read.
    EXPECT_FALSE(calendar().CheckIsNotify());
    EXPECT_EQ(game::keys::DailyRewardTime.Get(), clock.Now().AddHours(16).ToText()) << "clamped and stored";
    clock.Advance(16 * 3600.0);
    Close();
    Open();
    EXPECT_TRUE(ClaimDay(1));
    // Forward again by a week: the next day is due, and one day only.
    clock.Advance(7 * 86400.0);
    Close();
    Open();
    // However long the player stayed away, one day opens: this claim starts a new 16 hour wait
    // counted from now, which is why day 3 is refused.
    EXPECT_TRUE(ClaimDay(2));
    EXPECT_FALSE(ClaimDay(3));
}

TEST_F(DailyRewardCalendar, VipDaysPayVipPlayersOnceAndLeadOthersToTheOffer) {
    Build();
    Open();
    int before = coins();
    EXPECT_TRUE(ClaimVip(0)) << "the press is taken: it opens the offer";
    EXPECT_TRUE(game::PacksManager::instance()->vipPanelShown);
    // For a player without VIP the press closes the tasks window in favour of the offer, so the
    // tab has to be opened again before the next claim.
    EXPECT_EQ(tm().ShownTab(), "none");
    EXPECT_EQ(coins(), before);
    EXPECT_FALSE(calendar().IsDailyRewardGet(0, true));

    game::Shop::instance()->SetIsBuyVIP(true);
    Open();
    EXPECT_FALSE(ClaimVip(1)) << "day 2 is not due";
    EXPECT_TRUE(ClaimVip(0));
    EXPECT_EQ(coins(), before + 1001);
    EXPECT_FALSE(ClaimVip(0));
    EXPECT_TRUE(ClaimDay(0));
    EXPECT_EQ(coins(), before + 1002);
    // A VIP day whose normal day was claimed stays claimable while the next day waits.
    game::keys::IsDailyRewarded(0, true).Set(false);
    Close();
    Open();
    EXPECT_TRUE(vip(0).btnClaim->activeSelf());
    EXPECT_TRUE(ClaimVip(0));
}

TEST_F(DailyRewardCalendar, OpeningTheTabScrollsTowardsTheDueDay) {
    struct Case {
        int claimed;
        float position;
    } cases[] = {{0, 0.0f}, {2, 0.5f}, {4, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claimed);
        Build();
        for (int d = 0; d < c.claimed; ++d) game::keys::IsDailyRewarded(d, false).Set(true);
        // Starting at 0.3, which is none of the expected positions, proves that the scroll moved
        // in every case, also where the target is 0. The 0.7 seconds give it time to arrive.
        tm().scrollDailyReward->SetVerticalNormalizedPosition(0.3f);
        Open();
        Seconds(0.7);
        EXPECT_NEAR(tm().scrollDailyReward->verticalNormalizedPosition(), c.position, 0.01f);
        scene.Clear();
        for (const std::string& k : engine.store().Keys()) engine.store().DeleteKey(k);
    }
}

TEST_F(DailyRewardCalendar, ClaimButtonsArePressedWithTheMouse) {
    Build();
    Open();
    Frames(1);
    int before = coins();
    EXPECT_TRUE(Click(*day(0).btnClaim));
    Frames(1);
    EXPECT_EQ(coins(), before + 1);
    EXPECT_TRUE(calendar().IsDailyRewardGet(0, false));
}

}  // namespace
