// The tasks screen through the pointer, as the window delivers a touch or a mouse press: the tasks
// button, the tabs, a claim and the close button; a drag over the calendar scrolls it and claims
// nothing.

#include "MissionsFixture.h"
#include "combat/FightManager.h"
#include "platform/input/Input.h"

using namespace testing_support;

namespace {

// Gestures here are queued on the input system and judged after a frame has run, so they pass
// through the same hit testing as a real press instead of calling a handler directly.
class TasksScreenTouch : public MissionsTest {
protected:
    eng::Vec2 Centre(eng::Object& o) {
        return eng::ui::UiSystem::Of(engine)->ScreenCenterOf(*o.GetComponent<eng::ui::RectTransform>());
    }
    // The first frame lets the layout catch up with the previous step before the centre is read.
    // Down and Up then go in at one point, so the pair counts as a tap and not as a drag.
    void Tap(eng::Object& o) {
        Frames(1);
        eng::Vec2 p = Centre(o);
        auto* in = engine.Find<eng::InputSystem>();
        in->Push(eng::InputEvent::Down(p));
        in->Push(eng::InputEvent::Up(p));
        Frames(1);
    }
    eng::Object& Find(const char* name) {
        eng::Object* o = scene.Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
};

TEST_F(TasksScreenTouch, TheTabsAClaimAndCloseAnswerTaps) {
    Build();
    Tap(*tm().btnTasks);
    EXPECT_EQ(tm().ShownTab(), "missions");
    Tap(Find("TabDailyReward"));
    EXPECT_EQ(tm().ShownTab(), "reward");
    int before = coins();
    Tap(*calendar().panelDailyRewards[0]->btnClaim);
    // Day 0 of week 0 pays 100 * 0 + 0 + 1 = 1 coin in SmallTables.
    EXPECT_EQ(coins(), before + 1);
    Tap(*calendar().panelDailyRewards[0]->btnClaim);  // now hidden: the tap lands on the day's panel
    EXPECT_EQ(coins(), before + 1);
    Tap(Find("TabAchievements"));
    EXPECT_EQ(tm().ShownTab(), "achievements");
    Tap(Find("BtnClose"));
    EXPECT_EQ(tm().ShownTab(), "none");
    EXPECT_TRUE(tm().btnTasks->activeSelf());
}

TEST_F(TasksScreenTouch, ADragOverTheCalendarScrollsItAndClaimsNothing) {
    Build();
    ASSERT_TRUE(Pressed("TasksManager.BtnShowDailyReward"));
    Seconds(0.7);
    auto& scroll = *tm().scrollDailyReward;
    float start = scroll.verticalNormalizedPosition();
    Frames(1);
    // The drag starts on the claim button itself, so a press wrongly taken as a click would pay
    // out and show up in the coins.
    eng::Vec2 p = Centre(*calendar().panelDailyRewards[0]->btnClaim);
    auto* in = engine.Find<eng::InputSystem>();
    in->Push(eng::InputEvent::Down(p));
    in->Push(eng::InputEvent::Move(p - eng::Vec2{0, 120}));
    in->Push(eng::InputEvent::Up(p - eng::Vec2{0, 120}));
    int before = coins();
    Frames(2);
    EXPECT_EQ(coins(), before);
    EXPECT_FALSE(calendar().IsDailyRewardGet(0, false));
    EXPECT_NE(scroll.verticalNormalizedPosition(), start);
}

TEST_F(TasksScreenTouch, TheTasksButtonHidesDuringAFight) {
    Build();
    game::FightManager::FightStart.Raise(false);
    EXPECT_FALSE(tm().btnTasks->activeSelf());
    // Pressed also expects the call itself to succeed, so this false means that the binding exists
    // and refused the press.
    EXPECT_FALSE(Pressed("TasksManager.BtnShowDailyMissions")) << "its button cannot be seen";
    game::FightManager::FightEnd.Raise(false);
    EXPECT_TRUE(tm().btnTasks->activeSelf());
    EXPECT_TRUE(Pressed("TasksManager.BtnShowDailyMissions"));
}

}  // namespace
