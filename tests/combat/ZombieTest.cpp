// Zombies: damage by weapon and shooter, kinds, boss health by world, drops (of the last zombie
// too), death with ragdoll or the Red kind's blast, removal, freeze, store pause, the fallen hero,
// the endless mode's movement and placement, and the gate blows of the attack clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CombatScene.h"
#include "combat/DissolveMatt.h"
#include "base/Pickup.h"
#include "base/ResourceManager.h"
#include "content/GameData.h"
#include "core/ZombieKinds.h"
#include "core/SavedKeys.h"
#include "platform/anim/BakedAnimator.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"
#include "player/PlayerCollision.h"
#include "store/Shop.h"

namespace {

using combat_test::CombatTest;
using game::BulletProvider;
using game::WeaponType;
using game::Zombie;
using game::ZombieType;

// The ranges show how each damage grows. A hero bullet gains 5 per level and the fraction is cut:
// level 1.5 adds 2.5 to 35..44 and gives 37..46. The sword has no spread and gains 7 per level, so
// level 5 gives 125 + 28 = 153. Guards and the partner gain 1 per level.
TEST(ZombieDamage, EachHitFollowsTheWeaponTheShooterAndTheUpgrades) {
    struct Case {
        const char* what;
        BulletProvider by;
        WeaponType weapon;
        bool sword;
        float L;
        bool endless;
        int endlessDamage;
        int min, max;
    };
    // In the endless rows the power replaces the level for the hero: power 1 gives 45..64 and each
    // further point adds 5, even with a sword in hand. The guard follows the same row, 50..69 at
    // power 2, while the partner keeps to its level: 7..16 plus 2 at level 3. The Red blast has
    // the rocket's range although it comes from Traps at another level.
    const Case cases[] = {
        {"hero bullet, level 1", BulletProvider::Player, WeaponType::Rifle, false, 1, false, 1, 35, 44},
        {"hero bullet, level 5", BulletProvider::Player, WeaponType::Uzi, false, 5, false, 1, 55, 64},
        {"hero bullet, level 1.5", BulletProvider::Player, WeaponType::Pistol, false, 1.5f, false, 1, 37, 46},
        {"sword, level 1", BulletProvider::Player, WeaponType::Katana, true, 1, false, 1, 125, 125},
        {"sword, level 5", BulletProvider::Player, WeaponType::LightSaber, true, 5, false, 1, 153, 153},
        {"rocket", BulletProvider::Player, WeaponType::RocketLauncher, false, 9, false, 1, 11, 36},
        {"flame", BulletProvider::Player, WeaponType::Flame, false, 9, false, 1, 11, 16},
        {"laser", BulletProvider::Player, WeaponType::Laser, false, 9, false, 1, 7, 10},
        {"spike trap", BulletProvider::Traps, WeaponType::Rifle, false, 1, false, 1, 35, 44},
        {"Red blast", BulletProvider::Traps, WeaponType::RocketLauncher, false, 4, false, 1, 11, 36},
        {"drone", BulletProvider::Drone, WeaponType::DroneWeapons, false, 6, false, 1, 3, 8},
        {"guard, level 1", BulletProvider::Guard, WeaponType::Rifle, false, 1, false, 1, 1, 6},
        {"guard, level 3", BulletProvider::Guard, WeaponType::Rifle, false, 3, false, 1, 3, 8},
        {"partner, level 1", BulletProvider::Ai, WeaponType::Rifle, false, 1, false, 1, 7, 16},
        {"partner, level 4", BulletProvider::Ai, WeaponType::Rifle, false, 4, false, 1, 10, 19},
        {"endless drone, power 5", BulletProvider::Drone, WeaponType::DroneWeapons, false, 3, true, 5, 7, 16},
        {"endless hero, power 1", BulletProvider::Player, WeaponType::Rifle, false, 5, true, 1, 45, 64},
        {"endless hero, power 3", BulletProvider::Player, WeaponType::Katana, true, 5, true, 3, 55, 74},
        {"endless guard, power 2", BulletProvider::Guard, WeaponType::Rifle, false, 1, true, 2, 50, 69},
        {"endless partner, level 3", BulletProvider::Ai, WeaponType::Rifle, false, 3, true, 4, 9, 18},
    };
    // The fixed seed makes every run draw the same numbers, so the exact ends checked below can't
    // fail by chance on one run and pass on the next.
    eng::Rng rng(2024);
    for (const Case& c : cases) {
        // Both start outside any damage in the table, so the first draw sets them both.
        int lo = 1 << 30, hi = -(1 << 30);
        // The widest range holds 26 values, so 3000 draws are plenty to meet both of its ends.
        // Fewer could miss an end and fail the exact comparison.
        for (int i = 0; i < 3000; ++i) {
            int d = Zombie::Damage(c.by, c.weapon, c.sword, c.L, c.endless, c.endlessDamage, rng);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        EXPECT_EQ(lo, c.min) << c.what;
        EXPECT_EQ(hi, c.max) << c.what;
    }
}

// Health is the table's health per world times the world, with the world held between 1 and the
// last growing one. The expected values are built from the table, so new balance numbers don't
// break the test.
TEST(ZombieKinds, TheBossHealthFollowsTheWorldUpToTheTablesLastWorld) {
    const game::ZombieKind& boss = content::InstallShippedZombieKinds()[game::ZombieType::Boss];
    const int per = boss.healthPerWorld, last = boss.healthWorlds;
    ASSERT_GT(per, 0);
    ASSERT_GE(last, 1);
    // World 0 counts as world 1, and both last + 1 and 99 stay at the health of the last world.
    const std::pair<int, int> cases[] = {{0, per}, {1, per}, {last, per * last}, {last + 1, per * last}, {99, per * last}};
    for (auto [world, health] : cases) EXPECT_EQ(Zombie::BossHealth(world), health) << "world " << world;
}

// One level with a single Normal zombie and one door is enough here: the tests let out the zombies
// they need with Spawn and drive the fight's state by hand.
class ZombieTest : public CombatTest {
protected:
    void SetUp() override {
        Build({.levels = {Normals(1)}, .doors = 1});
        Frames(2);
    }
    game::ResourceManager& Money() { return *game::ResourceManager::instance(); }
};

// The scale is drawn from a range for each zombie, while the animation speed is fixed per kind.
// Hence the scale is checked against bounds and the speed for equality.
TEST_F(ZombieTest, EachKindTakesItsScaleAnimationSpeedAndTheBossItsHealth) {
    struct Case {
        ZombieType type;
        float anim;
        float scaleMin, scaleMax;
    };
    const Case cases[] = {{ZombieType::Normal, 0.85f, 0.75f, 0.95f},     {ZombieType::Big, 0.75f, 1.375f, 1.41f},
                          {ZombieType::Boss, 0.45f, 2.45f, 2.5f},        {ZombieType::YellowCoin, 0.75f, 1.0f, 1.15f},
                          {ZombieType::LightGreen, 0.85f, 0.75f, 0.95f}, {ZombieType::Red, 0.85f, 1.25f, 1.3f},
                          {ZombieType::Pink, 0.85f, 1.25f, 1.3f}};
    for (const Case& c : cases) {
        // Several spawns of each kind, since a single draw could land inside the bounds by luck.
        for (int i = 0; i < 6; ++i) {
            Zombie& z = Spawn(c.type);
            float s = z.transform().localScale().x;
            EXPECT_GE(s, c.scaleMin) << ToString(c.type);
            EXPECT_LE(s, c.scaleMax) << ToString(c.type);
            EXPECT_FLOAT_EQ(z.anim->speed, c.anim) << ToString(c.type);
            EXPECT_FLOAT_EQ(z.animDefaultSpeed, c.anim) << ToString(c.type);
            // rfind with position 0 can only match at the very start, so this asks whether the
            // name begins with "Zombie" and lets any suffix follow.
            EXPECT_EQ(z.gameObject().name().rfind("Zombie", 0), 0u);
            EXPECT_TRUE(z.gameObject().CompareTag("Zombie"));
            EXPECT_EQ(z.gameObject().layer(), 6);
        }
    }
    // The boss's health per world and its last growing world come from the shipped table.
    const game::ZombieKind& table = content::InstallShippedZombieKinds()[ZombieType::Boss];
    const int per = table.healthPerWorld, last = table.healthWorlds;
    // The world must be set before the spawn, because the boss has its health as soon as it is let
    // out. The second pair expects growth from world 1 to 2, so it needs a table whose last
    // growing world is at least 2. The first pair names its type so that the others can be plain
    // braces.
    for (auto [world, health] : {std::pair{1, per}, {2, 2 * per}, {last, last * per}, {last + 1, last * per}}) {
        game::keys::CurrentWorld.Set(world);
        Zombie& boss = Spawn(ZombieType::Boss);
        EXPECT_EQ(boss.Health()->maxHealth, health) << "world " << world;
        EXPECT_EQ(boss.Health()->GetCurrentHealth(), health) << "world " << world;
    }
}

// World 1 leaves the table's speed as it is. From world 2 on, a random 1.0 to 1.27 times the world
// is added, with the world capped at 11: world 2 adds 2 to 2.54, and world 15 adds 11 to 13.97,
// just as world 11 does.
TEST_F(ZombieTest, LaterWorldsAndBonusWavesMakeZombiesFaster) {
    float base = content::InstallShippedZombieKinds()[ZombieType::Normal].speed;
    game::keys::CurrentWorld.Set(1);
    EXPECT_FLOAT_EQ(Spawn(ZombieType::Normal).defaultSpeed, base);
    for (int world : {2, 3, 11, 15}) {
        game::keys::CurrentWorld.Set(world);
        float k = float(std::min(world, 11));
        for (int i = 0; i < 10; ++i) {
            Zombie& z = Spawn(ZombieType::Normal);
            EXPECT_GE(z.defaultSpeed, base + 1.0f * k - 1e-4f) << "world " << world;
            EXPECT_LE(z.defaultSpeed, base + 1.27f * k + 1e-4f) << "world " << world;
            // The frozen speed is derived from the zombie's own drawn speed, not from the table's.
            EXPECT_FLOAT_EQ(z.freezeSpeed, z.defaultSpeed / 3);
        }
    }
    // Back to world 1, which adds nothing, so the whole gain measured here comes from the bonus
    // wave.
    game::keys::CurrentWorld.Set(1);
    fight->isBonusLevel = true;
    fight->bonusLevelWaveNo = 5;
    EXPECT_FLOAT_EQ(Spawn(ZombieType::Normal).defaultSpeed, base + 1.0f);
}

// As the last of its wave, a Normal, Big or LightGreen zombie gives 3 to 4 gems in place of its
// coins, and 6 to 8 with VIP. YellowCoin keeps its coins even when last. A last Boss with VIP
// gives twice its usual 19 to 20 gems, so 38 to 40.
TEST_F(ZombieTest, DropsFollowTheKindAndTheLastZombieOfTheWave) {
    struct Case {
        ZombieType type;
        bool last;
        bool vip;
        int coinsMin, coinsMax, gemsMin, gemsMax;
    };
    const Case cases[] = {
        {ZombieType::Normal, false, false, 1, 1, 0, 0},   {ZombieType::Normal, true, false, 0, 0, 3, 4},
        {ZombieType::Normal, true, true, 0, 0, 6, 8},     {ZombieType::Big, false, false, 9, 10, 0, 0},
        {ZombieType::Big, true, false, 0, 0, 3, 4},       {ZombieType::LightGreen, false, false, 5, 6, 0, 0},
        {ZombieType::LightGreen, true, true, 0, 0, 6, 8}, {ZombieType::Boss, false, false, 0, 0, 19, 20},
        {ZombieType::Boss, true, true, 0, 0, 38, 40},     {ZombieType::YellowCoin, true, false, 19, 20, 0, 0},
        {ZombieType::Red, false, true, 19, 20, 0, 0},     {ZombieType::Pink, false, false, 0, 0, 19, 20},
    };
    for (const Case& c : cases) {
        // The purse is emptied for each case, so the amounts read below belong to this one kill.
        game::Shop::instance()->SetIsBuyVIP(c.vip);
        Money().SetCurrentCoin(0);
        Money().SetCurrentGem(0);
        fight->isFight = true;
        Zombie& z = Spawn(c.type);
        std::vector<Zombie*> others;
        // Two more zombies keep the wave alive, so the one killed is not its last. They stand 30
        // units off, away from the kill.
        if (!c.last) others = {&Spawn(ZombieType::Normal, {30, 0, 0}), &Spawn(ZombieType::Normal, {30, 0, 5})};
        z.Dead(BulletProvider::Player, WeaponType::Rifle, false);
        // Drops count only once they have reached the hero, so the money is read after their
        // flight.
        Seconds(2.5);
        int coins = Money().CurrentCoin(), gems = Money().CurrentGem();
        EXPECT_GE(coins, c.coinsMin) << ToString(c.type) << (c.last ? " last" : "") << (c.vip ? " vip" : "");
        EXPECT_LE(coins, c.coinsMax) << ToString(c.type) << (c.last ? " last" : "") << (c.vip ? " vip" : "");
        EXPECT_GE(gems, c.gemsMin) << ToString(c.type) << (c.last ? " last" : "") << (c.vip ? " vip" : "");
        EXPECT_LE(gems, c.gemsMax) << ToString(c.type) << (c.last ? " last" : "") << (c.vip ? " vip" : "");
        // The helpers of this case must go, or a following case marked as last would still have
        // company in its wave.
        fight->ClearZombieCurrentArray(true);
        Frames(1);
    }
}

// A single copy serves all six kills: it is out of the pool while its coin lies on the ground and
// back in once collected. Each kill waits for the one before to be collected, otherwise a second
// copy would be needed.
TEST_F(ZombieTest, ANormalZombiesCoinCopyIsTakenFromTheCoinPoolAndGoesBackToIt) {
    Money().SetCurrentCoin(0);
    fight->isFight = true;
    // With these two alive no kill is the wave's last, which would pay gems instead of a coin.
    std::vector<Zombie*> others = {&Spawn(ZombieType::Normal, {30, 0, 0}), &Spawn(ZombieType::Normal, {30, 0, 5})};
    const eng::Vec3 at{2, 0, 3};
    for (int i = 0; i < 6; ++i) {
        Spawn(ZombieType::Normal, at).Dead(BulletProvider::Player, WeaponType::Rifle, false);
        Frames(1);
        // The copy stands where the zombie fell until it jumps to the hero.
        EXPECT_EQ(pools->coinCoin->PooledCount(), 0u) << "kill " << i;
        Seconds(2.5);
        EXPECT_EQ(Money().CurrentCoin(), i + 1);
        EXPECT_EQ(pools->coinCoin->PooledCount(), 1u) << "kill " << i;
    }
    // Six kills and still one copy made, so each later kill reused the first.
    EXPECT_EQ(pools->coinCoin->CreatedCount(), 1u);
}

// The pickups jump out and fly across the map to the hero: steps until the last is collected.
void CollectPickups(eng::Engine& engine, eng::Scene& scene) {
    // Half a second passes before the first look, so that an empty search means the pickups were
    // collected and not that they have yet to appear.
    engine.StepSeconds(0.5);
    // The wait is capped at 600 frames: a pickup that never arrives then shows up as a wrong
    // amount in the test instead of hanging it.
    for (int f = 0; f < 60 * 10 && !scene.FindObjectsOfType<game::CoinBonus>().empty(); ++f) engine.StepFrames(1);
}

// A Big zombie drops its usual 9 to 10 pieces, but all of one sort picked at random, and no
// ordinary coins.
TEST_F(ZombieTest, InTheEndlessModeDropsAreAllBlueCoinsOrAllGems) {
    // The lambda hides the function of the same name, so the call inside needs the leading :: to
    // reach the function instead of naming the lambda itself.
    auto CollectPickups = [this] { ::CollectPickups(engine, scene); };
    gm->isEndless = true;
    fight->isEndless = true;
    // Being a set of bool, it reaches size 2 only when both a gem drop and a blue coin drop were
    // seen. Sixty kills leave room for both.
    std::set<bool> sawGems;
    for (int i = 0; i < 60; ++i) {
        Money().SetCurrentCoin(0);
        Money().SetCurrentGem(0);
        Money().SetCurrentBlueCoin(0);
        Zombie& z = Spawn(ZombieType::Big);
        EXPECT_TRUE(z.EndlessMode());
        z.Dead(BulletProvider::Player, WeaponType::Rifle, false);
        CollectPickups();
        int blue = Money().CurrentBlueCoin(), gems = Money().CurrentGem();
        // True when exactly one of the two is zero. A mixed drop fails, and so does no drop at
        // all. With one side zero, the sums below are simply the size of the drop.
        EXPECT_TRUE((blue == 0) != (gems == 0)) << "blue " << blue << " gems " << gems;
        EXPECT_GE(blue + gems, 9);
        EXPECT_LE(blue + gems, 10);
        EXPECT_EQ(Money().CurrentCoin(), 0);
        sawGems.insert(gems > 0);
    }
    EXPECT_EQ(sawGems.size(), 2u);
    // A Normal one still drops its one coin copy.
    Money().SetCurrentCoin(0);
    Spawn(ZombieType::Normal).Dead(BulletProvider::Player, WeaponType::Rifle, false);
    CollectPickups();
    EXPECT_EQ(Money().CurrentCoin(), 1);
}

TEST_F(ZombieTest, AZombieDiesOnceRagdollsAndIsRemovedFiveSecondsLater) {
    fight->isFight = true;
    Zombie& z = Spawn(ZombieType::Normal);
    Spawn(ZombieType::Normal, {20, 0, 0});
    Spawn(ZombieType::Normal, {25, 0, 0});
    int kills = 0;
    // Starts as true so that the later check for false proves the listener was called and wrote
    // it.
    bool arena = true;
    // The weapon is checked inside the listener too, so a second report caused by the later rifle
    // calls would fail there as well as in the count.
    uint64_t l = Zombie::OnZombieKill.Add([&](BulletProvider, WeaponType w, ZombieType t, bool isArena) {
        ++kills;
        arena = isArena;
        EXPECT_EQ(w, WeaponType::Flame);
        EXPECT_EQ(t, ZombieType::Normal);
    });
    // Hits until it dies; hits and deaths after that are ignored.
    for (int i = 0; i < 20 && !z.IsDead; ++i) z.Hit(BulletProvider::Player, WeaponType::Flame, false);
    ASSERT_TRUE(z.IsDead);
    int health = z.Health()->GetCurrentHealth();
    z.Hit(BulletProvider::Player, WeaponType::Rifle, false);
    z.Dead(BulletProvider::Player, WeaponType::Rifle, true);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(arena);
    EXPECT_EQ(z.Health()->GetCurrentHealth(), health);
    EXPECT_EQ(fight->currentEnemyDead, 1);
    // Three were let out, and the dead one has left the wave's list at once, long before its body
    // is removed.
    EXPECT_EQ(fight->currentEnemiesWave.size(), 2u);
    EXPECT_FALSE(z.Body()->activeSelf());
    EXPECT_TRUE(z.Ragdoll()->activeSelf());
    EXPECT_TRUE(z.fxDead->activeSelf());
    EXPECT_FALSE(z.laserCollider->activeSelf());
    EXPECT_FALSE(z.agent->enabled());
    EXPECT_FALSE(z.GetComponent<eng::CapsuleCollider>()->enabled());
    // The handle turns false when the object is destroyed, which makes it fit to ask about the
    // body after its removal. The reference z must not be used by then.
    eng::Handle<eng::Object> body(&z.gameObject());
    // The two waits put the removal between 4.8 and 5.2 seconds after the death.
    Seconds(4.8);
    EXPECT_TRUE(body);
    Seconds(0.4);
    EXPECT_FALSE(body);
    // The event is static and the listener holds references to this test's locals, so it is taken
    // off before they go out of scope.
    Zombie::OnZombieKill.Remove(l);
}

// The wait of 6 seconds goes past the 5 after which a body is usually removed. The list still
// holds 2, the dead Big one and the living Normal one.
TEST_F(ZombieTest, AZombieKilledDuringTheIntroKeepsItsRagdollDropsNothingAndStaysCounted) {
    game::keys::isIntroCompleted.Set(false);
    fight->isFight = true;
    Zombie& z = Spawn(ZombieType::Big);
    Spawn(ZombieType::Normal, {20, 0, 0});
    Money().SetCurrentCoin(0);
    z.Dead(BulletProvider::Traps, WeaponType::RocketLauncher, true);
    eng::Handle<eng::Object> body(&z.gameObject());
    Seconds(6);
    EXPECT_TRUE(body);
    EXPECT_TRUE(z.Ragdoll()->activeSelf());
    EXPECT_EQ(Money().CurrentCoin(), 0);
    EXPECT_EQ(fight->currentEnemiesWave.size(), 2u);
}

TEST_F(ZombieTest, TheRedBlastHurtsTheZombiesInItsBoxOncePerPhysicsStepForATenthOfASecond) {
    Zombie& red = Spawn(ZombieType::Red);
    Zombie& near1 = Spawn(ZombieType::Normal, {1, 0, 0});
    Zombie& near2 = Spawn(ZombieType::Big, {0, 0, -1.5f});
    Zombie& far = Spawn(ZombieType::Normal, {8, 0, 0});
    // With health this high the blast, at most 216 in total, can't kill them, so all of the damage
    // can be read from what is left.
    for (Zombie* z : {&near1, &near2, &far}) {
        z->Health()->SetHealth(100000);
        z->SetEnabled(false);  // they stand still
        z->agent->SetEnabled(false);
    }
    red.agent->SetEnabled(false);
    Frames(3);
    red.Dead(BulletProvider::Player, WeaponType::Rifle, false);
    EXPECT_TRUE(red.fxExplode->activeSelf());
    EXPECT_FALSE(red.Ragdoll()->activeSelf());
    Seconds(0.5);
    for (Zombie* z : {&near1, &near2}) {
        int taken = 100000 - z->Health()->GetCurrentHealth();
        // About five steps of 0.02 s, each 11 to 36.
        EXPECT_GE(taken, 4 * 11);
        EXPECT_LE(taken, 6 * 36);
    }
    EXPECT_EQ(far.Health()->GetCurrentHealth(), 100000);
    // The blast is long over by now, so another half second must take nothing more.
    int after = near1.Health()->GetCurrentHealth();
    Seconds(0.5);
    EXPECT_EQ(near1.Health()->GetCurrentHealth(), after);
    EXPECT_FALSE(red.isAttack);
}

TEST_F(ZombieTest, AFreezeSlowsToAThirdForThreeSecondsAndIsNotExtended) {
    Zombie& z = Spawn(ZombieType::Normal);
    // Kept to show that thawing gives back the very same material and not just a similar one.
    eng::MaterialRef normal = z.mesh->sharedMaterial;
    z.FreezeSlow();
    Frames(1);
    EXPECT_TRUE(z.isFreezeSlow);
    EXPECT_EQ(z.mesh->sharedMaterial, z.mattFreeze);
    EXPECT_FLOAT_EQ(z.agent->speed, z.defaultSpeed / 3);
    Seconds(2);
    // The second freeze comes 2 seconds into the first. The check at about 3.1 seconds finds the
    // zombie thawed; had the time been started afresh, it would stay frozen until about 5.
    z.FreezeSlow();
    Seconds(1.1);
    EXPECT_FALSE(z.isFreezeSlow);
    EXPECT_EQ(z.mesh->sharedMaterial, normal);
    EXPECT_FLOAT_EQ(z.agent->speed, z.defaultSpeed);
}

TEST_F(ZombieTest, AnOpenStoreHoldsEveryZombieStillUntilItCloses) {
    Zombie& z = Spawn(ZombieType::Normal);
    Seconds(0.3);
    // The event and the flag are both needed. The event tells the zombies already out, while one
    // spawned afterwards has missed it and has to learn of the open store from its state.
    game::UiManager::onStoreOpen.Raise();
    game::UiManager::instance()->storeOpen = true;
    Frames(1);
    EXPECT_TRUE(z.isStoreOpen);
    EXPECT_TRUE(z.anim->isPaused());
    EXPECT_FLOAT_EQ(z.agent->speed, 0);
    // One let out while the store is open starts paused too.
    Zombie& late = Spawn(ZombieType::Normal, {4, 0, 0});
    EXPECT_TRUE(late.isStoreOpen);
    EXPECT_TRUE(late.anim->isPaused());
    // The flag is cleared before the close event, so whoever reacts to the event already finds the
    // store closed.
    game::UiManager::instance()->storeOpen = false;
    game::UiManager::onStoreClose.Raise();
    Frames(1);
    for (Zombie* x : {&z, &late}) {
        EXPECT_FALSE(x->isStoreOpen);
        EXPECT_TRUE(x->anim->isPlaying());
        EXPECT_FLOAT_EQ(x->agent->speed, x->defaultSpeed);
        EXPECT_EQ(x->target.get(), hero);
    }
}

// Whether a zombie follows the partner is drawn at its spawn. Forty spawns make it all but sure
// that some do, and for those too the target must still be the hero.
TEST_F(ZombieTest, ThePartnersPickAtInitialisationStillLeavesTheHeroAsTarget) {
    eng::Object& ai = scene.CreateObject("AiPlayer");
    scene.CreateObject("Body", &ai.transform());
    so->aiPlayer = &ai;
    gm->isAiPlayer = true;
    int followed = 0;
    for (int i = 0; i < 40; ++i) {
        Zombie& z = Spawn(ZombieType::Normal);
        // The bool adds 1 for each zombie that picked the partner.
        followed += z.followAiPlayer;
        EXPECT_EQ(z.target.get(), hero);
    }
    EXPECT_GT(followed, 0);
}

TEST_F(ZombieTest, GateBlowsComeFromTheAttackClipsEventOncePerLoop) {
    game::ZombieDoor& d = *doorList[0];
    Zombie& z = Spawn(ZombieType::Normal);
    // The door and the target are given by hand, so the blows start without the walk to the gate.
    z.door = &d;
    z.SetTarget(&d.gameObject(), d.gateObstacle.get());
    int full = d.currentHealth;
    z.HitDoor(d.gameObject());
    Seconds(3.1);  // blows at 0.55, 1.55 and 2.55 of the 1 s clip
    // The fourth blow would fall at 3.55, so 3.1 seconds hold exactly three.
    EXPECT_EQ(d.currentHealth, full - 3);
    z.Dead(BulletProvider::Player, WeaponType::Rifle, false);
    // Two more seconds would have brought further blows from a living zombie. The unchanged health
    // shows that death ends them.
    Seconds(2);
    EXPECT_EQ(d.currentHealth, full - 3);
}

// The nav agent is off during the jump, so that it doesn't steer the zombie while it is being
// moved, and comes back on once the zombie has landed.
TEST_F(ZombieTest, ShieldsPushAZombieBackToItsLastPlace) {
    Zombie& z = Spawn(ZombieType::Normal, {2, 0, 2});
    z.lastPos = {5, 0, 5};
    z.JumpBack();
    EXPECT_FALSE(z.agent->enabled());
    Seconds(0.6);
    EXPECT_NEAR(z.transform().position().x, 5, 1e-3);
    EXPECT_NEAR(z.transform().position().z, 5, 1e-3);
    EXPECT_TRUE(z.agent->enabled());
}

// The base set-up has to run first, since it builds the scene that gm and fight belong to. The
// flags are in place before a test spawns its first zombie.
class EndlessZombieTest : public ZombieTest {
protected:
    void SetUp() override {
        ZombieTest::SetUp();
        gm->isEndless = true;
        fight->isEndless = true;
    }
};

TEST_F(EndlessZombieTest, SpawnsAroundTheHeroInTheFourPlacesOfTheArena) {
    // The hero stands away from the origin, so places measured from the origin instead of from him
    // would miss the regions. East, for example, becomes x 23 to 31 and z -27 to -21 on the map.
    hero->transform().SetPosition({10, 0, -4});
    enum Region { East, West, Far, Behind };
    std::set<int> seen;
    Zombie& z = Spawn(ZombieType::Normal);
    EXPECT_FALSE(z.agent->enabled());
    // The place is drawn anew on each call, and 400 calls give every one of the four a fair chance
    // to come up.
    for (int i = 0; i < 400; ++i) {
        z.EndlessModeSpawn();
        eng::Vec3 d = z.transform().position() - hero->transform().position();
        // The four boxes don't overlap, so the order of the tests doesn't matter, and -1 is left
        // only for a spot outside them all.
        int region = -1;
        if (d.x >= 13 && d.x <= 21 && d.z >= -23 && d.z <= -17) region = East;
        if (d.x >= -21 && d.x <= -13 && d.z >= -17 && d.z <= 55) region = West;
        if (d.x >= -13 && d.x <= 21 && d.z >= 85 && d.z <= 93) region = Far;
        if (d.x >= -5 && d.x <= 5 && d.z >= -45 && d.z <= -35) region = Behind;
        ASSERT_NE(region, -1) << d.x << ", " << d.z;
        seen.insert(region);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(EndlessZombieTest, ItRunsStraightAtTheHeroAndIsPutBackWhenItStraysTooFar) {
    Zombie& z = Spawn(ZombieType::Normal);
    z.transform().SetPosition({0, 0, -20});
    Frames(1);
    float before = eng::Vec3::Distance(z.transform().position(), hero->transform().position());
    Seconds(1);
    float after = eng::Vec3::Distance(z.transform().position(), hero->transform().position());
    // The distance shrinks by a full second's worth of speed only if the path is straight; a
    // detour would close less of it. A tenth is allowed for frame steps.
    EXPECT_NEAR(before - after, z.defaultSpeed, z.defaultSpeed * 0.1f);
    z.transform().SetPosition({0, 0, -150});
    Frames(2);
    // The farthest corner of the spawn places is about 95 from the hero (21 aside, 93 ahead), so
    // any of them passes this limit.
    EXPECT_LT(eng::Vec3::Distance(z.transform().position(), hero->transform().position()), 99);
}

// Clip 2 plays while the zombie stands over the fallen hero and clip 1 while it runs.
TEST_F(EndlessZombieTest, ItStopsOverTheFallenHeroAndGoesOnAfterTheRevive) {
    Zombie& z = Spawn(ZombieType::Normal);
    z.transform().SetPosition({0, 0, -2});
    game::PlayerCollision::playerDie.Raise();
    Frames(2);
    EXPECT_TRUE(z.playerDead);
    EXPECT_FALSE(z.isMove);
    EXPECT_EQ(z.anim->currentClip(), 2);
    eng::Vec3 held = z.transform().position();
    Seconds(1);
    // Compared exactly: the zombie may not creep even a little while the hero is down.
    EXPECT_EQ(z.transform().position(), held);
    // One coming alive while the hero lies dead knows it at once.
    so->playerMovement->isDead = true;
    EXPECT_TRUE(Spawn(ZombieType::Normal).playerDead);
    so->playerMovement->isDead = false;

    game::GameManager::OnPlayerRevive.Raise(false);
    EXPECT_FALSE(z.playerDead);
    EXPECT_TRUE(z.isMove);
    EXPECT_EQ(z.anim->currentClip(), 1);
    EXPECT_EQ(z.target.get(), hero);
}

// Dead bodies dissolve with copies of their materials that are made over for later bodies once
// nobody holds them: a copy in use is never handed out again, and one made over carries the new
// template's values, none of the last body's dissolve.
TEST(DissolveCopies, ACopyInUseIsNeverSharedAndAFreedOneIsMadeOverFromTheNewTemplate) {
    eng::Material zombie("Zombie", eng::Color{0.2f, 0.8f, 0.2f, 1});
    eng::Material boss("Boss", eng::Color{0.9f, 0.1f, 0.1f, 1});
    boss.SetFloat("_Glow", 0.3f);
    // These references are what keeps the copies in use. As long as one is held, its copy may not
    // be given to another body.
    std::vector<eng::MaterialRef> held;
    for (int i = 0; i < 6; ++i) {
        held.push_back(game::DissolveMatt::OwnCopy(&zombie));
        // Values no fresh material should have, left behind on purpose to show whether the making
        // over wipes them.
        held.back()->SetFloat("_Dissolve", 0.8f);
        held.back()->SetFloat("_NoiseScale", 99);
    }
    // Plain pointers don't count as holders, so remembering them here doesn't keep the copies in
    // use after the clear below.
    std::set<eng::Material*> first;
    for (auto& m : held) {
        EXPECT_NE(m.get(), &zombie);
        first.insert(m.get());
    }
    EXPECT_EQ(first.size(), 6u) << "two bodies share a copy";
    held.clear();  // the bodies are gone
    std::set<eng::Material*> second;
    for (int i = 0; i < 6; ++i) {
        // Odd bodies take the boss as template and even ones none, so copies of one origin are
        // made over into both sorts.
        held.push_back(game::DissolveMatt::OwnCopy(i % 2 ? &boss : nullptr));
        second.insert(held.back().get());
    }
    // Equal sets mean that all six old copies came back and no new one had to be made.
    EXPECT_EQ(second, first) << "the freed copies are the ones made over";
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const eng::Material& m = *held[size_t(i)];
        EXPECT_EQ(m.GetFloat("_Dissolve"), 0.0f);
        if (i % 2) {
            EXPECT_EQ(m.name, "Boss (Instance)");
            EXPECT_EQ(m.color.r, boss.color.r);
            EXPECT_EQ(m.GetFloat("_Glow"), 0.3f);
            // The 99 set on the earlier body is gone, and the value is the template's own again.
            EXPECT_EQ(m.GetFloat("_NoiseScale"), boss.GetFloat("_NoiseScale"));
        } else {
            EXPECT_EQ(m.name, "Dissolve") << "without a template, a plain dissolve material";
            // Compared with a newly built material, so the test need not repeat the default value.
            EXPECT_EQ(m.GetFloat("_NoiseScale"), eng::Material("Dissolve").GetFloat("_NoiseScale"));
        }
    }
}

}  // namespace
