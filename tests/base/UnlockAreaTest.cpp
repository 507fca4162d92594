// Areas paid coin by coin from their spots: the pace by cost, what leaving keeps, what the save holds
// at every frame (coins spent + cost left = the area's cost), one payment per area however often the
// hero steps on, a cost of nothing, and pop-up areas that grant only what was bought.

#include <gtest/gtest.h>

#include <vector>

#include "base/ChestBonusManager.h"
#include "base/ResourceManager.h"
#include "base/UnlockArea.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/ui/Services.h"
#include "store/StoreSkin.h"
#include "base/UiReward.h"
#include "support/EngineFixture.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

// Drives unlock areas the way a hero standing on them would: StartBuilding begins the payment,
// frames carry it on, and CancelBuilding or disabling the area interrupts it. Coins live in the
// ResourceManager, while the cost left and the built flag are saved under the area's object name,
// so areas that must not share progress need different names. Most checks weigh the coins gone
// against the cost left in the save. Pop-up areas take another path, where StartBuilding shows the
// panel and BtnPopUPBuild buys.
class UnlockAreaTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        keys::CurrentLevelTotal.Set(4);  // past the very first level, where nothing is built
        eng::Scene::BuildScope build(scene);
        eng::Object& m = scene.CreateObject("Managers");
        m.AddComponent<UiManager>();
        m.AddComponent<SoundManager>();
        m.AddComponent<BrioGameEvents>();
        m.AddComponent<Tutorial>();
        m.AddComponent<StaticObjs>();
        m.AddComponent<ChestBonusManager>();
        m.AddComponent<StoreSkin>();
        res = &m.AddComponent<ResourceManager>();
        gm = &m.AddComponentWith<GameManager>([](GameManager&) {});
        hero = &scene.CreateObject("Player");
    }

    // An area named `name` costing `cost`, with a shown pop-up panel when it is a pop-up area.
    UnlockArea& Area(const std::string& name, int cost, bool popUp = false) {
        eng::Scene::BuildScope build(scene);
        eng::Object& o = scene.CreateObject(name);
        eng::Object& next = scene.CreateObject(name + "_Next");
        eng::Object& panel = scene.CreateObject(name + "_PopUp");
        return o.AddComponentWith<UnlockArea>([&](UnlockArea& a) {
            a.costBuild = cost;
            a.nextBlocks = {&next};
            a.isPopUpUnlock = popUp;
            if (popUp) a.popUpPanel = &panel;
        });
    }
    int Coins() const { return res->CurrentCoin(); }
    // Reads the saved cost left, not the area's costBuild field, so the tests see what would
    // survive a restart.
    static int Left(const UnlockArea& a) { return keys::BuiltCost(a.gameObject().name()).Get(); }
    static bool Built(const UnlockArea& a) { return keys::Built(a.gameObject().name()).Get() == 1; }

    ResourceManager* res = nullptr;
    GameManager* gm = nullptr;
    eng::Object* hero = nullptr;
};

TEST_F(UnlockAreaTest, PaceFollowsTheCostTheBuildingBeganAt) {
    struct Case {
        int cost;
        int perFrame;
    };
    // The expected pace is the cost divided by 60 in whole numbers, with 1 as the floor: 119 gives
    // 1, 120 gives 2, 600 gives 10. The floor also covers a cost of zero or less.
    const Case cases[] = {{1, 1}, {40, 1}, {60, 1}, {61, 1}, {119, 1}, {120, 2}, {600, 10},
                          {15000000, 250000}, {0, 1}, {-5, 1}};
    for (const Case& c : cases) EXPECT_EQ(UnlockArea::CoinsPerFrame(c.cost), c.perFrame) << "cost " << c.cost;
    EXPECT_FLOAT_EQ(UnlockArea::FillFor(70, 100), 0.3f);
    EXPECT_FLOAT_EQ(UnlockArea::FillFor(0, 0), 1.0f) << "a cost of nothing is a full bar, not a division by zero";
    // More left than the whole cost would come out at 1 - 150/100 = -0.5, so the fill is held at
    // zero.
    EXPECT_FLOAT_EQ(UnlockArea::FillFor(150, 100), 0.0f);
}

