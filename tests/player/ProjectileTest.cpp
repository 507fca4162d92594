// Projectiles and hits: a pooled bullet's lifetime by the kind it is armed with, its speed by the
// fire-rate level it was made at, the rocket's hold at its impact, the quad missile's search and
// flight, the explosion's 0.1 s of harm, the laser on the first zombie only, flame and freeze
// particles, and the sword's volume.

#include <cmath>
#include <map>
#include <set>

#include "WeaponFixture.h"
#include "base/UpgradeGun.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "player/DroneFollow.h"
#include "player/Explosion.h"
#include "player/Grenade.h"
#include "player/Laser.h"
#include "player/SwordAttack.h"
#include "store/StoreDrone.h"

namespace weapon_test {
namespace {

using game::BulletProvider;
using game::WeaponType;

TEST_F(WeaponTest, ReusedBulletLivesByTheKindItIsArmedWith) {
    // A guard's rifle bullet flies into nothing and goes back to the pool after 0.5 s.
    content::Gun guard = AddShooter(content::Shooter::Guard, {20, 0, 0}, "G");
    guard.weapons->StartShoot();
    guard.weapons->EndShoot();
    std::vector<game::Bullet*> first = Flying();
    ASSERT_EQ(first.size(), 1u);
    game::Bullet* reused = first[0];
    auto life = Lifetimes(first, 0.6);
    EXPECT_NEAR(life[reused], 0.5, kFrame + 1e-6);

    // The hero's rocket takes that bullet back (last in, first out): it lives a rocket's 3 s.
    weapons->SetCurrentWeapon(WeaponType::RocketLauncher);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    Hero().EndShoot();
    std::vector<game::Bullet*> rocket = Flying();
    ASSERT_EQ(rocket.size(), 1u);
    ASSERT_EQ(rocket[0], reused);
    life = Lifetimes(rocket, 3.5);
    EXPECT_NEAR(life[reused], 3.0, kFrame + 1e-6);

    // Then a shotgun round: the old rocket and six new bullets all live a pellet's 0.19 s.
    weapons->SetCurrentWeapon(WeaponType::ShotGun);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    Hero().EndShoot();
    std::vector<game::Bullet*> round = Flying();
    ASSERT_EQ(round.size(), 7u);
    EXPECT_NE(std::find(round.begin(), round.end(), reused), round.end());
    life = Lifetimes(round, 1.0);
    for (auto* b : round) {
        EXPECT_EQ(b->bulletType, WeaponType::ShotGun);
        EXPECT_NEAR(life[b], 0.19, kFrame + 1e-6);
    }
}

TEST_F(WeaponTest, RocketReusingARifleBulletReachesAFarZombie) {
    // 25 units ahead: a rocket (half of the bullet's speed) needs well over the rifle's 0.5 s.
    game::Zombie& far = Spawn({0, 0, 26});
    const int health = HealthOf(far);
    Hero().StartShoot();
    Hero().EndShoot();
    ASSERT_EQ(Flying().size(), 1u);
    Seconds(0.6);
    ASSERT_TRUE(Flying().empty()) << "the rifle bullet went back unspent";
    weapons->SetCurrentWeapon(WeaponType::RocketLauncher);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    Hero().EndShoot();
    Seconds(2);
    EXPECT_LT(HealthOf(far), health) << "the rocket arrived";
    EXPECT_GE(scene.FindObjectsOfType<game::Explosion>().size(), 1u);
}

TEST_F(WeaponTest, BulletsMadeAfterAFireRateUpgradeAreFasterPooledOnesKeepTheirSpeed) {
    Hero().StartShoot();
    Hero().EndShoot();
    Frames(1);
    ASSERT_EQ(Flying().size(), 1u);
    game::Bullet* old = Flying()[0];
    const float base = old->speed;
    Seconds(0.6);

    game::UpgradeGun::instance()->SetCurrentLevelFireRate(3);
    weapons->SetCurrentWeapon(WeaponType::ShotGun);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    Hero().EndShoot();
    Frames(1);  // their first start
    std::vector<game::Bullet*> round = Flying();
    ASSERT_EQ(round.size(), 7u);
    for (auto* b : round) EXPECT_FLOAT_EQ(b->speed, b == old ? base : base + 6) << "+3 per level above 1";

    // A pellet moves speed x frame time per frame along its muzzle's forward.
    game::Bullet* fresh = round[0] == old ? round[1] : round[0];
    eng::Vec3 before = fresh->transform().position();
    Frames(1);
    EXPECT_NEAR(eng::Vec3::Distance(fresh->transform().position(), before), (base + 6) * kFrame, 1e-3);
}

TEST_F(WeaponTest, BulletMeetsTheFirstZombieOnItsWayHoweverFastAndOneAtTheMuzzle) {
    // Far faster than a zombie is thick: it would step over it from frame to frame.
    Hero().StartShoot();
    Hero().EndShoot();
    game::Bullet* b = Flying()[0];
    Seconds(0.6);
    ASSERT_FALSE(b->gameObject().activeSelf());
    b->speed = 900;  // 18 units a frame
    game::Zombie& near = Spawn({0.3f, 0, 12});
    game::Zombie& far = Spawn({0.3f, 0, 16});
    Frames(1);
    Hero().StartShoot();
    Hero().EndShoot();
    ASSERT_EQ(Flying().size(), 1u);
    ASSERT_EQ(Flying()[0], b);
    Frames(2);
    EXPECT_LT(HealthOf(near), 100000);
    EXPECT_EQ(HealthOf(far), 100000);
    EXPECT_FALSE(b->gameObject().activeSelf()) << "back in the pool at once";

    // A zombie hugging the muzzle is met before the bullet moves at all.
    game::Zombie& hugging = Spawn({0.3f, 0, 1.0f});
    Frames(1);
    Hero().StartShoot();
    Hero().EndShoot();
    Frames(1);
    EXPECT_LT(HealthOf(hugging), 100000);
    EXPECT_LT(HealthOf(near), 100000);
}

TEST_F(WeaponTest, RocketThatHitsStaysAtItsImpactFor0_65sThenGoesBack) {
    game::Zombie& z = Spawn({0.3f, 0, 8});
    const int full = HealthOf(z);
    weapons->SetCurrentWeapon(WeaponType::RocketLauncher);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    Hero().EndShoot();
    ASSERT_EQ(Flying().size(), 1u);
    game::Bullet* rocket = Flying()[0];
    eng::Object* look = &rocket->transform().GetChild(1)->gameObject();
    EXPECT_TRUE(look->activeSelf()) << "the rocket look";

    // It flies at half speed until its trigger meets the zombie.
    int frames = 0;
    while (!rocket->isHit && frames++ < 100) Frames(1);
    ASSERT_TRUE(rocket->isHit);
    const double hitAt = engine.time().time;
    const eng::Vec3 impact = rocket->transform().position();
    EXPECT_LT(HealthOf(z), full);
    EXPECT_FALSE(look->transform().GetChild(1)->gameObject().activeSelf()) << "its trail stops";
    EXPECT_EQ(scene.FindObjectsOfType<game::Explosion>().size(), 1u);

    while (rocket->gameObject().activeSelf() && engine.time().time - hitAt < 2) {
        EXPECT_NEAR(eng::Vec3::Distance(rocket->transform().position(), impact), 0, 1e-5) << "it holds still";
        Frames(1);
    }
    EXPECT_NEAR(engine.time().time - hitAt, 0.65, kFrame + 1e-6);
    EXPECT_TRUE(look->transform().GetChild(1)->gameObject().activeSelf()) << "its trail is back for the next use";
    EXPECT_EQ(pools->riflePool->PooledCount(), 1u);
}

TEST_F(WeaponTest, RocketsLaterContactsAreIgnoredOnceItHit) {
    game::Zombie& a = Spawn({0.3f, 0, 6});
    weapons->SetCurrentWeapon(WeaponType::RocketLauncher);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    Hero().EndShoot();
    game::Bullet* rocket = Flying()[0];
    while (!rocket->isHit) Frames(1);
    // Its blast is harmless after 0.1 s; the rocket rests at the impact for 0.65 s.
    Seconds(0.2);
    ASSERT_TRUE(rocket->gameObject().activeSelf());
    // A second zombie walks into the resting rocket: no second hit and no second blast.
    game::Zombie& b = Spawn(rocket->transform().position() - eng::Vec3{0, 1.3f, 0});
    const int bHealth = HealthOf(b);
    Frames(int(0.3 / kFrame));
    EXPECT_EQ(scene.FindObjectsOfType<game::Explosion>().size(), 1u);
    (void)a;
    EXPECT_EQ(HealthOf(b), bHealth);
}

TEST_F(WeaponTest, ExplosionHurtsWhatStaysInsideOnEveryPhysicsStepFor0_1s) {
    game::Zombie& inside = Spawn({5, 0, 5});
    game::Zombie& outside = Spawn({15, 0, 5});
    Frames(1);
    eng::Object* blast = so->InstantiateExplosion(5, 5, false);
    ASSERT_NE(blast, nullptr);
    EXPECT_FLOAT_EQ(blast->transform().position().y, 1.0f) << "the template's own height";

    // Its start comes with the next frame; from then on each frame holds one physics step.
    game::Explosion* e = blast->GetComponent<game::Explosion>();
    std::vector<bool> hurt;
    double harmlessAt = -1;
    int last = HealthOf(inside);
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        hurt.push_back(HealthOf(inside) < last);
        last = HealthOf(inside);
        if (harmlessAt < 0 && !e->isAttack) harmlessAt = engine.time().time;
    }
    const double started = engine.time().time - 19 * kFrame;
    ASSERT_GT(harmlessAt, 0);
    EXPECT_GE(harmlessAt - started, 0.1 - 1e-6);
    EXPECT_LE(harmlessAt - started, 0.1 + kFrame + 1e-6);
    // Every step from its start until it turns harmless hurts (that frame's step came first), none after.
    int steps = int((harmlessAt - started) / kFrame + 0.5) + 1;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(hurt[size_t(i)], i < steps) << "step " << i;
    EXPECT_GE(steps, 5);
    EXPECT_EQ(HealthOf(outside), 100000);

