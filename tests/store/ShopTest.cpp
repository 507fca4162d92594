// The shop and the packs: advert counters, gem pack amounts, the one-time packs granted once, the
// daily deals' prices and refusals, the countdown, feedback only on a grant, grants paid even when
// the panel closes first, and buttons that act only on their shown panel.

#include <gtest/gtest.h>

#include <functional>

#include "platform/clock/Clock.h"
#include "store/StoreFixture.h"

using namespace game;
using store_test::StoreTest;

namespace {

// Replaces the advert service with a switch and a counter, so a test decides whether an advert is
// ready and can tell how often one was asked for.
class ShopTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        packs->advertProvider = [this] {
            ++advertsAsked;
            return advertReady;
        };
    }
    void OpenShop() { packs->BtnOpenShop(); }
    bool advertReady = true;
    int advertsAsked = 0;
};

TEST(AdCounter, CountsAdvertsUntilTheOfferIsEarned) {
    bool ready = true;
    auto ask = [&] { return ready; };
    AdItemShop three{3};
    EXPECT_TRUE(three.txtAdShown());
    EXPECT_FALSE(three.AdShow(ask));
    EXPECT_EQ(three.txtAd(), "1 / 3");
    ready = false;
    EXPECT_FALSE(three.AdShow(ask)) << "no advert ready: nothing changes";
    EXPECT_EQ(three.txtAd(), "1 / 3");
    ready = true;
    EXPECT_FALSE(three.AdShow(ask));
    EXPECT_EQ(three.txtAd(), "2 / 3");
    // The third advert completes the offer: the call returns true and the count starts again, so
    // the text goes from 2 / 3 to 0 / 3.
    EXPECT_TRUE(three.AdShow(ask));
    EXPECT_EQ(three.txtAd(), "0 / 3");

    AdItemShop one{1};
    EXPECT_FALSE(one.txtAdShown());
    EXPECT_TRUE(one.AdShow(ask));
    EXPECT_FALSE(AdItemShop{1}.AdShow({})) << "no way to show an advert";
}

TEST_F(ShopTest, EachGemPackPaysItsAmountOncePerEarnedOffer) {
    OpenShop();
    const int expected[] = {100, 600, 1400, 3000, 8000, 20000};
    for (int id = 0; id < Shop::kGemPacks; ++id) {
        SCOPED_TRACE(id);
        AdItemShop& counter = shop->gemPurchaseBtns[size_t(id)];
        SetGems(0);
        shop->successFeedbacks = 0;
        // Presses one time fewer than the offer needs, so with a quantity of 3 two presses pay
        // nothing and the one after the loop pays all.
        for (int a = 1; a < counter.adQuantity; ++a) shop->BtnGemPacks(id);
        EXPECT_EQ(Gems(), 0) << "not earned before the last advert";
        EXPECT_EQ(shop->successFeedbacks, 0);
        shop->BtnGemPacks(id);
        EXPECT_EQ(Gems(), expected[id]);
        EXPECT_EQ(shop->successFeedbacks, 1);
    }
}

TEST_F(ShopTest, FreeGemsComeOnlyWithAReadyAdvert) {
    OpenShop();
    advertReady = false;
    shop->BtnGemPacks(-1);
    // Longer than the 0.2 s within which the gems arrive below, so the zero means a refusal and
    // not a payment still on its way.
    Seconds(0.5);
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(shop->successFeedbacks, 0);
    advertReady = true;
    shop->BtnGemPacks(-1);
    EXPECT_EQ(Gems(), 0);
    packs->BtnCloseShop();  // closing at once: the gems are still paid
    Seconds(0.2);
    EXPECT_EQ(Gems(), 10);
    EXPECT_EQ(shop->successFeedbacks, 1);
    OpenShop();
    // The numbers just outside the valid ones: packs run from 0 to 5 and -1 is the free offer.
    shop->BtnGemPacks(6);
    shop->BtnGemPacks(-2);
    Seconds(0.2);
    EXPECT_EQ(Gems(), 10);
    EXPECT_EQ(shop->successFeedbacks, 1);
}

