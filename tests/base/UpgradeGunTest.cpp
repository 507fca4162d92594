// The upgrade stations: price tables and maxima by world, buying through the shown panel only,
// refusal when short, the advert offer and when it is allowed, the world-1 fire-rate lock, the
// events each track raises, and levels read from a damaged save.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/ResourceManager.h"
#include "base/UpgradeGun.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/ads/Ads.h"
#include "platform/ui/Services.h"
#include "store/StoreSkin.h"
#include "base/UiReward.h"
#include "support/EngineFixture.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

using namespace game;
using Track = UpgradeTrack;
using Station = UpgradeGun::UpgradeTypes;

namespace {

// Covers the upgrade stations in two layers: price and maximum as plain functions of track, level
// and world, then buying through a live panel. ShowPanel picks a station, which decides the tracks
// behind the two buttons: UpgradeDamage presses the left one and UpgradeFireRate the right one,
// whatever track they stand for. World, level, coins and track levels come from saved keys, so
// tests set those keys before showing the panel and then read the coins, the levels and the state
// of the two columns.
TEST(UpgradeTables, PricesByLevelOfTheirOwnTrack) {
    struct Case {
        Track track;
        float level;
        float price;
    };
    // A level missing from its table still gets a price, a fallback belonging to the track: 55 for
    // damage at 0, 2.5 and 26, 65 for fire rate at 11. A price alone therefore does not mean that
    // the level may be sold.
    const Case cases[] = {
        {Track::Damage, 1, 10},      {Track::Damage, 4, 90},      {Track::Damage, 12, 425},
        {Track::Damage, 25, 9977},   {Track::Damage, 26, 55},     {Track::Damage, 0, 55},
        {Track::Damage, 2.5f, 55},   {Track::FireRate, 1, 30},    {Track::FireRate, 2, 70},
        {Track::FireRate, 10, 2500}, {Track::FireRate, 11, 65},   {Track::Health, 1, 85},
        {Track::Health, 6, 925},     {Track::Health, 7, 545},     {Track::Speed, 1, 600},
        {Track::Speed, 6, 5500},     {Track::Speed, 7, 745},      {Track::Doors, 1, 650},
        {Track::Doors, 2, 950},      {Track::Doors, 3, 1350},     {Track::Doors, 9, 745},
        {Track::Traps, 1, 400},      {Track::Traps, 6, 3300},     {Track::Traps, 40, 650},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UpgradeGun::Price(c.track, c.level), c.price) << ToString(c.track) << " level " << c.level;
}

TEST(UpgradeTables, MaximaByWorld) {
    struct Case {
        int world;
        int damage, fireRate, other;
    };
    // Worlds outside 1..5 take the nearest end: -2 and 0 answer as world 1, 9 as world 5. The
    // maximum is the level where selling stops, so a damage maximum of 5 allows four purchases
    // from level 1.
    const Case cases[] = {{-2, 5, 3, 2}, {0, 5, 3, 2}, {1, 5, 3, 2},    {2, 13, 6, 2},
                          {3, 15, 7, 3}, {4, 21, 9, 5}, {5, 25, 10, 6}, {9, 25, 10, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        EXPECT_EQ(UpgradeGun::MaxLevel(Track::Damage, c.world), c.damage);
        EXPECT_EQ(UpgradeGun::MaxLevel(Track::FireRate, c.world), c.fireRate);
        for (Track t : {Track::Health, Track::Speed, Track::Doors, Track::Traps})
            EXPECT_EQ(UpgradeGun::MaxLevel(t, c.world), c.other) << ToString(t);
    }
}

// Puts one UpgradeGun beside the managers it works with, giving it a panel and two advert objects
// whose active flags the tests can read. The reward screen is also handed to StaticObjs.
class UpgradeGunTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        eng::Scene::BuildScope build(scene);
        eng::Object& m = scene.CreateObject("Managers");
        ui = &m.AddComponent<UiManager>();
        m.AddComponent<SoundManager>();
        m.AddComponent<BrioGameEvents>();
        m.AddComponent<Tutorial>();
        m.AddComponent<StoreSkin>();
        so = &m.AddComponent<StaticObjs>();
        res = &m.AddComponent<ResourceManager>();
        m.AddComponentWith<GameManager>([](GameManager&) {});
        so->uiReward = &m.AddComponent<UiReward>();
        up = &m.AddComponentWith<UpgradeGun>([&](UpgradeGun& u) {
            u.panelMain = &scene.CreateObject("PanelUpgrade");
            u.left.adContent = &scene.CreateObject("AdLeft");
            u.right.adContent = &scene.CreateObject("AdRight");
        });
    }
    void Coins(int c) { keys::CurrentCoin.Set(c); }
    // The default level of 5 lies past world 1's early levels, in which no advert is offered;
    // tests about that limit pass their own level.
    void World(int w, int level = 5) {
        keys::CurrentWorld.Set(w);
        keys::CurrentLevel.Set(level);
    }
    // Presses the left (damage) or right button until the level stops rising; the prices paid.
    std::vector<int> BuyAll(bool isLeft) {
        std::vector<int> paid;
        for (int i = 0; i < 40; ++i) {
            const int before = res->CurrentCoin();
            isLeft ? up->UpgradeDamage() : up->UpgradeFireRate();
            // An unchanged coin count means the press was refused, at the maximum or for lack of
            // coins. The 40 tries are more than the 24 purchases that lead from level 1 to the
            // highest damage maximum, 25.
            if (res->CurrentCoin() == before) break;
            paid.push_back(before - res->CurrentCoin());
        }
        return paid;
    }