    // Harmless now, it goes back to its pool 5 s after that; the next blast is the same object, and
    // it hurts again.
    eng::Handle<eng::Object> h(blast);
    Seconds(harmlessAt + 4.9 - engine.time().time);
    EXPECT_TRUE(h && h->activeInHierarchy());
    Seconds(0.2);
    EXPECT_FALSE(h && h->activeInHierarchy());
    EXPECT_TRUE(scene.FindObjectsOfType<game::Explosion>().empty());
    last = HealthOf(inside);
    EXPECT_EQ(so->InstantiateExplosion(5, 5, false), h.get());
    EXPECT_TRUE(e->isAttack);
    Frames(2);
    EXPECT_LT(HealthOf(inside), last);
}

TEST_F(WeaponTest, LaserHurtsOnlyTheFirstZombieInLineAndShowsNoBeamOnNothing) {
    Frames(int(0.3 / kFrame));  // the hero takes the shared beam
    game::Laser* laser = so->laser ? so->laser->GetComponent<game::Laser>() : nullptr;
    ASSERT_NE(laser, nullptr);
    weapons->SetCurrentWeapon(WeaponType::Laser);
    game::StoreWeapons::instance()->SelectedWeapon();
    Frames(int(0.3 / kFrame));

    // Nothing in line: no beam, no spark.
    Hero().StartShoot();
    Frames(3);
    ASSERT_TRUE(laser->gameObject().activeSelf());
    eng::LineRenderer* ln = laser->ln.get();
    EXPECT_EQ(ln->GetPosition(0), ln->GetPosition(1));
    EXPECT_FALSE(laser->fxImpact->activeSelf());

    // Two zombies in line, one beside it: only the nearest in line is hurt, every frame.
    game::Zombie& near = Spawn({0, 0, 7});
    game::Zombie& far = Spawn({0, 0, 12});
    game::Zombie& beside = Spawn({3, 0, 5});
    Frames(1);
    int hurtFrames = 0, last = HealthOf(near);
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        hurtFrames += HealthOf(near) < last;
        last = HealthOf(near);
    }
    EXPECT_EQ(hurtFrames, 10);
    EXPECT_EQ(HealthOf(far), 100000);
    EXPECT_EQ(HealthOf(beside), 100000);
    EXPECT_TRUE(laser->fxImpact->activeSelf());
    EXPECT_NEAR(ln->GetPosition(1).z, 7 - 0.45f * near.transform().localScale().x, 0.2f) << "the beam ends on it";
    EXPECT_FLOAT_EQ(ln->GetPosition(1).y, laser->transform().position().y);
    EXPECT_EQ(laser->lastHit.get(), &near.gameObject());

