// What the base pays out besides areas: rewarded adverts by kind (each showing its own reward, and
// only a shown one), the bonus chest's reward by world (rolled at opening, taken once), and the
// piggy bank's cap and single claim.

#include <gtest/gtest.h>

#include "base/ChestBonusManager.h"
#include "base/PiggyBank.h"
#include "base/ResourceManager.h"
#include "base/UiReward.h"
#include "core/FightControl.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/ads/Ads.h"
#include "platform/log/Log.h"
#include "platform/ui/Services.h"
#include "store/PacksManager.h"
#include "store/StoreSkin.h"
#include "support/EngineFixture.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

class RewardsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        eng::Ads::Service()->settings.autoClose = true;
        eng::Scene::BuildScope build(scene);
        eng::Object& m = scene.CreateObject("Managers");
        m.AddComponent<UiManager>();
        m.AddComponent<SoundManager>();
        m.AddComponent<BrioGameEvents>();
        m.AddComponent<Tutorial>();
        m.AddComponent<StoreSkin>();
        m.AddComponent<PacksManager>();
        so = &m.AddComponent<StaticObjs>();
        res = &m.AddComponent<ResourceManager>();
        m.AddComponentWith<GameManager>([](GameManager&) {});
        reward = &m.AddComponent<UiReward>();
        so->uiReward = reward;
        chest = &m.AddComponentWith<ChestBonusManager>([&](ChestBonusManager& c) {
            c.mainObj = &scene.CreateObject("ChestScreen");
            c.panelGem = &scene.CreateObject("PanelGem", &c.mainObj->transform());
        });
        eng::Object& panel = scene.CreateObject("PanelPiggyBank");
        piggy = &m.AddComponentWith<PiggyBank>([&](PiggyBank& p) { p.panel = &panel; });
        panel.SetActive(false);
    }
    void Loaded() {
        Seconds(1.5);  // the local service's load
        ASSERT_TRUE(reward->IsRewardReady());
    }

    StaticObjs* so = nullptr;
    ResourceManager* res = nullptr;
    UiReward* reward = nullptr;
    ChestBonusManager* chest = nullptr;
    PiggyBank* piggy = nullptr;
};

TEST_F(RewardsTest, EachKindPaysItsOwnCurrencyAboutASecondAfterTheShow) {
    struct Case {
        RewardType type;
        int coins, gems, blue;
    };
    const Case cases[] = {{RewardType::LevelCompleteCoinsBonus, 40, 0, 0},
                          {RewardType::AdGem, 0, 40, 0},
                          {RewardType::BlueCoin, 0, 0, 40},
                          {RewardType::Upgrade, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        Seconds(8);  // the previous advert closed and the next one loaded
        Loaded();
        const int coins = res->CurrentCoin(), gems = res->CurrentGem(), blue = res->CurrentBlueCoin();
        ASSERT_TRUE(reward->ShowReward(c.type, 40));
        Seconds(0.5);
        EXPECT_EQ(res->CurrentCoin() + res->CurrentGem() + res->CurrentBlueCoin(), coins + gems + blue)
            << "nothing before the second";
        Seconds(1.0);
        EXPECT_EQ(res->CurrentCoin() - coins, c.coins);
        EXPECT_EQ(res->CurrentGem() - gems, c.gems);
        EXPECT_EQ(res->CurrentBlueCoin() - blue, c.blue);
    }
}

TEST_F(RewardsTest, AMeterRewardLandingInTheNextFightIsNotCountedAsThatFightsCoins) {
    // The after-fight meter multiplies the coins of the fight just won; its advert pays a second
    // later, when the next fight may already run. Counted there, the next meter would multiply it
    // again, and the coins would grow level over level.
    Loaded();
    FightControl::FightStart.Raise(true);
    res->AddCoin(12);
    ASSERT_TRUE(reward->ShowReward(RewardType::LevelCompleteCoinsBonus, 500));
    Seconds(1.5);
    EXPECT_EQ(res->CurrentCoin(), 512);
    EXPECT_EQ(res->GetCurrentLevelCoins(), 12) << "only the fight's own pickups";
    FightControl::FightEnd.Raise(true);
}

TEST_F(RewardsTest, WithoutAnAdvertNothingIsPaidAndALoadStarts) {
    eng::Ads::Service()->settings.fill = eng::AdFill::Never;
    Seconds(2);
    eng::LogCapture log;
    EXPECT_FALSE(reward->ShowReward(RewardType::AdGem, 10));
    EXPECT_TRUE(log.Contains("Loading the rewarded ad."));
    Seconds(3);
    EXPECT_EQ(res->CurrentGem(), 0);
}

TEST_F(RewardsTest, ASecondShowingWithinTheSecondPaysOnlyWhatItShowed) {
    Loaded();
    ASSERT_TRUE(reward->ShowReward(RewardType::AdGem, 10));
    // The advert is on screen: no other is ready, so the second showing is refused and pays nothing,
    // and the first keeps its own kind and amount.
    EXPECT_FALSE(reward->ShowReward(RewardType::LevelCompleteCoinsBonus, 500));
    Seconds(1.5);
    EXPECT_EQ(res->CurrentGem(), 10);
    EXPECT_EQ(res->CurrentCoin(), 0);
}

TEST_F(RewardsTest, AChestPaysWithinItsRangeForTheWorldOnceItsRewardIsShown) {
    for (int world : {1, 3, 5}) {
        SCOPED_TRACE(world);
        keys::CurrentWorld.Set(world);
        const int coins = res->CurrentCoin(), gems = res->CurrentGem();
        chest->OpenChest(false);
        EXPECT_GE(chest->gems, 15) << "rolled at opening";
        EXPECT_LE(chest->gems, 22);
        EXPECT_GE(chest->coins, 501 * world);
        EXPECT_LE(chest->coins, 576 * world);
        chest->CloseChest();
        EXPECT_EQ(res->CurrentCoin(), coins) << "a close before the reward shows is ignored";
        Seconds(5.5);
        const int rolledCoins = chest->coins, rolledGems = chest->gems;
        chest->CloseChest();
        chest->CloseChest();
        EXPECT_EQ(res->CurrentCoin() - coins, rolledCoins) << "paid once";
        EXPECT_EQ(res->CurrentGem() - gems, rolledGems);
        Seconds(0.5);
    }
}

TEST_F(RewardsTest, ThePiggyBankFillsTo300AndIsClaimedOnce) {
    struct Deposit {
        int gems;
        int total;
    };
    const Deposit deposits[] = {{120, 120}, {-500, 0}, {250, 250}, {80, 300}, {40, 300}};
    for (const Deposit& d : deposits) {
        piggy->SetGems(d.gems);
        EXPECT_EQ(piggy->TotGemsPiggy(), d.total) << d.gems;
    }
    EXPECT_EQ(piggy->GetOldGems(), 300);

    piggy->ClaimGems();
    EXPECT_EQ(res->CurrentGem(), 0) << "not while its panel is hidden";
    piggy->ShowPanel();
    piggy->ClaimGems();
    piggy->ClaimGems();
    Seconds(1.5);
    piggy->ClaimGems();
    EXPECT_EQ(res->CurrentGem(), 300) << "the whole total, once";
    EXPECT_EQ(piggy->TotGemsPiggy(), 0);
}

TEST_F(RewardsTest, APiggyBankBelow300ClaimsNothing) {
    piggy->SetGems(299);
    piggy->ShowPanel();
    piggy->ClaimGems();
    Seconds(1.5);
    EXPECT_EQ(res->CurrentGem(), 0);
    EXPECT_EQ(piggy->TotGemsPiggy(), 299);
}

}  // namespace
