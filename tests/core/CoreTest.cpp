/*
 * Checks the small helpers the game is built on: singletons, short currency text, delayed actions,
 * random picks, array helpers, pools, saved keys and two interface effects. Tests that need a
 * scene derive from EngineTest, fill its `scene` and move time on with Frames or Seconds; pure
 * functions are called directly. The static count of Init calls is shared between tests, so the
 * Singleton fixture sets it back first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "core/BulletsPool.h"
#include "core/ExtensionMethods.h"
#include "core/MonoSingleton.h"
#include "core/OrvaneMethods.h"
#include "core/PoolManager.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

using namespace game;
using testing_support::EngineTest;

namespace {

struct Counted : MonoSingleton<Counted> {
    static inline int inits = 0;
    int id = 0;
    void Init() override { ++inits; }
};

class Singleton : public EngineTest {
protected:
    void SetUp() override { Counted::inits = 0; }
};

// The scene holds no Counted, so the first call has to make one. The second call must find that
// same object: another copy would show as a second warning and a second Init.
TEST_F(Singleton, AccessorMakesOneTemporaryCopyWithOneWarning) {
    eng::LogCapture cap;
    Counted* a = Counted::instance();
    Counted* b = Counted::instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(Counted::isTemporaryInstance());
    EXPECT_EQ(a->gameObject().name(), "Temp Instance of Counted");
    EXPECT_EQ(cap.Count("No instance of Counted, a temporary one is created."), 1);
    EXPECT_EQ(Counted::inits, 1);
}

// The copy added last wins. Its arrival destroys the older component, and Init is not run again
// for it, so the count stays at 1 over both copies.
TEST_F(Singleton, NewerCopyReplacesOlderAndInitRunsOnce) {
    Counted& first = scene.CreateObject("First").AddComponent<Counted>();
    first.id = 1;
    EXPECT_EQ(Counted::instance(), &first);
    Counted& second = scene.CreateObject("Second").AddComponent<Counted>();
    second.id = 2;
    EXPECT_EQ(Counted::instance(), &second);
    // Looked up by name because `first` refers to a component that is gone by now; the object that
    // held it stays in the scene.
    EXPECT_EQ(scene.Find("First")->GetComponent<Counted>(), nullptr)
        << "the older copy's component is destroyed at once";
    EXPECT_EQ(Counted::inits, 1);
    EXPECT_FALSE(Counted::isTemporaryInstance());
}

TEST_F(Singleton, FindsAnActiveCopyPlacedInTheSceneBeforeAsking) {
    eng::Object* holder;
    {
        eng::Scene::BuildScope build(scene);
        holder = &scene.CreateObject("Managers");
        holder->AddComponent<Counted>();
    }
    EXPECT_EQ(Counted::instance(), holder->GetComponent<Counted>());
    EXPECT_EQ(Counted::inits, 1);
}

TEST_F(Singleton, QuitClearsTheInstance) {
    scene.CreateObject("M").AddComponent<Counted>();
    EXPECT_TRUE(Counted::Exists());
    engine.Quit();
    EXPECT_FALSE(Counted::Exists());
}

struct CurrencyCase {
    float num;
    MidpointRounding mode;
    bool noAfterZero;
    int roundPlace;
    const char* number;
    const char* unit;
};

// The range is picked from the unrounded number: 999.6 is below 1000 and gives "1000" without a
// unit, 99999 gives "100.00" K, and 100000 is divided by a million and gives "0.1" M. A value that
// is short enough is written as it is (1.5), one that needs rounding keeps its places (1.999 gives
// "2.00"). With noAfterZero the scaled value is rounded to a whole, where the mode decides halves:
// 2.5 gives 2 to even and 3 away from zero.
TEST(GetSmallCurrency, FormatsByRange) {
    const auto Away = MidpointRounding::AwayFromZero, Even = MidpointRounding::ToEven;
    const CurrencyCase cases[] = {
        {0, Away, false, 2, "0", ""},
        {999.6f, Away, false, 2, "1000", ""},
        {12.5f, Even, false, 2, "13", ""},  // whole numbers always round halves away from zero
        {-12.5f, Even, false, 2, "-13", ""},
        {1000, Away, false, 2, "1", "K"},
        {1500, Away, false, 2, "1.5", "K"},
        {1234, Away, false, 2, "1.23", "K"},
        {1999, Away, false, 2, "2.00", "K"},
        {99999, Away, false, 2, "100.00", "K"},
        {1500, Away, true, 2, "2", "K"},
        {2500, Even, true, 2, "2", "K"},
        {2500, Away, true, 2, "3", "K"},
        {100000, Away, false, 2, "0.1", "M"},
        {150000, Away, false, 2, "0.15", "M"},
        {1234567, Even, false, 3, "1.235", "M"},
        {1234500, Even, false, 3, "1.234", "M"},  // 1.2345 exactly half: to even
        {1234500, Away, false, 3, "1.235", "M"},
        {5000000, Away, false, 2, "5", "M"},
    };
    for (const auto& c : cases) {
        SmallCurrency s = OrvaneMethods::GetSmallCurrency(c.num, c.mode, c.noAfterZero, c.roundPlace);
        EXPECT_EQ(s.number, c.number) << "num " << c.num;
        EXPECT_EQ(s.unit, c.unit) << "num " << c.num;
    }
}

struct Owner : eng::Component {};

class DelayedActions : public EngineTest {
protected:
    eng::Object& obj = scene.CreateObject("Owner");
    Owner& owner = obj.AddComponent<Owner>();
    int runs = 0;
};

TEST_F(DelayedActions, WaitZeroRunsNextFrameNotAtOnce) {
    ExtensionMethods::Wait(
        owner, [&] { ++runs; }, 0);
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1);
    Frames(5);
    EXPECT_EQ(runs, 1);
}

// With the time scale at 0, 60 frames are one second of real time but none of game time, so just
// the action started with `true` comes due. Once the scale is back, 31 frames give about 0.52 s, a
// little more than the 0.5 s asked for.
TEST_F(DelayedActions, ScaledWaitPausesRealWaitDoesNot) {
    int real = 0;
    ExtensionMethods::Wait(
        owner, [&] { ++runs; }, 0.5f);
    ExtensionMethods::Wait(
        owner, [&] { ++real; }, 0.5f, true);
    engine.time().timeScale = 0;
    Frames(60);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(real, 1);
    engine.time().timeScale = 1;
    Frames(31);
    EXPECT_EQ(runs, 1);
}

// Deactivating the object drops both kinds of pending action, and activating it again does not
// bring them back: 30 frames are 0.5 s, well past the 0.1 s delay.
TEST_F(DelayedActions, StoppedWhenTheOwnerObjectIsDeactivated) {
    ExtensionMethods::Wait(
        owner, [&] { ++runs; }, 0.1f);
    ExtensionMethods::WaitEndFrame(owner, [&] { ++runs; });
    obj.SetActive(false);
    obj.SetActive(true);
    Frames(30);
    EXPECT_EQ(runs, 0);
}

TEST_F(DelayedActions, EndOfFrameActionRunsInTheSameFrame) {
    struct Starter : eng::Component {
        int* runs;
        // -1 means that no Update has run yet, so the action is scheduled once. Then it holds the
        // count read right after scheduling, where 0 proves that the action did not run on the
        // spot.
        int seenInUpdate = -1;
        void Update() override {
            if (seenInUpdate < 0) {
                ExtensionMethods::WaitEndFrame(*this, [this] { ++*runs; });
                seenInUpdate = *runs;
            }
        }
    };
    auto& s = scene.CreateObject("S").AddComponentWith<Starter>([&](Starter& x) { x.runs = &runs; });
    Frames(1);
    EXPECT_EQ(s.seenInUpdate, 0);
    EXPECT_EQ(runs, 1);
}

// With a single child a repeat cannot be avoided, so 0 comes five times and is recorded five
// times. A name without a record gives an empty result and not 0, which is a valid index; after 3
// and 2 are registered, the last one counts.
TEST_F(DelayedActions, RandomChildIndexWithOneChildIsAlwaysZeroAndRecorded) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ExtensionMethods::GetRandomIndexChild(&owner, "decor", 1), 0);
    EXPECT_EQ(ExtensionMethods::RandomChildsIndex().at("decor"), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(ExtensionMethods::GetLastLevelChildIndex(&owner, "map1").has_value());
    ExtensionMethods::RandomChildRegister(&owner, "map1", 3);
    ExtensionMethods::RandomChildRegister(&owner, "map1", 2);
    EXPECT_EQ(ExtensionMethods::GetLastLevelChildIndex(&owner, "map1"), 2);
}

TEST_F(DelayedActions, RandomChildIndexAvoidsUsedOnesWhileItCan) {
    // The seed matters for the last pick: with one index of four still free, eight draws miss it
    // about one time in ten (0.75 to the power of 8 is 0.10).
    eng::Random::InitState(7);
    std::vector<int> got;
    for (int i = 0; i < 4; ++i) got.push_back(ExtensionMethods::GetRandomIndexChild(&owner, "props", 4));
    std::sort(got.begin(), got.end());
    // Eight draws per pick make a repeat among four children very unlikely; the seed fixes it.
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3}));
}

// The helpers give back new vectors, so `v` still holds four elements for the later lines. An
// index past the end, such as 9, removes nothing.
TEST(ArrayHelpers, RemoveAtKeepsOrderAndShufflesArePermutations) {
    std::vector<int> v{1, 2, 3, 4};
    EXPECT_EQ(ExtensionMethods::RemoveAt(v, 0), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ExtensionMethods::RemoveAt(v, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ExtensionMethods::RemoveAt(v, 9), v);
    EXPECT_EQ(ExtensionMethods::AddtoArray(v, 5), (std::vector<int>{1, 2, 3, 4, 5}));
    std::vector<int> big(50);
    std::iota(big.begin(), big.end(), 0);
    auto shuffled = big;
    ExtensionMethods::Random(shuffled);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), big.begin()));
    EXPECT_NE(shuffled, big);
    auto arr = ExtensionMethods::RandomArray(big);
    EXPECT_TRUE(std::is_permutation(arr.begin(), arr.end(), big.begin()));
}

// The ranges of the axes do not overlap (1 to 2, 5 to 6, 9 to 10), so equal axes within 1 to 2
// show that the one draw is taken from the range of x.
TEST(RandomVector, SameAxisUsesOneDraw) {
    eng::Random::InitState(3);
    eng::Vec3 v = ExtensionMethods::Random({}, {1, 5, 9}, {2, 6, 10}, true);
    EXPECT_EQ(v.x, v.y);
    EXPECT_EQ(v.y, v.z);
    EXPECT_GE(v.x, 1);
    EXPECT_LE(v.x, 2);
    eng::Vec3 w = ExtensionMethods::Random({}, {1, 5, 9}, {2, 6, 10}, false);
    EXPECT_GE(w.y, 5);
    EXPECT_LE(w.z, 10);
}

class Pools : public EngineTest {
protected:
    int built = 0;
    BulletsPool& pool = scene.CreateObject("Pool").AddComponentWith<BulletsPool>([this](BulletsPool& p) {
        p.rifleBullet = eng::Prefab{"Bullet", [this](eng::Object&) { ++built; }};
    });
};

// The first argument decides whether the bullet is handed out active, the second whether it is a
// child of the pool. Bullets go back as a, then b, so the next request gives b and the one after
// it a, with no third copy built.
TEST_F(Pools, EmptyPoolMakesCopiesAndReuseIsLastInFirstOut) {
    eng::Object* a = pool.GetBullet(true, true);
    eng::Object* b = pool.GetBullet(true, false);
    EXPECT_NE(a, b);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(a->transform().parent(), &pool.transform());
    EXPECT_EQ(b->transform().parent(), nullptr);
    pool.ReturnToPool(a);
    pool.ReturnToPool(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.GetBullet(false, true), b);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(pool.GetBullet(true, true), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(built, 2);
}

// Both tables are indexed by the zombie kind and may have gaps. A kind without an entry yields
// nullptr, which callers have to expect; a filled template slot yields a pointer to the slot
// itself, not to a copy.
TEST_F(Pools, ZombieKindsWithoutPoolOrTemplateYieldNone) {
    auto& pm = scene.CreateObject("Pools").AddComponent<PoolManager>();
    pm.zombiePools[size_t(ZombieType::Normal)] = &pool;
    EXPECT_EQ(pm.GetZombie(ZombieType::Normal), &pool);
    EXPECT_EQ(pm.GetZombie(ZombieType::Gem), nullptr);
    EXPECT_EQ(pm.GetZombie(ZombieType::Big), nullptr);
    auto& so = scene.CreateObject("Registry").AddComponent<StaticObjs>();
    so.zombies[size_t(ZombieType::Normal)] = eng::Prefab{"Zombie", [](eng::Object&) {}};
    EXPECT_EQ(so.GetCurrentZombie(ZombieType::Normal), &so.zombies[size_t(ZombieType::Normal)]);
    EXPECT_EQ(so.GetCurrentZombie(ZombieType::Gem), nullptr);
    EXPECT_EQ(so.GetCurrentZombie(ZombieType::Boss), nullptr);
}

// The call gives x and z, the template gives y: 4 and -2 with a height of 1.5 make (4, 1.5, -2).
// The last argument picks the large explosion.
TEST_F(Pools, ExplosionCopyKeepsTheTemplateHeight) {
    auto& so = scene.CreateObject("Registry").AddComponent<StaticObjs>();
    so.explosion = eng::Prefab{"Explosion", [](eng::Object&) {}};
    so.explosion.position = {0, 1.5f, 0};
    eng::Object* e = so.InstantiateExplosion(4, -2, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->transform().position(), (eng::Vec3{4, 1.5f, -2}));
    EXPECT_EQ(so.InstantiateExplosion(0, 0, true), nullptr) << "no large explosion template: none";
}

class SavedProgress : public EngineTest {};

TEST_F(SavedProgress, FreshStoreGivesTheDefaults) {
    EXPECT_EQ(keys::CurrentWorld.Get(), 1);
    EXPECT_EQ(keys::CurrentWorldIndex.Get(), 1);
    EXPECT_EQ(keys::CurrentLevel.Get(), 1);
    EXPECT_EQ(keys::CurrentLevelTotal.Get(), 1);
    EXPECT_EQ(keys::CurrentCoin.Get(), 0);
    EXPECT_EQ(keys::CurrentGem.Get(), 0);
    EXPECT_EQ(keys::CurrentBlueCoin.Get(), 0);
    EXPECT_EQ(keys::CurrentSkin.Get(), 12);
    EXPECT_TRUE(keys::IsSound.Get());
    EXPECT_TRUE(keys::IsBGSound.Get());
    EXPECT_TRUE(keys::IsHaptic.Get());
    EXPECT_FLOAT_EQ(keys::CurrentMoney.Get(), 15000);
    EXPECT_FLOAT_EQ(keys::CurrentGunRate.Get(), 0.19f);
    EXPECT_EQ(keys::BuiltCost("Area1").Get(), -1);
    // These are the names used in the save: a prefix plus the name or number, with a flag spelled
    // as True. A changed spelling would lose the progress stored under the old one.
    EXPECT_EQ(keys::WeaponInfoUnlock("Laser", false).key(), "isUnlockWeaponInfoLaser");
    EXPECT_EQ(keys::IsDailyRewarded(3, true).key(), "IsDailyRewarded3True");
}

// Get takes a stored 2 as true, GetStrict does not. Set writes 1 for true, after which both agree,
// so the 2 has to be put in through the store itself.
TEST_F(SavedProgress, FlagsReadNonZeroAsTrueExceptTheStrictReading) {
    engine.store().SetInt("IsSound", 2);
    EXPECT_TRUE(keys::IsSound.Get());
    EXPECT_FALSE(keys::IsSound.GetStrict());
    keys::IsSound.Set(true);
    EXPECT_EQ(engine.store().GetInt("IsSound"), 1);
    EXPECT_TRUE(keys::IsSound.GetStrict());
}

TEST_F(SavedProgress, WritesFlushExceptTheStatisticsCounters) {
    // FlushCount belongs to MemoryStore. The cast is not checked, so the fixture's engine has to
    // run on that store.
    auto& store = static_cast<eng::MemoryStore&>(engine.store());
    int before = store.FlushCount();
    keys::CurrentCoin.Set(10);
    EXPECT_EQ(store.FlushCount(), before + 1);
    keys::totZombieKills.Add(1);
    keys::totDoorRepairs.Set(3);
    EXPECT_EQ(store.FlushCount(), before + 1);
    EXPECT_EQ(keys::totZombieKills.Get(), 1);
}

// DeleteAll removes the listed keys and empties the list, so a later reset does not delete them
// again. Four Adds of three different keys cost one flush, and the coins survive because their key
// was not listed.
TEST_F(SavedProgress, WorldResetDeletesRegisteredKeysWithOneFlush) {
    auto& store = static_cast<eng::MemoryStore&>(engine.store());
    WorldResetKeys reset;
    keys::Built("Area1").Set(true);
    keys::BuiltCost("Area1").Set(40);
    keys::CurrentLevelGuard("GuardSpot").Set(3);
    keys::CurrentCoin.Set(99);
    reset.Add(keys::Built("Area1").key());
    reset.Add(keys::BuiltCost("Area1").key());
    reset.Add(keys::Built("Area1").key());  // listed twice: harmless
    reset.Add(keys::CurrentLevelGuard("GuardSpot").key());
    int before = store.FlushCount();
    reset.DeleteAll();
    EXPECT_EQ(store.FlushCount(), before + 1);
    EXPECT_TRUE(reset.keys().empty());
    // An area of the new map with the same object name starts unbuilt, at its designer cost.
    EXPECT_FALSE(keys::Built("Area1").Get());
    EXPECT_EQ(keys::BuiltCost("Area1").Get(), -1);
    EXPECT_EQ(keys::CurrentLevelGuard("GuardSpot").Get(), 1);
    EXPECT_EQ(keys::CurrentCoin.Get(), 99) << "nothing else is deleted";
}

}  // namespace

namespace {

class PopIn : public EngineTest {};

// The scale at the time of the call is the target, so the plank returns to (2, 1, 0.5) and not to
// 1. Delay and duration make 0.27 s together: 0.05 s is still inside the delay, 0.35 s is past the
// end, when the callback has run once. Without an object no tween is made.
TEST_F(PopIn, ScaleGoesToZeroAndTweensBackThenCallsBack) {
    eng::Object& plank = scene.CreateObject("Plank");
    plank.transform().SetLocalScale({2, 1, 0.5f});
    int done = 0;
    auto tw = ExtensionMethods::TwScaleZeoroToDefault(&plank, 0.17f, 0.1f, eng::tween::Ease::OutBack, [&] { ++done; });
    ASSERT_TRUE(tw.has_value());
    EXPECT_EQ(plank.transform().localScale(), eng::Vec3::Zero());
    Seconds(0.05);
    EXPECT_EQ(plank.transform().localScale(), eng::Vec3::Zero()) << "still in its delay";
    Seconds(0.3);
    eng::Vec3 s = plank.transform().localScale();
    EXPECT_NEAR(s.x, 2, 1e-4);
    EXPECT_NEAR(s.z, 0.5f, 1e-4);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ExtensionMethods::TwScaleZeoroToDefault(nullptr, 1, 0, eng::tween::Ease::Linear).has_value());
}

TEST(UIChangeAlpha, KeepsTheColourChangesTheAlpha) {
    eng::Engine engine;
    eng::Object& o = engine.scene().CreateObject("Img");
    auto& img = o.AddComponent<eng::ui::Image>();
    img.SetColor({0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(ExtensionMethods::UIChangeAlpha(&img, 0.25f), &img);
    EXPECT_EQ(img.color(), (eng::Color{0.2f, 0.4f, 0.6f, 0.25f}));
    EXPECT_EQ(ExtensionMethods::UIChangeAlpha(nullptr, 0.5f), nullptr);
}

}  // namespace