    UiManager* ui = nullptr;
    StaticObjs* so = nullptr;
    ResourceManager* res = nullptr;
    UpgradeGun* up = nullptr;
};

TEST_F(UpgradeGunTest, AFreshWorldOneSellsEachTrackUpToItsMaximum) {
    World(1);
    Coins(100000);
    Frames(1);
    up->ShowPanel(Station::Guns);
    // Levels 1 to 4 are sold and the fifth is world 1's maximum. The left button has to go first,
    // because in this world the right one stays locked until damage has been bought.
    EXPECT_EQ(BuyAll(true), (std::vector<int>{10, 40, 65, 90}));
    EXPECT_EQ(up->CurrentLevelDamage(), 5);
    EXPECT_EQ(BuyAll(false), (std::vector<int>{30, 70}));
    EXPECT_EQ(up->CurrentLevelFireRate(), 3);
    EXPECT_TRUE(up->leftState.atMax);
    EXPECT_TRUE(up->rightState.atMax);
    up->ShowPanel(Station::Health);
    EXPECT_EQ(BuyAll(true), std::vector<int>{85});
    EXPECT_EQ(BuyAll(false), std::vector<int>{600});
    up->ShowPanel(Station::DoorsAndTraps);
    EXPECT_EQ(BuyAll(true), std::vector<int>{650});
    EXPECT_EQ(BuyAll(false), std::vector<int>{400});
    for (Track t : {Track::Health, Track::Speed, Track::Doors, Track::Traps}) EXPECT_EQ(up->Level(t), 2);

    // The next world opens further levels at the prices of the levels reached.
    World(2);
    up->ShowPanel(Station::Guns);
    EXPECT_FALSE(up->leftState.atMax);
    EXPECT_EQ(up->leftState.level, 5);
    // The levels bought in world 1 carry over: damage stays at 5, now priced at 125, and is no
    // longer at the maximum, since that rose from 5 to 13.
    EXPECT_EQ(up->leftState.price, 125);
    EXPECT_EQ(up->GetMaxLevelDamage(), 13);
}

