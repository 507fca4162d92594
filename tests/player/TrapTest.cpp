// Spike traps: a zombie stepping on one is struck 0.3 s later, on every physics step of the
// 0.15 s strike, and the trap is armed again after the recharge its upgrade level sets (the level
// clamped to the table). Zombies entering during a strike or a recharge start nothing.

#include <gtest/gtest.h>

#include <vector>

#include "content/TrapPrefab.h"
#include "player/Trap.h"
#include "player/WeaponFixture.h"

using namespace game;

namespace {

class TrapTest : public weapon_test::WeaponTest {
protected:
    Trap* trap = nullptr;
    const eng::Vec3 at{0, 0, 20};

    void BuildTrapAt() {
        {
            eng::Scene::BuildScope build(scene);
            trap = &content::BuildTrap(scene, &map->transform(), "Trap_1", {at.x, at.z});
        }
        Frames(1);
    }

    // Steps until the trap is armed again (or `limit` s), noting when each damage landed.
    struct Run {
        double entered = -1, firstHit = -1, lastHit = -1, ready = -1;
        int hits = 0;
    };
    Run Watch(Zombie& z, double limit) {
        Run r;
        int health = HealthOf(z);
        for (double t = 0; t < limit; t += weapon_test::kFrame) {
            Frames(1);
            double now = engine.time().time;
            if (r.entered < 0 && !trap->IsReady()) r.entered = now;
            int h = HealthOf(z);
            if (h < health) {
                ++r.hits;
                if (r.firstHit < 0) r.firstHit = now;
                r.lastHit = now;
            }
            health = h;
            if (r.entered >= 0 && trap->IsReady()) {
                r.ready = now;
                break;
            }
        }
        return r;
    }
};

TEST(TrapRechargeTest, RechargeByLevelClampedToTheTable) {
    struct Case {
        float level, seconds;
    };
    const Case cases[] = {{1, 2.5f},  {2, 2.25f}, {3, 2.0f},  {4, 1.75f},  {5, 1.5f},
                          {6, 1.25f}, {0, 2.5f},  {-3, 2.5f}, {11, 1.25f}, {40, 1.25f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Trap::RechargeTime(c.level), c.seconds) << c.level;
}

TEST_F(TrapTest, AZombieOnTheTrapIsStruckOnEveryStepOfTheWindowAndTheTrapRearmsByItsLevel) {
    BuildTrapAt();
    for (float level : {1.0f, 3.0f, 6.0f, 11.0f}) {
        SCOPED_TRACE(level);
        UpgradeGun::instance()->SetCurrentLevelTraps(level);
        Zombie& z = Spawn(at);
        Run r = Watch(z, 5);
        ASSERT_GE(r.entered, 0);
        // Struck from 0.3 s after the step onto the trap (within the two frames the routine and the
        // next physics step take), every physics step for 0.15 s.
        EXPECT_NEAR(r.firstHit - r.entered, Trap::kArmingDelay, 2 * weapon_test::kFrame + 1e-6);
        EXPECT_NEAR(r.lastHit - r.firstHit, Trap::kStrikeSeconds, 0.03);
        EXPECT_GE(r.hits, 7);
        EXPECT_LE(r.hits, 9);
        // Armed again the recharge plus those 0.45 s (and a frame) after the step.
        const double want = Trap::kArmingDelay + Trap::kStrikeSeconds + Trap::RechargeTime(level);
        ASSERT_GE(r.ready, 0);
        EXPECT_NEAR(r.ready - r.entered, want, 0.05);
        EXPECT_FALSE(trap->imgLoadingForNew->transform().parent()->gameObject().activeSelf());
        scene.Destroy(&z.gameObject());
        Frames(2);
    }
}

TEST_F(TrapTest, ZombiesEnteringDuringAStrikeOrRechargeStartNothing) {
    BuildTrapAt();
    UpgradeGun::instance()->SetCurrentLevelTraps(1);
    Zombie& first = Spawn(at);
    Frames(2);
    ASSERT_STREQ(trap->Phase(), "arming");
    Seconds(0.35);
    ASSERT_EQ(trap->Strikes(), 1);
    // A second zombie steps on during the strike, a third during the recharge.
    Spawn(at + eng::Vec3{0.5f, 0, 0});
    Seconds(0.3);
    EXPECT_STREQ(trap->Phase(), "recharging");
    EXPECT_TRUE(trap->imgLoadingForNew->transform().parent()->gameObject().activeSelf());
    Zombie& third = Spawn(at + eng::Vec3{-0.5f, 0, 0});
    int thirdHealth = HealthOf(third);
    Seconds(1);
    EXPECT_GT(trap->Fill(), 0.3f);
    EXPECT_LT(trap->Fill(), 0.8f);
    EXPECT_GT(trap->RechargeLeft(), 0.8f);
    Seconds(1.4);
    EXPECT_TRUE(trap->IsReady());
    EXPECT_EQ(trap->Strikes(), 1);
    EXPECT_EQ(HealthOf(third), thirdHealth);
    // The zombies still standing there do not set it off again; a new one does.
    Seconds(1);
    EXPECT_EQ(trap->Strikes(), 1);
    Spawn(at);
    Seconds(0.5);
    EXPECT_EQ(trap->Strikes(), 2);
    EXPECT_TRUE(HealthOf(first) < 100000);
}

TEST_F(TrapTest, AZombieBesideTheTrapIsNotHurt) {
    BuildTrapAt();
    Zombie& on = Spawn(at);
    Zombie& beside = Spawn(at + eng::Vec3{4, 0, 0});
    int health = HealthOf(beside);
    Seconds(0.7);
    EXPECT_LT(HealthOf(on), 100000);
    EXPECT_EQ(HealthOf(beside), health);
}

}  // namespace