TEST_F(ShopTest, EveryButtonWaitsForItsPanel) {
    // More gems than the deal costs, so what stops it is the closed panel and not the price.
    SetGems(5000);
    shop->BtnGemPacks(0);
    shop->BtnVIP();
    shop->BtnPremium();
    shop->BtnMonkeyPack();
    shop->BtnWeaponPack();
    shop->BtnCharacterPack();
    shop->BtnDailyDeals(1);
    packs->BtnPremium();  // its pop-up is closed
    packs->BtnVip();
    // Outlasts the second that delayed grants take, so a late one would be seen.
    Seconds(2);
    EXPECT_EQ(advertsAsked, 0);
    EXPECT_EQ(Gems(), 5000);
    EXPECT_FALSE(shop->IsBuyMonkeyPack());
}

// One pack reached by one button. counter yields null for a pack without adverts to count, skins
// and weapons answer true where the pack has none to check, and gems is the balance expected after
// the grant, starting from zero.
struct PackCase {
    const char* name;
    std::function<void(Shop&, PacksManager&)> press;
    std::function<AdItemShop*(Shop&, PacksManager&)> counter;
    std::function<bool(Shop&)> flag;
    std::function<bool(StoreSkin&)> skins;
    std::function<bool()> weapons;
    int gems;
};

class OneTimePacks : public ShopTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(OneTimePacks, AreGrantedOnceAndASecondTakeGrantsNothing) {
    const PackCase& c = GetParam();
    OpenShop();
    // All three panels are opened so that one body serves the shop's buttons and the pop-ups',
    // each of which acts only on its shown panel.
    packs->OpenPremiumPackPanel();
    packs->OpenVIPPanel(false, false);
    AdItemShop* counter = c.counter(*shop, *packs);
    const int adverts = counter ? counter->adQuantity : 1;
    for (int a = 1; a < adverts; ++a) c.press(*shop, *packs);
    EXPECT_FALSE(c.flag(*shop));
    c.press(*shop, *packs);
    Seconds(1.1);
    EXPECT_TRUE(c.flag(*shop));
    EXPECT_TRUE(c.skins(*skins));
    EXPECT_TRUE(c.weapons());
    EXPECT_EQ(Gems(), c.gems);
    EXPECT_EQ(shop->successFeedbacks, 1);
    // Taken after the grant. The adverts + 1 presses that follow would be enough to earn a full
    // offer again, yet must leave it unchanged.
    const int asked = advertsAsked;
    // A second take: no advert asked, nothing granted, no feedback.
    for (int a = 0; a < adverts + 1; ++a) c.press(*shop, *packs);
    if (counter) {
        // Even straight through the grant.
        if (std::string(c.name) == "vip") shop->BuyVip();
        if (std::string(c.name) == "premium") shop->BuyPremium();
    }
    Seconds(1.1);
    EXPECT_EQ(advertsAsked, asked);
    EXPECT_EQ(Gems(), c.gems);
    EXPECT_EQ(shop->successFeedbacks, 1);
}

AdItemShop* NoCounter(Shop&, PacksManager&) { return nullptr; }

