// The three currencies and the money balance: purchases refused and allowed, the coins counted per
// fight, and what the interface's counters show.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "base/MoneyManager.h"
#include "base/ResourceManager.h"
#include "combat/FightManager.h"
#include "core/SavedKeys.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Services.h"
#include "support/EngineFixture.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

class Currencies : public testing_support::EngineTest {
protected:
    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        eng::Scene::BuildScope build(scene);
        eng::Object& managers = scene.CreateObject("Managers");
        ui = &managers.AddComponent<UiManager>();
        res = &managers.AddComponent<ResourceManager>();
        money = &managers.AddComponent<MoneyManager>();
    }
    // Counts over the whole record of the haptics service, so a test that causes several refusals
    // must compare the count before and after.
    int FailurePulses() const {
        int n = 0;
        // The comparison adds 1 for a failure pulse and 0 for any other kind.
        for (auto& p : eng::Haptics::Service()->record()) n += p.kind == eng::HapticKind::Failure;
        return n;
    }
    UiManager* ui = nullptr;
    ResourceManager* res = nullptr;
    MoneyManager* money = nullptr;
};

// One row per currency, so the same test body can run over all three through its functions.
struct Currency {
    const char* name;
    // A reference to the saved key itself: the tests set and read the balance through it without
    // going through the manager.
    const SavedInt& key;
    std::function<bool(ResourceManager&, int)> buy;
    std::function<void(ResourceManager&, int)> add;
    std::function<const std::string&(UiManager&)> text;
    bool pulsesOnRefusal;
};

// The text lambdas spell out their return type. Without it they would return a copy, and the
// std::function would hand out a reference to a string that is already gone.
const Currency kCurrencies[] = {
    {"coins", keys::CurrentCoin, [](ResourceManager& r, int c) { return r.BuyWithCoin(c); },
     [](ResourceManager& r, int c) { r.AddCoin(c); }, [](UiManager& u) -> const std::string& { return u.txtCoins; },
     true},
    {"gems", keys::CurrentGem, [](ResourceManager& r, int c) { return r.BuyWithGem(c); },
     [](ResourceManager& r, int c) { r.AddGem(c); }, [](UiManager& u) -> const std::string& { return u.txtGem; },
     false},
    {"blue coins", keys::CurrentBlueCoin, [](ResourceManager& r, int c) { return r.BuyWithBlueCoin(c); },
     [](ResourceManager& r, int c) { r.AddBlueCoin(c); },
     [](UiManager& u) -> const std::string& { return u.txtBlueCoin; }, false},
};

TEST_F(Currencies, FreshInstallShowsNothingOfAnyCurrency) {
    Frames(1);
    EXPECT_EQ(ui->txtCoins, "0");
    EXPECT_EQ(ui->txtGem, "0");
    EXPECT_EQ(ui->txtBlueCoin, "0");
    EXPECT_FLOAT_EQ(money->CurrentMoney(), 15000.0f);
}

TEST_F(Currencies, TestingResourcesFillEveryBalanceAtStart) {
    // Must be set before the first frame, since the balances are filled when the manager starts.
    res->isTesting = true;
    Frames(1);
    EXPECT_EQ(res->CurrentCoin(), 99999);
    EXPECT_EQ(res->CurrentGem(), 99999);
    EXPECT_EQ(res->CurrentBlueCoin(), 99999);
    EXPECT_EQ(ui->txtBlueCoin, "99999");
}

TEST_F(Currencies, PurchaseOfExactlyTheBalanceSucceedsAndOneMoreIsRefused) {
    Frames(1);
    for (const Currency& c : kCurrencies) {
        SCOPED_TRACE(c.name);
        // Writing the key directly clears the balance; the add that follows brings the counter on
        // screen up to date, here to 30.
        c.key.Set(0);
        c.add(*res, 30);
        EXPECT_EQ(c.text(*ui), "30");

        // Taken afresh for each currency, because pulses from earlier rows stay in the record.
        int pulses = FailurePulses();
        EXPECT_FALSE(c.buy(*res, 31));
        EXPECT_EQ(c.key.Get(), 30) << "a refused purchase changes nothing";
        EXPECT_EQ(c.text(*ui), "30");
        EXPECT_EQ(FailurePulses() - pulses, c.pulsesOnRefusal ? 1 : 0) << "only coins pulse a failure";

        EXPECT_TRUE(c.buy(*res, 30));
        EXPECT_EQ(c.key.Get(), 0);
        EXPECT_EQ(c.text(*ui), "0");
    }
}