TEST_F(UnlockAreaTest, EveryFrameTheSaveHoldsCoinsSpentPlusCostLeftEqualToTheCost) {
    struct Case {
        int cost;
        int framesAtMost;  // frames from the first coin to the build
    };
    // The limits follow from the pace: 600 at 10 coins a frame needs 60 frames and is given 62,
    // and 100 at one a frame is given 102. The limit for 40 is looser.
    const Case cases[] = {{1, 2}, {40, 82}, {100, 102}, {600, 62}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        keys::CurrentCoin.Set(10000);
        UnlockArea& a = Area("Room_" + std::to_string(c.cost), c.cost);
        Frames(1);
        const int before = Coins();
        a.StartBuilding(hero->transform());
        int frames = 0;
        // The cap of 400 frames ends the loop if the area is never built, so the test fails
        // instead of hanging.
        while (!Built(a) && frames < 400) {
            Frames(1);
            ++frames;
            // Coin count and save must move within the same frame: once 10 of 600 coins are gone,
            // the save must say 590. ASSERT stops at the first frame that breaks this.
            ASSERT_EQ(before - Coins() + Left(a), c.cost) << "frame " << frames;
        }
        EXPECT_TRUE(Built(a));
        EXPECT_LE(frames, c.framesAtMost);
        EXPECT_EQ(before - Coins(), c.cost) << "the area cost exactly its cost";
        EXPECT_EQ(Left(a), 0);
        Frames(60);
        EXPECT_EQ(before - Coins(), c.cost) << "nothing is paid once built";
        EXPECT_TRUE(a.NextBlocksShown());
    }
}

TEST_F(UnlockAreaTest, LeavingKeepsWhatWasPaidAndComingBackContinues) {
    keys::CurrentCoin.Set(500);
    UnlockArea& a = Area("Room_1", 100);
    Frames(1);
    a.StartBuilding(hero->transform());
    Frames(30);  // one coin a frame
    a.CancelBuilding();
    const int left = Left(a);
    // If 30 coins are gone, 470 are held and 70 are left to pay: 500 - 470 + 70 = 100. The sum
    // holds whichever frame the first coin leaves on.
    EXPECT_EQ(500 - Coins() + left, 100);
    EXPECT_LT(left, 100);
    Frames(10);
    EXPECT_EQ(Left(a), left) << "nothing is paid off the spot";
    a.StartBuilding(hero->transform());
    Seconds(3);
    EXPECT_TRUE(Built(a));
    EXPECT_EQ(Coins(), 400);
}

TEST_F(UnlockAreaTest, DisablingTheAreaMidPaymentLosesNoCoin) {
    keys::CurrentCoin.Set(500);
    UnlockArea& a = Area("Room_1", 100);
    Frames(1);
    a.StartBuilding(hero->transform());
    Frames(20);
    // CancelBuilding is not called here, so the area has to leave a correct save when it is
    // switched off in the middle of a payment.
    a.gameObject().SetActive(false);  // a world change or an arena, the hero still on the spot
    Frames(5);
    EXPECT_EQ(500 - Coins() + Left(a), 100);
    a.gameObject().SetActive(true);
    EXPECT_EQ(a.costBuild, Left(a)) << "enabled again it continues from what the save holds";
}