    // The end of the run hides it.
    Hero().EndShoot();
    EXPECT_FALSE(laser->gameObject().activeSelf());
}

TEST_F(WeaponTest, QuadSearchSpreadsTheMissilesAndRemembersTheLastTarget) {
    std::vector<game::Zombie*> zs;
    for (int i = 0; i < 4; ++i) zs.push_back(&Spawn({float(i) * 4 - 6, 0, 10}));
    Frames(1);
    eng::Object& missile = scene.CreateObject("Missile");
    auto& b = missile.AddComponent<game::Bullet>();
    std::set<eng::Object*> picked;
    for (int i = 0; i < 200; ++i)
        picked.insert(&b.GetClosestEnemy(fight->currentEnemiesWave, missile.transform())->gameObject());
    EXPECT_EQ(picked.size(), 4u) << "each zombie is somebody's target";

    // The dead do not count; with nobody left, the remembered target is returned.
    eng::Object* remembered = b.bestTarget.get();
    for (auto* z : zs) z->IsDead = true;
    EXPECT_EQ(&b.GetClosestEnemy(fight->currentEnemiesWave, missile.transform())->gameObject(), remembered);
    std::vector<eng::Handle<eng::Object>> none;
    game::Bullet& fresh = scene.CreateObject("Fresh").AddComponent<game::Bullet>();
    EXPECT_EQ(fresh.GetClosestEnemy(none, missile.transform()), nullptr);
}