TEST_F(UpgradeGunTest, ButtonsDoNothingUnlessThePanelIsShown) {
    World(2);
    Coins(1000);
    Frames(1);
    up->UpgradeDamage();
    up->UpgradeFireRate();
    EXPECT_EQ(res->CurrentCoin(), 1000);
    up->ShowPanel(Station::Guns);
    up->HidePanel();
    // No frame has run since HidePanel, so the panel has had no time to shrink away. The press
    // must be refused because of the hiding itself, not because the panel object is inactive.
    up->UpgradeDamage();
    EXPECT_EQ(res->CurrentCoin(), 1000) << "a press after stepping off pays nothing";
    EXPECT_EQ(up->CurrentLevelDamage(), 1);
    Frames(30);
    EXPECT_FALSE(up->panelMain->activeSelf()) << "the panel shrinks away";

    up->ShowPanel(Station::Guns);
    ui->OnOpenStore(false);
    up->UpgradeDamage();
    Frames(2);
    up->UpgradeDamage();
    EXPECT_EQ(res->CurrentCoin(), 1000) << "nor once a store has covered the panel";
}

TEST_F(UpgradeGunTest, InWorldOneTheRightButtonsWaitForTheFirstDamage) {
    World(1);
    Coins(5000);
    Frames(1);
    // At the three stations the right button stands for fire rate, speed and traps. 5000 coins
    // would cover their first prices of 30, 600 and 400, so only the lock can refuse.
    for (Station s : {Station::Guns, Station::Health, Station::DoorsAndTraps}) {
        up->ShowPanel(s);
        up->UpgradeFireRate();
    }
    EXPECT_EQ(res->CurrentCoin(), 5000);
    up->ShowPanel(Station::Guns);
    // One damage purchase lifts the lock at the other stations too: speed is then sold at the
    // Health station without health being bought first.
    up->UpgradeDamage();
    up->ShowPanel(Station::Health);
    up->UpgradeFireRate();
    EXPECT_EQ(up->CurrentLevelSpeed(), 2);
    EXPECT_EQ(res->CurrentCoin(), 5000 - 10 - 600);
}

