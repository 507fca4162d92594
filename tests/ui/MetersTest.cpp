// The level bars and the reward meter: the strip's place for a world and level, the next world's
// icon, the in-fight bar's fill when it appears, the needle's multiplier zones, and a meter that
// shows one whole amount and pays exactly that, once, only while shown.

#include <gtest/gtest.h>

#include "content/Game.h"
#include "core/SavedKeys.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"
#include "ui/BonusMeter.h"
#include "ui/LevelBars.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

TEST(LevelStrip, SitsWhereTheWorldAndLevelPutIt) {
    struct Case {
        int world, level;
        float x;
    } const cases[] = {{1, 1, 9}, {1, 9, 9}, {1, 10, 3}, {2, 5, 9}, {2, 6, -55}, {2, 10, -127}, {3, 15, -217},
                       {4, 16, -217}, {5, 30, -217}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LevelBarNormal::StripX(c.world, c.level), c.x) << "world " << c.world << " level " << c.level;
}

TEST(LevelStrip, HasADotPerLevelOfTheMap) {
    struct Case {
        int map, dots;
    } const cases[] = {{1, 10}, {2, 20}, {4, 20}, {5, 30}};
    for (const Case& c : cases) EXPECT_EQ(LevelBarNormal::LevelsOfMap(c.map), c.dots) << c.map;
}

TEST(LevelStrip, NextWorldIconAfterTheFifthIsTheFourthAndInDebugTheSecond) {
    struct Case {
        int index;
        bool debug;
        int icon;
    } const cases[] = {{1, false, 1}, {4, false, 4}, {4, true, 4}, {5, false, 3}, {5, true, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelBarNormal::NextWorldIconIndex(c.index, c.debug), c.icon) << c.index << " " << c.debug;
}

TEST(LevelBarAction, AFinishedFightShowsAnEmptyBar) {
    EXPECT_EQ(LevelBarAction::FillOnShow(1.0f), 0.0f);
    EXPECT_EQ(LevelBarAction::FillOnShow(0.4f), 0.4f);
    EXPECT_EQ(LevelBarAction::FillOnShow(0.0f), 0.0f);
}

TEST(BonusMeterNeedle, ZonesByAngle) {
    struct Case {
        float degrees, bonus;
    } const cases[] = {{88, 2},    {66.5f, 2}, {66, 2.5f},  {27, 2.5f},  {26, 3},    {0, 3},   {-14.9f, 3},
                       {-15, 2.5f}, {-54, 2},   {-79.9f, 2}, {350, 3},    {320, 2.5f}, {300, 2}, {200, 1.5f}};
    // 200 degrees reads as -160: at or below -80 the bonus stays what it was (1.5 here).
    for (const Case& c : cases) EXPECT_FLOAT_EQ(BonusMeter::BonusForAngle(c.degrees, 1.5f), c.bonus) << c.degrees;
}

class MeterTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        engine.store().SetInt("CurrentWorld", 2);
        engine.store().SetInt("CurrentWorldIndex", 2);
        engine.store().SetInt("CurrentLevel", 6);
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Seconds(2.5);  // the rewarded advert the meter pays through has loaded
        meter = UiManager::instance()->panelRewardMeterLevelComplete->GetComponent<BonusMeter>();
        ASSERT_TRUE(meter);
    }
    int Coins() { return keys::CurrentCoin.Get(); }
    BonusMeter* meter = nullptr;
};

TEST_F(MeterTest, AFewCoinsCountAsFiveAndTheTextIsThePayment) {
    meter->ShowMeter(3, false);
    meter->pin->GetComponent<NeedleSwing>()->SetEnabled(false);
    meter->pin->transform().SetLocalEulerAngles({0, 0, 10});
    Frames(1);
    EXPECT_EQ(meter->currentCoins, 5);
    EXPECT_EQ(meter->txtTotCoins->text(), "+15");
    const int before = Coins();
    EXPECT_TRUE(meter->GetBonus());
    Seconds(1.1);  // the advert pays a second after it shows
    EXPECT_EQ(Coins(), before + 15);
    EXPECT_FALSE(meter->GetBonus());
    EXPECT_EQ(Coins(), before + 15);
}

TEST_F(MeterTest, AnOddAmountIsRoundedOnceForTextAndPayment) {
    // 2.5 x 33 = 82.5: the text and the payment agree on one whole amount.
    meter->ShowMeter(33, false);
    meter->pin->GetComponent<NeedleSwing>()->SetEnabled(false);
    meter->pin->transform().SetLocalEulerAngles({0, 0, 40});
    Frames(1);
    const std::string text = meter->txtTotCoins->text();
    const int before = Coins();
    ASSERT_TRUE(meter->GetBonus());
    Seconds(1.1);  // the advert pays a second after it shows
    EXPECT_EQ(text, "+" + std::to_string(Coins() - before));
}

TEST_F(MeterTest, LeftAloneItHidesAfterSevenSecondsAndPaysNothing) {
    meter->ShowMeter(40, false);
    const int before = Coins();
    Seconds(6.9);
    EXPECT_TRUE(meter->Shown());
    Seconds(0.3);
    EXPECT_FALSE(meter->Shown());
    EXPECT_FALSE(meter->GetBonus());
    EXPECT_EQ(Coins(), before);
}

}  // namespace