// The premium and VIP packs appear twice, once from the shop and once from the pop-up, because
// each place has its own advert counter while both lead to the same grant. Premium also removes
// adverts without making the player VIP.
INSTANTIATE_TEST_SUITE_P(
    Packs, OneTimePacks,
    ::testing::Values(
        PackCase{"vip", [](Shop& s, PacksManager&) { s.BtnVIP(); },
                 [](Shop& s, PacksManager&) { return &s.vipPackBtns; },
                 [](Shop& s) { return s.IsBuyVIP() && s.IsBuyRemoveAds() && s.IsAdsRemove(); },
                 [](StoreSkin& k) { return k.IsUnlocked(0); }, [] { return true; }, 0},
        PackCase{"premium", [](Shop& s, PacksManager&) { s.BtnPremium(); },
                 [](Shop& s, PacksManager&) { return &s.premiumPackBtns; },
                 [](Shop& s) { return s.IsBuyPremiumPack() && s.IsBuyRemoveAds() && !s.IsBuyVIP(); },
                 [](StoreSkin& k) { return k.IsUnlocked(3); }, [] { return Shop::IsWeaponOwned(WeaponType::Laser); },
                 500},
        PackCase{"premiumPopup", [](Shop&, PacksManager& p) { p.BtnPremium(); },
                 [](Shop&, PacksManager& p) { return &p.premiumPackBtns; },
                 [](Shop& s) { return s.IsBuyPremiumPack(); }, [](StoreSkin& k) { return k.IsUnlocked(3); },
                 [] { return Shop::IsWeaponOwned(WeaponType::Laser); }, 500},
        PackCase{"vipPopup", [](Shop&, PacksManager& p) { p.BtnVip(); },
                 [](Shop&, PacksManager& p) { return &p.vipPackBtns; }, [](Shop& s) { return s.IsBuyVIP(); },
                 [](StoreSkin& k) { return k.IsUnlocked(0); }, [] { return true; }, 0},
        PackCase{"monkey", [](Shop& s, PacksManager&) { s.BtnMonkeyPack(); }, NoCounter,
                 [](Shop& s) { return s.IsBuyMonkeyPack(); }, [](StoreSkin& k) { return k.IsUnlocked(8); },
                 [] { return Shop::IsWeaponOwned(WeaponType::Banana); }, 0},
        PackCase{"weapons", [](Shop& s, PacksManager&) { s.BtnWeaponPack(); },
                 [](Shop& s, PacksManager&) { return &s.weaponPackBtns; }, [](Shop& s) { return s.IsBuyWeaponsPack(); },
                 [](StoreSkin&) { return true; },
                 [] {
                     return Shop::IsWeaponOwned(WeaponType::Hammer) && Shop::IsWeaponOwned(WeaponType::LightSaber) &&
                            Shop::IsWeaponOwned(WeaponType::Flame);
                 },
                 0},
        PackCase{"characters", [](Shop& s, PacksManager&) { s.BtnCharacterPack(); },
                 [](Shop& s, PacksManager&) { return &s.characterPackBtns; },
                 [](Shop& s) { return s.IsBuyCharactersPack(); },
                 [](StoreSkin& k) { return k.IsUnlocked(2) && k.IsUnlocked(4) && k.IsUnlocked(5); },
                 [] { return true; }, 0}),
    [](const ::testing::TestParamInfo<PackCase>& i) { return std::string(i.param.name); });

TEST_F(ShopTest, TheMonkeyPackIsPaidAfterItsSecondEvenWithThePanelClosedOrNoAdvert) {
    OpenShop();
    advertReady = false;
    shop->BtnMonkeyPack();
    shop->BtnMonkeyPack();  // a second press while the first is on its way
    packs->BtnCloseShop();
    // The waits add up to 1.1 s around the one-second delay: nothing at 0.9 s, granted after 0.2 s
    // more.
    Seconds(0.9);
    EXPECT_FALSE(shop->IsBuyMonkeyPack());
    Seconds(0.2);
    EXPECT_TRUE(shop->IsBuyMonkeyPack());
    EXPECT_TRUE(skins->IsUnlocked(8));
    // The first press asked for an advert and got none, yet the pack is paid; the second press did
    // not ask.
    EXPECT_EQ(advertsAsked, 1);
    EXPECT_EQ(shop->successFeedbacks, 1);
}

TEST_F(ShopTest, ThePremiumPackHidesTheLaserGunDealAndShowsItsBoughtPanels) {
    OpenShop();
    packs->OpenPremiumPackPanel();
    EXPECT_TRUE(packs->btnPremiumShown);
    for (int a = 0; a < packs->premiumPackBtns.adQuantity; ++a) packs->BtnPremium();
    EXPECT_EQ(Gems(), 500);
    EXPECT_FALSE(shop->dealLaserGunShown);
    // The pack brings the Laser and not the Flame, so just the Laser's deal goes.
    EXPECT_TRUE(shop->dealFlameThrowerShown);
    EXPECT_FALSE(shop->offerShown[Shop::Premium]);
    EXPECT_TRUE(shop->boughtShown[Shop::Premium]);
    EXPECT_TRUE(shop->boughtShown[Shop::RemoveAds]);
    EXPECT_FALSE(packs->btnPremiumShown);
    EXPECT_TRUE(packs->btnPremiumPurchasedShown);
}

// Deal 0 sells the Laser, 1 the coins and 2 the Flame; the other fields set the scene and say
// whether the purchase goes through.
struct DealCase {
    int deal;
    int gems;
    bool owned;  // the deal's weapon is already owned
    bool advert;
    bool granted;
};

class DailyDeals : public ShopTest, public ::testing::WithParamInterface<DealCase> {};

