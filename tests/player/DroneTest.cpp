// The companion drone over the hero: the shield cycle of the magnetic shield (raised 42 frames
// after the drone starts and 294 frames after the hero's shield broke), the shield lowered when
// the drone changes weapon, the stored weapon clamped to the five, following, attacking and
// returning, and each weapon firing in a fight.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/DronePrefab.h"
#include "core/SavedKeys.h"
#include "player/Bullet.h"
#include "player/DroneFollow.h"
#include "player/HeroFixture.h"
#include "player/PlayerMovements.h"
#include "player/WeaponsAction.h"
#include "store/StoreDrone.h"

using namespace game;

namespace {

class DroneTest : public hero_test::HeroTest {
protected:
    DroneFollow* drone = nullptr;
    int storedWeapon = 0;

    void BeforeBuild() override { keys::CurrentDroneWeapon.Set(storedWeapon); }
    void SetUp() override {
        hero_test::HeroTest::SetUp();
        {
            eng::Scene::BuildScope build(scene);
            managers->AddComponent<StoreDrone>();
            drone = &content::BuildDrone(scene, &map->transform(), {0, 0, 0});
        }
    }
    WeaponsAction& Weapons() { return *drone->weapons; }
    float FromFollow() const {
        eng::Vec3 p = drone->transform().position();
        return std::hypot(p.x - drone->follow.x, p.z - drone->follow.z);
    }
    // Frames until the hero's shield is up (or `limit`).
    int FramesUntilShield(int limit) {
        for (int n = 1; n <= limit; ++n) {
            Frames(1);
            if (Movement().isShield) return n;
        }
        return -1;
    }
    std::vector<Bullet*> DroneBullets() const {
        std::vector<Bullet*> out;
        for (Bullet* b : scene.FindObjectsOfType<Bullet>())
            if (!b->isFxShell && b->bulletProvider == BulletProvider::Drone) out.push_back(b);
        return out;
    }
};

class ShieldDroneTest : public DroneTest {
protected:
    ShieldDroneTest() { storedWeapon = int(DroneWeaponType::MagneticShield); }
};

TEST_F(ShieldDroneTest, RaisesTheShield42FramesAfterItStartsAnd294AfterTheShieldBroke) {
    EXPECT_EQ(drone->Weapon(), DroneWeaponType::MagneticShield);
    EXPECT_FALSE(Movement().isShield);
    // The drone's first frame is the one after it was built.
    EXPECT_EQ(FramesUntilShield(100), 42);
    EXPECT_EQ(drone->ShieldsRaised(), 1);
    Movement().DeActiveShield();
    EXPECT_EQ(drone->shieldTime, PlayerMovements::kShieldCounterAfterBreak);
    EXPECT_EQ(FramesUntilShield(400), 294);
    // While the shield is up the counter runs on but raises nothing more.
    Frames(200);
    EXPECT_EQ(drone->ShieldsRaised(), 2);
}

TEST_F(ShieldDroneTest, NeverFiresAndNeverLeavesTheHeroWithATarget) {
    game::Zombie& z = Zombie({8, 0, 8});
    drone->SetTarget(&z.transform());
    Frames(150);
    EXPECT_LT(FromFollow(), 0.2f);
    EXPECT_FALSE(drone->goingToplayer);
    EXPECT_TRUE(DroneBullets().empty());
    EXPECT_EQ(Weapons().RoundsFired(), 0);
    EXPECT_EQ(drone->GrenadesThrown(), 0);
}

TEST_F(ShieldDroneTest, SwitchingToAnotherWeaponLowersTheShieldAFewFramesLater) {
    ASSERT_GT(FramesUntilShield(100), 0);
    StoreDrone::instance()->SetCurrentDroneWeapon(DroneWeaponType::GrenadeLauncher);
    StoreDrone::instance()->SelectedWeapon();
    EXPECT_TRUE(drone->guns[size_t(DroneWeaponType::GrenadeLauncher)]->activeSelf());
    EXPECT_FALSE(drone->guns[size_t(DroneWeaponType::MagneticShield)]->activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(Movement().isShield);
    Seconds(0.08);
    EXPECT_FALSE(Movement().isShield);
    // Not raised again by the grenade launcher.
    Frames(400);
    EXPECT_FALSE(Movement().isShield);
}

TEST(DroneWeaponTest, AStoredWeaponOutsideTheFiveReadsAsTheDefault) {
    struct Case {
        int stored;
        DroneWeaponType read;
    };
    const Case cases[] = {{-7, DroneWeaponType::SubmachineGun}, {0, DroneWeaponType::SubmachineGun},
                          {1, DroneWeaponType::FreezeThrower},  {4, DroneWeaponType::LaserBlaster},
                          {5, DroneWeaponType::SubmachineGun},  {1000, DroneWeaponType::SubmachineGun}};
    eng::Engine engine;
    for (const Case& c : cases) {
        keys::CurrentDroneWeapon.Set(c.stored);
        EXPECT_EQ(StoreDrone::instance()->CurrentDroneWeapon(), c.read) << c.stored;
    }
    engine.scene().Clear();
}

class StrayWeaponDroneTest : public DroneTest {
protected:
    StrayWeaponDroneTest() { storedWeapon = 42; }
};

TEST_F(StrayWeaponDroneTest, ShowsTheGunOfTheDefaultWeapon) {
    for (int i = 0; i < kDroneWeaponTypeCount; ++i)
        EXPECT_EQ(drone->guns[size_t(i)]->activeSelf(), i == int(DroneWeaponType::SubmachineGun)) << i;
}

TEST_F(DroneTest, FliesOverItsTargetGivesUpBeyondItsReachAndTakesTargetsAgainAtOnce) {
    Frames(60);
    EXPECT_LT(FromFollow(), 0.3f) << "hovering at its place over the hero";
    EXPECT_NEAR(drone->transform().position().y, DroneFollow::kHoverHeight, 0.05f);
    game::Zombie& near = Zombie({5, 0, 6});
    drone->SetTarget(&near.transform());
    EXPECT_TRUE(Weapons().IsShooting());
    Frames(120);
    eng::Vec3 p = drone->transform().position();
    EXPECT_NEAR(p.x, 5 + content::kDroneOffset.x, 0.5f);
    EXPECT_NEAR(p.z, 6 + content::kDroneOffset.z, 0.5f);
    EXPECT_FALSE(drone->goingToplayer);

    // A target far off: the drone follows it until it is 10 from its place over the hero.
    game::Zombie& far = Zombie({0, 0, 40});
    drone->SetTarget(&far.transform());
    bool returned = false;
    for (int i = 0; i < 600 && !returned; ++i) {
        Frames(1);
        if (!drone->isTarget) returned = true;
    }
    ASSERT_TRUE(returned);
    EXPECT_GE(FromFollow(), drone->MaxDistance);
    EXPECT_FALSE(Weapons().IsShooting());
    // Within 35 of its place the next frame: it takes targets again.
    Frames(1);
    EXPECT_FALSE(drone->goingToplayer);
    drone->SetTarget(&near.transform());
    EXPECT_TRUE(drone->isTarget);
}

TEST_F(DroneTest, ATargetRefusedWhileReturning) {
    drone->goingToplayer = true;
    game::Zombie& z = Zombie({5, 0, 5});
    drone->SetTarget(&z.transform());
    EXPECT_FALSE(drone->isTarget);
    EXPECT_FALSE(Weapons().IsShooting());
}

TEST_F(DroneTest, TheWingsTiltWhenItFliesFastAndLevelOutWhenItSlows) {
    game::Zombie& z = Zombie({0, 0, 9});
    drone->SetTarget(&z.transform());
    float tilt = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        tilt = std::max(tilt, std::fabs(drone->wings[0]->transform().localEulerAngles().x));
    }
    EXPECT_GT(tilt, 20) << "tilted while flying";
    drone->SetTarget(nullptr);
    Frames(300);
    EXPECT_LT(std::fabs(eng::Quat::Angle(drone->wings[0]->transform().localRotation(), eng::Quat::Identity())), 3);
}

// Each gun in a fight: the two bullet weapons fire two bullets a round from the drone, the
// grenade launcher one grenade every 3 s, the freeze thrower its breeze, which slows the zombie.
struct GunCase {
    DroneWeaponType weapon;
};
class DroneGunTest : public DroneTest, public ::testing::WithParamInterface<GunCase> {
protected:
    DroneGunTest() { storedWeapon = int(GetParam().weapon); }
};

TEST_P(DroneGunTest, FightsWithItsWeapon) {
    game::Zombie& z = Zombie({2, 0, 7});
    z.Health()->maxHealth = 100000;
    z.Health()->SetHealth(100000);
    Frames(30);
    drone->SetTarget(&z.transform());
    std::set<Bullet*> bullets;
    for (int i = 0; i < 310; ++i) {
        Frames(1);
        for (Bullet* b : DroneBullets()) bullets.insert(b);
    }
    switch (GetParam().weapon) {
        case DroneWeaponType::SubmachineGun:
        case DroneWeaponType::LaserBlaster:
            // Rounds of 0.12 s: about 50 in 6.2 s, two bullets each.
            EXPECT_GE(Weapons().RoundsFired(), 40);
            EXPECT_LE(Weapons().RoundsFired(), 56);
            EXPECT_GE(bullets.size(), 2u);
            EXPECT_LT(z.Health()->GetCurrentHealth(), 100000);
            EXPECT_EQ(drone->GrenadesThrown(), 0);
            break;
        case DroneWeaponType::GrenadeLauncher:
            // At once, then at 3 s and 6 s.
            EXPECT_EQ(drone->GrenadesThrown(), 3);
            EXPECT_TRUE(bullets.empty());
            break;
        case DroneWeaponType::FreezeThrower:
            EXPECT_TRUE(so->droneFreezeBreezeObj && so->droneFreezeBreezeObj->activeInHierarchy());
            EXPECT_TRUE(z.isFreezeSlow);
            EXPECT_TRUE(bullets.empty());
            drone->SetTarget(nullptr);
            EXPECT_FALSE(so->droneFreezeBreezeObj->activeInHierarchy());
            break;
        case DroneWeaponType::MagneticShield:
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Weapons, DroneGunTest,
                         ::testing::Values(GunCase{DroneWeaponType::SubmachineGun},
                                           GunCase{DroneWeaponType::FreezeThrower},
                                           GunCase{DroneWeaponType::GrenadeLauncher},
                                           GunCase{DroneWeaponType::LaserBlaster}),
                         [](const auto& info) { return std::string(ToString(info.param.weapon)); });

}  // namespace
