// The tutorial in the game scene: its steps in order, the hints a returning player sees, and the
// hero held still only when it can do what the hint asks.

#include <gtest/gtest.h>

#include "content/Game.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "platform/input/Input.h"
#include "player/PlayerMovements.h"
#include "support/EngineFixture.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

// The fixture has no SetUp: a test writes its saved keys first and then calls Start(), so that the
// scene comes up with those keys already in the store.
class TutorialTest : public testing_support::EngineTest {
protected:
    void Start() {
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Seconds(0.5);
    }
    Tutorial& T() { return *Tutorial::instance(); }
    bool Shown(const Tutorial::ObjectRef& o) { return o && o->activeInHierarchy(); }
    bool StartShown() { return UiManager::Shown(UiManager::instance()->btnStartFight); }
    // Holds the stick forward for two frames, then centres it for one, so that the waits that
    // follow run with no input held.
    void Push() {
        auto* input = engine.Find<eng::InputSystem>();
        input->Push(eng::InputEvent::Stick({0, 1}));
        Frames(2);
        input->Push(eng::InputEvent::Stick({0, 0}));
        Frames(1);
    }
};

TEST_F(TutorialTest, FirstStepsInOrderFromTheDragTextToTheStartButton) {
    Start();
    EXPECT_EQ(T().CurrentStep(), "drag");
    EXPECT_TRUE(Shown(T().tutObj_0_text));
    EXPECT_FALSE(StartShown());
    Push();
    EXPECT_TRUE(T().IsTutorialDragTextComplete());
    EXPECT_TRUE(T().IsTutorialFingerComplete());
    EXPECT_FALSE(Shown(T().tutObj_0_text));
    EXPECT_FALSE(StartShown());
    // The drag text goes within the push itself, the start button comes later: still hidden right
    // after the push, it must be there 1.7 s on.
    Seconds(1.7);
    EXPECT_TRUE(StartShown());
    EXPECT_TRUE(Shown(T().tutObj_2_BtnFight));
    EXPECT_EQ(T().CurrentStep(), "fightButton");
    ASSERT_EQ(engine.bindings().Call("UiManager.BtnStartFight").value.value_or(""), "");
    EXPECT_EQ(T().CurrentStep(), "build");
    EXPECT_FALSE(Shown(T().tutObj_2_BtnFight));
}

// With the first flag already saved, the same push has to finish the finger step and bring the
// start button.
TEST_F(TutorialTest, APlayerWhoMovedOnceSeesTheFingerNotTheDragText) {
    engine.store().SetInt(keys::IsTutorialDragTextComplete.key(), 1);
    Start();
    EXPECT_FALSE(Shown(T().tutObj_0_text));
    EXPECT_TRUE(Shown(T().tutObj_1_Finger));
    EXPECT_FALSE(StartShown());
    Push();
    Seconds(1.7);
    EXPECT_FALSE(Shown(T().tutObj_1_Finger));
    EXPECT_TRUE(StartShown());
}

TEST_F(TutorialTest, TheUpgradeSpotHoldsTheHeroOnlyOnceAndOnlyForAnUpgradeItCanBuy) {
    struct Case {
        bool canBuy;
        bool frozen;
    } const cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canBuy ? "affordable" : "too few coins");
        // Set anew for each case, these three flags put the tutorial past the drag text, the
        // finger and the fight button, so that the build step is next.
        engine.store().SetInt(keys::IsTutorialDragTextComplete.key(), 1);
        engine.store().SetInt(keys::IsTutorialFinger.key(), 1);
        engine.store().SetInt(keys::IsTutorialBtnFightComplete.key(), 1);
        Start();
        // Replaces the answer to "can he buy it", so that the case depends on neither prices nor
        // saved coins.
        T().canBuyDamageUpgrade = [&] { return c.canBuy; };
        T().FinishTutorial_3_Build();
        EXPECT_TRUE(Shown(T().tut_4_UpgradeSpot));
        T().FinishTutorial_4_UpgradeSpot();
        Seconds(0.3);
        EXPECT_FALSE(Shown(T().tut_4_UpgradeSpot));
        EXPECT_EQ(T().HeroFrozen(), c.frozen);
        EXPECT_EQ(Shown(T().tutObj_5_UpgradeGun), c.frozen);
        // Called in both cases: a hero who was held must be released, and the start button must
        // show even if he never was.
        T().FinishTutorial_5_UpgradeGun();
        EXPECT_FALSE(T().HeroFrozen());
        EXPECT_TRUE(StartShown());
        // A second visit and a second upgrade do nothing more.
        T().FinishTutorial_4_UpgradeSpot();
        // The same 0.3 s as on the first visit, so that a hold that comes late would still be
        // seen.
        Seconds(0.3);
        EXPECT_FALSE(T().HeroFrozen());
        T().FinishTutorial_6_NewWeapon();
        EXPECT_TRUE(Shown(T().tutObj_7_AnotherBuild));
        EXPECT_EQ(T().CurrentStep(), "");
        scene.Clear();
        // The store outlives the scene: without these deletes the second case would begin with
        // steps 3 to 6 already marked complete.
        engine.store().DeleteKey(keys::IsTutorial3_BuildComplete.key());
        engine.store().DeleteKey(keys::IsTutorial4_UpgradeSpot.key());
        engine.store().DeleteKey(keys::IsTutorial5_UpgradeGun.key());
        engine.store().DeleteKey(keys::IsTutorial6_UnlockNewWeapon.key());
    }
}

}  // namespace