TEST_F(WeaponTest, QuadMissileLaunchesWithinAThirdOfASecondAndFliesAtLeast0_77s) {
    // The target stands below the floor line, so the missile lands over it without touching it
    // and its whole jump can be timed.
    Spawn({0, -4, 2});
    weapons->SetCurrentWeapon(WeaponType::Quad);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    Hero().EndShoot();
    ASSERT_EQ(Flying().size(), 1u);
    game::Bullet* m = Flying()[0];
    EXPECT_FALSE(m->isMove);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m->transform().GetChild(i)->gameObject().activeSelf()) << "hidden until it launches";

    const double made = engine.time().time;
    while (m->LaunchPending()) Frames(1);
    const double launched = engine.time().time;
    EXPECT_LE(launched - made, 0.35 + kFrame + 1e-6);
    EXPECT_TRUE(m->transform().GetChild(2)->gameObject().activeSelf());
    while (eng::tween::IsTweening(m->transform()) && engine.time().time - launched < 3) Frames(1);
    const double flight = engine.time().time - launched;
    // (its first tween step comes in the frame of its launch)
    EXPECT_GE(flight, 0.77 - kFrame - 1e-6);
    EXPECT_LE(flight, 0.77 + kFrame + 1e-6) << "a short hop is stretched to the minimum, no more";
    EXPECT_NEAR(m->transform().position().x, 0, 1e-3);
    EXPECT_NEAR(m->transform().position().z, 2, 1e-3);
}

TEST_F(WeaponTest, QuadMissileWithNoTargetStaysAndGoesBackAtTheEndOfItsLifetime) {
    weapons->SetCurrentWeapon(WeaponType::Quad);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    Hero().EndShoot();
    game::Bullet* m = Flying()[0];
    const eng::Vec3 at = m->transform().position();
    const double made = engine.time().time;
    while (m->gameObject().activeSelf() && engine.time().time - made < 4) {
        EXPECT_EQ(m->transform().position(), at);
        Frames(1);
    }
    EXPECT_NEAR(engine.time().time - made, 2.7, kFrame + 1e-6) << "a new missile lives as a quad";
}

TEST_F(WeaponTest, QuadMissileThatReachesItsZombieBlowsUpThere) {
    // The round's launch times and flights are drawn: from a seed of its own, whatever ran before.
    eng::Random::InitState(7);
    game::Zombie& z = Spawn({1, 0, 9});
    weapons->SetCurrentWeapon(WeaponType::Quad);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    Hero().EndShoot();
    game::Bullet* m = Flying()[0];
    int frames = 0;
    while (m->gameObject().activeSelf() && frames++ < 200) Frames(1);
    EXPECT_TRUE(m->isHit);
    EXPECT_LT(HealthOf(z), 100000);
    ASSERT_EQ(scene.FindObjectsOfType<game::Explosion>().size(), 1u);
    eng::Vec3 blast = scene.FindObjectsOfType<game::Explosion>()[0]->transform().position();
    EXPECT_LT(std::hypot(blast.x - 1, blast.z - 9), 1.5f) << "where it met the zombie";
}