TEST_F(UnlockAreaTest, SteppingOnAgainWhilePayingKeepsOnePaymentThatStopsAtTheCost) {
    keys::CurrentCoin.Set(1000);
    UnlockArea& a = Area("Room_1", 40);
    Frames(1);
    // Odd rounds cancel and even ones do not, so some starts arrive while a payment is still
    // running. Six rounds of three frames make 18 coins at one a frame, short of 40, which leaves
    // the area unbuilt for the double start below.
    for (int i = 0; i < 6; ++i) {
        a.StartBuilding(hero->transform());
        Frames(3);
        if (i % 2) a.CancelBuilding();
    }
    a.StartBuilding(hero->transform());
    a.StartBuilding(hero->transform());
    Seconds(4);
    EXPECT_TRUE(Built(a));
    EXPECT_EQ(Coins(), 960) << "40 paid once, never below a cost of zero";
    EXPECT_EQ(Left(a), 0);
    EXPECT_FALSE(a.IsPaying());
}

TEST_F(UnlockAreaTest, ACostOfNothingBuildsAtOnceWithoutTakingACoin) {
    for (int cost : {0, -3}) {
        SCOPED_TRACE(cost);
        keys::CurrentCoin.Set(50);
        // Adding 10 gives the names Free10 and Free7, so the two costs use separate save entries.
        UnlockArea& a = Area("Free" + std::to_string(cost + 10), cost);
        Frames(1);
        a.StartBuilding(hero->transform());
        Frames(1);
        EXPECT_TRUE(Built(a));
        // CoinsPerFrame still answers 1 for a cost of zero or less, so the area must finish before
        // a payment step is taken, or a coin would be lost.
        EXPECT_EQ(Coins(), 50);
        EXPECT_FALSE(a.IsPaying());
    }
}

TEST_F(UnlockAreaTest, NothingIsPaidWithoutCoinsOrInTheVeryFirstLevel) {
    UnlockArea& a = Area("Room_1", 30);
    Frames(1);
    keys::CurrentCoin.Set(0);
    a.StartBuilding(hero->transform());
    Frames(5);
    EXPECT_FALSE(a.IsPaying());
    EXPECT_EQ(Left(a), 30);

    keys::CurrentCoin.Set(100);
    // With 100 coins in hand for a cost of 30, the level is the one reason left to refuse.
    keys::CurrentLevelTotal.Set(1);
    a.StartBuilding(hero->transform());
    Frames(5);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(Left(a), 30);
}

TEST_F(UnlockAreaTest, RunningDryStopsWithTheCostLeftSaved) {
    keys::CurrentCoin.Set(12);
    UnlockArea& a = Area("Room_1", 50);
    Frames(1);
    a.StartBuilding(hero->transform());
    Seconds(2);
    EXPECT_EQ(Coins(), 0);
    // All 12 coins went into the area, 50 - 12 = 38, and the payment ended by itself without a
    // CancelBuilding.
    EXPECT_EQ(Left(a), 38);
    EXPECT_FALSE(a.IsPaying());
    EXPECT_FALSE(Built(a));
}

TEST_F(UnlockAreaTest, APopUpAreaIsBuiltOnlyWhenBoughtFromItsShownPanel) {
    keys::CurrentCoin.Set(100);
    UnlockArea& a = Area("Chest_1", 250, true);
    a.isChest = true;
    Frames(1);
    a.BtnPopUPBuild();
    EXPECT_FALSE(Built(a)) << "not from a hidden panel";
    a.StartBuilding(hero->transform());
    EXPECT_TRUE(a.PopUpShown());
    a.BtnPopUPBuild();
    Seconds(2);
    EXPECT_FALSE(Built(a));
    EXPECT_EQ(Coins(), 100);
    EXPECT_FALSE(ChestBonusManager::instance()->isOpen) << "a refused purchase opens no chest";

    keys::CurrentCoin.Set(300);
    // The refused purchase left the panel shown, so no new StartBuilding is needed. Now 300 coins
    // cover the 250 and leave 50.
    a.BtnPopUPBuild();
    a.BtnPopUPBuild();
    Seconds(2);
    EXPECT_TRUE(Built(a));
    EXPECT_EQ(Coins(), 50) << "bought once";
    EXPECT_TRUE(ChestBonusManager::instance()->isOpen);
}

}  // namespace