TEST_P(DailyDeals, ChargeTheirPriceOnlyForAGrant) {
    const DealCase& c = GetParam();
    if (c.owned) Shop::GrantWeapon(c.deal == 0 ? WeaponType::Laser : WeaponType::Flame);
    SetGems(c.gems);
    advertReady = c.advert;
    OpenShop();
    shop->BtnDailyDeals(c.deal);
    // Deals 0 and 2 repeat their own button; the coin deal presses 5 instead, so the 6000 coins
    // expected below come from one grant.
    shop->BtnDailyDeals(c.deal == 1 ? 5 : c.deal);  // a second weapon-deal press on its way asks nothing
    Seconds(1.1);
    const int price = Shop::kDealGems[size_t(c.deal)];
    EXPECT_EQ(Gems(), c.granted ? c.gems - price : c.gems);
    EXPECT_EQ(shop->successFeedbacks, c.granted ? 1 : 0);
    if (c.deal == 1) {
        EXPECT_EQ(money->CurrentCoin(), c.granted ? 6000 : 0);
    } else {
        // A weapon owned beforehand stays owned although the deal is refused.
        EXPECT_EQ(Shop::IsWeaponOwned(c.deal == 0 ? WeaponType::Laser : WeaponType::Flame), c.granted || c.owned);
    }
    EXPECT_LE(advertsAsked, 1);
}

// Prices are tried at their edge: 149 and 150 gems for the coins, 399 and 400 for the Laser. The
// owned cases have gems to spare, so ownership alone refuses them, and 150 gems without an advert
// buy nothing.
INSTANTIATE_TEST_SUITE_P(Prices, DailyDeals,
                         ::testing::Values(DealCase{1, 149, false, true, false}, DealCase{1, 150, false, true, true},
                                           DealCase{1, 150, false, false, false}, DealCase{0, 399, false, true, false},
                                           DealCase{0, 400, false, true, true}, DealCase{0, 1000, true, true, false},
                                           DealCase{2, 400, false, true, true}, DealCase{2, 5000, true, true, false}));

TEST_F(ShopTest, TheCountdownRestartsAtSixHoursAndStopsAtZero) {
    // Stands in before the shop opens, because the opening starts the six hours from the current
    // time.
    eng::FakeClock clock(eng::DateTime::FromSeconds(1'800'000'000));
    OpenShop();
    Frames(1);
    EXPECT_EQ(shop->txtDailyTimer, "Ends in 06 : 00 : 00");
    // 56 min 53 s are 3413 s, and 21600 - 3413 = 18187 s, which is 5 x 3600 + 3 x 60 + 7.
    clock.Advance(56 * 60 + 53);  // 5 h 3 min 7 s left
    Frames(1);
    EXPECT_EQ(shop->txtDailyTimer, "Ends in 05 : 03 : 07");
    packs->BtnCloseShop();
    OpenShop();
    Frames(1);
    EXPECT_EQ(shop->txtDailyTimer, "Ends in 06 : 00 : 00") << "each opening restarts it";
    clock.Advance(7 * 3600);
    Frames(1);
    EXPECT_EQ(shop->DealSecondsLeft(), 0.0);
    EXPECT_EQ(shop->txtDailyTimer, "Ends in 00 : 00 : 00");
    EXPECT_EQ(Shop::CountdownText(-5), "Ends in 00 : 00 : 00");
    EXPECT_EQ(Shop::CountdownText(10 * 3600 + 61), "Ends in 10 : 01 : 01");
}

TEST_F(ShopTest, PanelsOpenOnceAndTheVipPopupReturnsToTheSkinStore) {
    OpenShop();
    // Both calls are doubled; the panel does not count its openings, and the repeats leave the
    // light and the store flag as a single pair would.
    OpenShop();
    EXPECT_FALSE(packs->mainLightOn);
    packs->BtnCloseShop();
    packs->BtnCloseShop();
    EXPECT_TRUE(packs->mainLightOn);
    EXPECT_FALSE(ui->storeOpen);

    skins->BtnOpenStore();
    skins->BtnNext();
    ASSERT_TRUE(skins->btnUnlockVIPShown);
    // Opens the VIP pop-up over a hidden skin store and notes where the player came from; closing
    // reads that note, brings the store back and clears it.
    skins->BtnBuySkinVIP();
    EXPECT_TRUE(packs->vipPanelShown);
    EXPECT_TRUE(packs->isFromSkinStore);
    EXPECT_FALSE(skins->storeShown);
    packs->CloseVIPPanel();
    EXPECT_FALSE(packs->vipPanelShown);
    EXPECT_TRUE(skins->storeShown) << "closing the pop-up returns to the skin store";
    EXPECT_FALSE(packs->isFromSkinStore);
}

}  // namespace