TEST_F(UpgradeGunTest, AShortPlayerIsRefusedOrOfferedAnAdvertWhereAllowed) {
    struct Case {
        const char* what;
        int world, level, coins;
        // 1 means the left column offers the advert, 2 the right one, and -1 that there is no
        // offer.
        int adContentId;
    };
    // At first levels damage costs 10 and fire rate 30. With 10 coins only the right column is
    // short and gets the offer; with 30 each price is within reach by itself. When both are short,
    // the left goes first.
    const Case cases[] = {
        {"world 1 up to its level 3: just a red price", 1, 3, 0, -1},
        {"world 1 from its level 4, neither column affordable: only the left offers", 1, 4, 0, 1},
        {"world 2, left affordable, right not: the right offers", 2, 1, 10, 2},
        {"world 3, both affordable: no offer", 3, 1, 30, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World(c.world, c.level);
        Coins(c.coins);
        up->ShowPanel(Station::Guns);
        EXPECT_EQ(up->adContentId, c.adContentId);
        EXPECT_EQ(up->left.adContent->activeSelf(), c.adContentId == 1);
        EXPECT_EQ(up->right.adContent->activeSelf(), c.adContentId == 2);
    }
    World(1, 3);
    Coins(5);
    up->ShowPanel(Station::Guns);
    up->UpgradeDamage();
    EXPECT_EQ(up->CurrentLevelDamage(), 1);
    EXPECT_EQ(res->CurrentCoin(), 5);
}

TEST_F(UpgradeGunTest, AnAdvertGrantsTheLevelOnceAndOnlyWhenShown) {
    World(2);
    Coins(0);
    eng::Ads::Service()->settings.fill = eng::AdFill::Never;
    Frames(30);
    up->ShowPanel(Station::Guns);
    // The offer appears even though no advert can be loaded. Without this ASSERT, the press below
    // might only test an ordinary refusal for lack of coins.
    ASSERT_EQ(up->adContentId, 1);
    up->UpgradeDamage();
    EXPECT_EQ(up->CurrentLevelDamage(), 1) << "no advert ready: nothing";
    EXPECT_TRUE(up->PanelShown());

    eng::Ads::Service()->settings.fill = eng::AdFill::Always;
    // Gives the advert service time to get an advert ready after the fill setting changes.
    Seconds(3);
    up->ShowPanel(Station::Guns);
    up->UpgradeDamage();
    up->UpgradeDamage();
    EXPECT_EQ(up->CurrentLevelDamage(), 2) << "the panel closes with the advert, so a second press grants nothing";
    EXPECT_FALSE(up->PanelShown());
    EXPECT_EQ(res->CurrentCoin(), 0);
}

TEST_F(UpgradeGunTest, EachTrackRaisesItsOwnEvent) {
    // Speed is bought twice below, which world 5 allows with its maximum of 6; in world 1 the
    // maximum of 2 would refuse the second press.
    World(5);
    Coins(100000);
    Frames(1);
    int damage = 0, health = 0, speed = 0, doors = 0, traps = 0;
    // The events are static while these handlers hold references to local counters, so they must
    // be removed before the test returns. The closing loop does that, and the EXPECT checks before
    // it do not end the test early.
    auto d = UpgradeGun::OnDamageUpgrade.Add([&] { ++damage; });
    auto h = UpgradeGun::OnHealthUpgrade.Add([&] { ++health; });
    auto s = UpgradeGun::OnSpeedUpgrade.Add([&] { ++speed; });
    auto o = UpgradeGun::OnDoorsUpgrade.Add([&] { ++doors; });
    auto t = UpgradeGun::OnTrapsUpgrade.Add([&] { ++traps; });
    up->ShowPanel(Station::Guns);
    up->UpgradeDamage();
    up->UpgradeFireRate();
    up->ShowPanel(Station::Health);
    up->UpgradeDamage();
    up->UpgradeFireRate();
    up->UpgradeFireRate();
    up->ShowPanel(Station::DoorsAndTraps);
    up->UpgradeDamage();
    up->UpgradeFireRate();
    // Fire rate was bought at the same station, so a count of 1 also shows that it does not raise
    // the damage event.
    EXPECT_EQ(damage, 1);
    EXPECT_EQ(health, 1);
    EXPECT_EQ(speed, 2);
    EXPECT_EQ(doors, 1);
    EXPECT_EQ(traps, 1);
    EXPECT_TRUE(keys::IsTutorial5_UpgradeGun.Get());
    // 600 and 900 are speed at levels 1 and 2. The seven purchases come to 2675, leaving 97325.
    EXPECT_EQ(res->CurrentCoin(), 100000 - 10 - 30 - 85 - 600 - 900 - 650 - 400);
    for (auto id : {d, h, s, o, t}) {
        UpgradeGun::OnDamageUpgrade.Remove(id);
        UpgradeGun::OnHealthUpgrade.Remove(id);
        UpgradeGun::OnSpeedUpgrade.Remove(id);
        UpgradeGun::OnDoorsUpgrade.Remove(id);
        UpgradeGun::OnTrapsUpgrade.Remove(id);
    }
}

TEST_F(UpgradeGunTest, ADamagedSaveSellsNothingItCannotPrice) {
    World(5);
    Coins(100000);
    Frames(1);
    keys::CurrentLevelDamage.Set(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(up->CurrentLevelDamage(), 1) << "not a number reads as the first level";
    keys::CurrentLevelFireRate.Set(-3);
    keys::CurrentLevelHealth.Set(40);
    up->ShowPanel(Station::Guns);
    up->UpgradeFireRate();
    // The bad level is refused but not repaired: it still reads -3. As Price has a fallback for
    // levels off its table, the refusal must come from checking the level.
    EXPECT_EQ(up->CurrentLevelFireRate(), -3) << "a level below the first is sold nothing";
    up->ShowPanel(Station::Health);
    // 40 is above world 5's health maximum of 6, so it counts as at the maximum and is neither
    // sold further nor lowered.
    EXPECT_TRUE(up->leftState.atMax);
    up->UpgradeDamage();
    EXPECT_EQ(up->CurrentLevelHealth(), 40);
    EXPECT_EQ(res->CurrentCoin(), 100000);
}

}  // namespace