TEST_F(WeaponTest, DronesGrenadeLauncherThrowsEvery3sAndEachGrenadeBlowsUp1_5sLater) {
    content::Gun drone = AddShooter(content::Shooter::Drone, {0, 2, -3}, "Drone");
    drone.weapons->gameObject().AddComponent<game::DroneFollow>();
    game::StoreDrone::instance()->SetCurrentDroneWeapon(game::DroneWeaponType::GrenadeLauncher);
    drone.weapons->StartShoot();
    Frames(1);
    std::vector<game::Grenade*> first = scene.FindObjectsOfType<game::Grenade>();
    ASSERT_EQ(first.size(), 1u);
    eng::Handle<eng::Object> g(&first[0]->gameObject());
    EXPECT_TRUE(Flying().empty()) << "no bullets with the launcher";
    const eng::Vec3 thrownFrom = g->transform().position();
    Seconds(0.5);
    eng::Vec3 moved = g->transform().position() - thrownFrom;
    const float firstFlight = std::hypot(moved.x, moved.z);
    EXPECT_GT(firstFlight, 2.0f) << "thrown forward";
    Seconds(0.9);
    EXPECT_TRUE(g && g->activeInHierarchy());
    EXPECT_TRUE(scene.FindObjectsOfType<game::Explosion>().empty());
    Seconds(0.2);
    EXPECT_FALSE(g && g->activeInHierarchy()) << "exploded";
    EXPECT_EQ(scene.FindObjectsOfType<game::Explosion>().size(), 1u);
    Seconds(1.3);  // 2.9 s in
    EXPECT_TRUE(scene.FindObjectsOfType<game::Grenade>().empty());
    Seconds(0.2);
    std::vector<game::Grenade*> second = scene.FindObjectsOfType<game::Grenade>();
    ASSERT_EQ(second.size(), 1u);
    // The grenade pool hands the same grenade out again, thrown afresh: nothing of its last flight.
    EXPECT_EQ(&second[0]->gameObject(), g.get());
    const eng::Vec3 againFrom = g->transform().position();
    Seconds(0.5);
    moved = g->transform().position() - againFrom;
    EXPECT_NEAR(std::hypot(moved.x, moved.z), firstFlight, 0.5f * firstFlight);
}

TEST_F(WeaponTest, FlameParticlesBurnAndTheFreezeBreezeSlows) {
    // Past the weapon store's first announcement (0.1 s after it starts) and the weapon reset it
    // brings 0.25 s later, which hides the flame.
    Frames(int(0.6 / kFrame));
    game::Zombie& z = Spawn({0.3f, 0, 6});
    eng::Object* flame = so->flame.get();
    eng::Object* breeze = so->droneFreezeBreezeObj.get();
    ASSERT_NE(flame, nullptr);
    ASSERT_NE(breeze, nullptr);

    flame->SetActive(true);
    Frames(int(0.8 / kFrame));
    EXPECT_LT(HealthOf(z), 100000);
    EXPECT_FALSE(z.isFreezeSlow);
    flame->SetActive(false);

    // The breeze follows the drone; without one registered it stays where it is: put it by the hero.
    breeze->transform().SetPositionAndRotation(hero->transform().position() + eng::Vec3{0.3f, 1.3f, 0.8f}, {});
    const int burnt = HealthOf(z);
    breeze->SetActive(true);
    Frames(int(0.8 / kFrame));
    EXPECT_TRUE(z.isFreezeSlow);
    EXPECT_EQ(HealthOf(z), burnt) << "freezing does no harm";
}

TEST_F(WeaponTest, SlashVolumeGivesEachZombieItSweepsOneSwordHit) {
    eng::Object* slash;
    {
        eng::Scene::BuildScope build(scene);
        slash = &content::BuildSlash(*hero);
    }
    game::Zombie& z = Spawn({0, 0, 1.5f}, 1000);
    Frames(2);
    slash->SetActive(true);
    Frames(5);
    EXPECT_EQ(HealthOf(z), 1000 - 125) << "the sword's damage at gun damage level 1, once";
}

}  // namespace
}  // namespace weapon_test
