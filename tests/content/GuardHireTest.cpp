// Guards hired from their spots in the game as built from data/: the price 65 × world × level, the
// maximum by world, the hire button acting only on its shown panel, the gun's levels following the
// guard's (and resetting with it in a new world), and a damaged stored level.

#include <gtest/gtest.h>

#include <string>

#include "base/Guard.h"
#include "content/Game.h"
#include "core/SavedKeys.h"
#include "flow/GameManager.h"
#include "player/WeaponSpec.h"
#include "player/WeaponsAction.h"
#include "support/EngineFixture.h"

using namespace game;

namespace {

// The price and maximum formulas are checked as plain tables with no game running; the fixture's
// tests then install the whole game and press the hire button through its binding name. Start
// writes the world, level and coin keys before installing, so leftovers from an older world must
// be stored before Start is called. Outcomes are read back from the coin key, the guard and the
// gun component above it.
TEST(GuardTables, PriceAndMaximumByWorld) {
    struct Case {
        int world, level;
        float price;
    };
    // The level is the one held before the hire: leaving level 2 in world 2 costs 65 × 2 × 2 =
    // 260.
    const Case prices[] = {{1, 1, 65}, {2, 1, 130}, {2, 2, 260}, {3, 2, 390}, {5, 5, 1625}, {7, 3, 1365}};
    for (const Case& c : prices) EXPECT_FLOAT_EQ(Guard::CostFor(c.world, c.level), c.price) << c.world << "/" << c.level;
    // Worlds 1 to 5 allow world + 1 levels, world 8 stays at 6, and numbers below 1 fall back to
    // 3.
    const int maxima[][2] = {{-1, 3}, {0, 3}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {8, 6}};
    for (auto [world, max] : maxima) EXPECT_EQ(Guard::MaxLevelFor(world), max) << "world " << world;
}

class GuardHire : public testing_support::EngineTest {
protected:
    void Start(int world) {
        keys::CurrentWorld.Set(world);
        keys::CurrentWorldIndex.Set(world);
        keys::CurrentLevel.Set(4);
        keys::CurrentLevelTotal.Set(4);
        keys::CurrentCoin.Set(10000);
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Frames(2);
        eng::Object* map = GameManager::instance()->worldsLvl[size_t(world - 1)].get();
        guard = map->GetComponentsInChildren<Guard>().front();
    }
    int Coins() const { return keys::CurrentCoin.Get(); }
    // True means only that the call went through: a press that hires nothing still returns true,
    // so tests must look at coins and level.
    bool Press() { return engine.bindings().Call("Guard.UpgradeGuard", {"GuardPost_1"}).ok; }
    WeaponSpec* Spec() const { return guard->GetComponentInParent<WeaponSpec>(); }
    Guard* guard = nullptr;
};

TEST_F(GuardHire, WorldOneHiresOnceThenShowsTheMaximumAndHidesItsSpot) {
    Start(1);
    ASSERT_TRUE(Press());
    EXPECT_EQ(Coins(), 10000) << "the button does nothing while its panel is hidden";
    guard->ShowPanel();
    ASSERT_TRUE(Press());
    ASSERT_TRUE(Press());
    EXPECT_EQ(guard->CurrentLevel(), 2);
    EXPECT_EQ(Coins(), 10000 - 65) << "the second press finds the maximum";
    EXPECT_FALSE(guard->PanelShown());
    EXPECT_FALSE(guard->objUpgrade.front()->activeSelf()) << "the spot goes once nothing is left to hire";
    ASSERT_TRUE(Spec());
    EXPECT_EQ(Spec()->CurrentLevelDamage(), 2);
    EXPECT_EQ(Spec()->CurrentLevelFireRate(), 2);
}

TEST_F(GuardHire, WorldTwoStartsAgainAtLevelOneWithTheGunReset) {
    // What world 1 left: the guard's level deleted with the world, its gun's levels still stored.
    keys::WeaponLevelDamage("GuardPost_1").Set(2);
    keys::WeaponLevelFireRate("GuardPost_1").Set(2);
    Start(2);
    EXPECT_EQ(guard->CurrentLevel(), 1);
    ASSERT_TRUE(Spec());
    EXPECT_EQ(Spec()->CurrentLevelDamage(), 1) << "the gun follows the guard, not what an older world left";
    guard->ShowPanel();
    // Two of the four presses hire, for 65 × 2 × 1 = 130 and 65 × 2 × 2 = 260; the others meet
    // world 2's maximum of 3 and take no coins.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Press());
    EXPECT_EQ(guard->CurrentLevel(), 3);
    EXPECT_EQ(Coins(), 10000 - 130 - 260);
    EXPECT_EQ(Spec()->CurrentLevelFireRate(), 3);
}

TEST_F(GuardHire, TooFewCoinsChangeNothing) {
    Start(3);
    // One coin short of the first price in world 3, 65 × 3 × 1 = 195.
    keys::CurrentCoin.Set(194);
    guard->ShowPanel();
    ASSERT_TRUE(Press());
    EXPECT_EQ(guard->CurrentLevel(), 1);
    EXPECT_EQ(Coins(), 194);
    EXPECT_TRUE(guard->PanelShown());
}

TEST_F(GuardHire, ADamagedStoredLevelReadsWithinTheHelmets) {
    keys::CurrentLevelGuard("GuardPost_1").Set(40);
    Start(5);
    EXPECT_EQ(guard->CurrentLevel(), Guard::kHelmetLevels);
    EXPECT_TRUE(guard->AtMax());
    // Stored after the game is up, so the level has to be read from the key and bounded at each
    // call, not kept from the start.
    keys::CurrentLevelGuard("GuardPost_1").Set(-7);
    EXPECT_EQ(guard->CurrentLevel(), 1);
}

}  // namespace