TEST_F(Currencies, EarningPastTheLargestBalanceStaysThereInsteadOfWrapping) {
    Frames(1);
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    struct Step {
        int start, add, expected;
    };
    // The rows approach the limit from both sides: kMax - 5 plus 5 lands on it exactly, plus 6
    // would pass it by one, and kMax plus kMax is the largest sum two such numbers can give.
    const Step steps[] = {
        {100, 23, 123}, {kMax - 5, 5, kMax}, {kMax - 5, 6, kMax}, {kMax, kMax, kMax}, {kMax - 1, 1, kMax}};
    for (const Currency& c : kCurrencies) {
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(s.start) + " + " + std::to_string(s.add));
            c.key.Set(s.start);
            c.add(*res, s.add);
            EXPECT_EQ(c.key.Get(), s.expected);
            EXPECT_EQ(c.text(*ui), std::to_string(s.expected));
        }
        // The last step leaves the balance at kMax, so a purchase of that whole amount must
        // succeed and leave 0.
        EXPECT_TRUE(c.buy(*res, kMax)) << "a full balance still pays";
        EXPECT_EQ(c.key.Get(), 0);
    }
}

TEST_F(Currencies, RefusedCoinPulseRespectsTheVibrationSwitch) {
    Frames(1);
    keys::IsHaptic.Set(false);
    // The balance is 0 on a fresh store, so even a price of 1 is refused.
    EXPECT_FALSE(res->BuyWithCoin(1));
    EXPECT_EQ(FailurePulses(), 0);
}

TEST_F(Currencies, CoinsCountIntoTheFightOnlyBetweenItsStartAndEnd) {
    Frames(1);
    res->AddCoin(5);
    EXPECT_EQ(res->GetCurrentLevelCoins(), 0) << "outside a fight the balance rises, not the fight's total";

    FightManager::FightStart.Raise(true);
    res->AddCoin(7);
    // Adds to the fight's total alone: the total becomes 7 + 3 = 10, while the balance is 5 from
    // before the fight plus 7, which is 12.
    res->AddCurrentLevelCoins(3);
    EXPECT_EQ(res->GetCurrentLevelCoins(), 10);
    EXPECT_EQ(res->CurrentCoin(), 12) << "counting alone does not pay";

    FightManager::FightEnd.Raise(true);
    // After the end of the fight neither call may change the total, though AddCoin still pays into
    // the balance.
    res->AddCoin(100);
    res->AddCurrentLevelCoins(100);
    EXPECT_EQ(res->GetCurrentLevelCoins(), 10) << "the fight's total stays until the next fight";

    // The next start is what sets the total back to 0.
    FightManager::FightStart.Raise(true);
    EXPECT_EQ(res->GetCurrentLevelCoins(), 0);
}

TEST_F(Currencies, DisabledManagerStopsListeningToFights) {
    Frames(1);
    res->SetEnabled(false);
    // The disabled manager must miss this event; had it heard it, the 4 coins below would count
    // into a fight.
    FightManager::FightStart.Raise(true);
    res->AddCoin(4);
    EXPECT_EQ(res->GetCurrentLevelCoins(), 0);
}

TEST_F(Currencies, ClearResourcesEmptiesTheThreeBalances) {
    keys::CurrentCoin.Set(3);
    keys::CurrentGem.Set(4);
    keys::CurrentBlueCoin.Set(5);
    // Called before any frame has run, so clearing must not depend on the manager having started.
    res->ClearResources();
    EXPECT_EQ(res->CurrentCoin() + res->CurrentGem() + res->CurrentBlueCoin(), 0);
}

TEST_F(Currencies, MoneyIsTakenOnlyWhenTheBalanceCoversIt) {
    Frames(1);
    EXPECT_EQ(ui->txtTotMoney, "$15K");
    // The half makes the edge visible: a price of 101 is above 100.5 and refused, while 100 is
    // covered and leaves 0.5. A balance cut to whole numbers would lose that half.
    money->SetCurrentMoney(100.5f);
    EXPECT_FALSE(money->Buy(101));
    EXPECT_FLOAT_EQ(money->CurrentMoney(), 100.5f);
    EXPECT_TRUE(money->Buy(100));
    EXPECT_FLOAT_EQ(money->CurrentMoney(), 0.5f);
    EXPECT_EQ(FailurePulses(), 0) << "money refusals are silent";
    // 0.5 + 1999.5 gives exactly 2000, which the counter shortens to thousands.
    money->AddMoney(1999.5f);
    EXPECT_FLOAT_EQ(money->CurrentMoney(), 2000.0f);
    EXPECT_EQ(ui->txtTotMoney, "$2K");
}

}  // namespace
