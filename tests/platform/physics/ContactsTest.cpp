// Trigger and collision contacts: when they start and end, who hears them, and which pairs touch.

#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

using namespace eng;
using namespace physics_test;
using Events = std::vector<std::string>;

namespace {

bool Has(const Events& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }

// A moving shape against a trigger, both centred on the x axis: where along x they start to touch.
struct ShapeCase {
    const char* name;
    int mover;   // 0 sphere r 0.5, 1 capsule r 0.3 h 2 (upright), 2 box 1x1x1
    int volume;  // the same shapes, as the trigger at the origin
    float touchX;
};

class TriggerBoundary : public PhysicsTest, public testing::WithParamInterface<ShapeCase> {
protected:
    void AddShape(Object& o, int kind, bool trigger) {
        if (kind == 0) Sphere(o, 0.5f, trigger);
        if (kind == 1) Capsule(o, 0.3f, 2.0f, trigger);
        if (kind == 2) Box(o, {1, 1, 1}, trigger);
    }
};

TEST_P(TriggerBoundary, EnterAndExitComeInTheStepTheShapesStartAndStopOverlapping) {
    const ShapeCase& k = GetParam();
    Object& volume = Make("Volume", {0, 0, 0});
    AddShape(volume, k.volume, true);
    Object& mover = Make("Mover", {k.touchX + 0.02f, 0, 0}, Body::Kinematic);
    AddShape(mover, k.mover, false);

    Step();
    EXPECT_TRUE(Take().empty()) << "apart by 0.02 must not touch";
    mover.transform().SetPosition({k.touchX - 0.005f, 0, 0});
    Step();
    Events l = Take();
    EXPECT_TRUE(Has(l, "Volume:enter:Mover")) << "overlapping by 0.005";
    EXPECT_TRUE(Has(l, "Mover:enter:Volume"));
    EXPECT_TRUE(Has(l, "Volume:stay:Mover")) << "the enter's step has its stay";

    mover.transform().SetPosition({k.touchX + 0.005f, 0, 0});
    Step();
    l = Take();
    EXPECT_EQ(l, (Events{"Volume:exit:Mover", "Mover:exit:Volume"}));
    Step(3);
    EXPECT_TRUE(Take().empty()) << "exactly one exit";
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerBoundary,
                         testing::Values(ShapeCase{"SphereSphere", 0, 0, 1.0f}, ShapeCase{"SphereBox", 0, 2, 1.0f},
                                         ShapeCase{"CapsuleBox", 1, 2, 0.8f}, ShapeCase{"BoxBox", 2, 2, 1.0f},
                                         ShapeCase{"CapsuleSphere", 1, 0, 0.8f}, ShapeCase{"BoxCapsule", 2, 1, 0.8f}),
                         [](const testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

// A body wandering and turning deep inside a big volume, then walking out slowly. A contact
// manifold kept from the steps inside holds stale points and makes the exit come 0.1 to 0.2 late.
struct DeepCase {
    const char* name;
    int volume;  // 0 box 6x6x6, 1 sphere r 3, 2 upright capsule r 3 h 6.5
    int mover;   // 0 capsule r 0.4 h 1.2, 1 sphere r 0.4, 2 box 0.8
};

class DeepOverlap : public PhysicsTest, public testing::WithParamInterface<DeepCase> {};

TEST_P(DeepOverlap, ExitComesInTheFirstStepOutside) {
    const DeepCase& k = GetParam();
    Object& volume = Make("Volume", {0, 0, 0});
    if (k.volume == 0) Box(volume, {6, 6, 6}, true);
    if (k.volume == 1) Sphere(volume, 3, true);
    if (k.volume == 2) Capsule(volume, 3, 6.5f, true);
    Object& zombie = Make("Zombie", {0, 0, 0}, Body::Kinematic);
    if (k.mover == 0) Capsule(zombie, 0.4f, 1.2f);
    if (k.mover == 1) Sphere(zombie, 0.4f);
    if (k.mover == 2) Box(zombie, {0.8f, 0.8f, 0.8f});
    Step();
    EXPECT_TRUE(Has(Take(), "Volume:enter:Zombie"));
    for (int i = 0; i < 30; ++i) {
        zombie.transform().SetPosition({std::sin(i * 0.7f), std::sin(i * 0.3f), std::cos(i * 0.5f)});
        zombie.transform().SetRotation(Quat::Euler(i * 7.0f, i * 13.0f, i * 3.0f));
        Step();
        EXPECT_EQ(Take(), (Events{"Volume:stay:Zombie", "Zombie:stay:Volume"})) << "step " << i;
    }
    zombie.transform().SetRotation(Quat{});
    // Every case leaves along +x at x = 3 + 0.4.
    int exitStep = -1;
    for (int i = 0; i < 400 && exitStep < 0; ++i) {
        zombie.transform().SetPosition({0.01f * float(i), 0, 0});
        Step();
        Events l = Take();
        if (Has(l, "Volume:exit:Zombie")) exitStep = i;
        if (exitStep < 0) {
            EXPECT_TRUE(Has(l, "Volume:stay:Zombie")) << "at x = " << 0.01f * float(i);
        }
    }
    ASSERT_GE(exitStep, 0);
    EXPECT_NEAR(0.01f * float(exitStep), 3.4f + 0.005f, 0.0051f) << "exit must come in the first step outside";
}

INSTANTIATE_TEST_SUITE_P(Shapes, DeepOverlap,
                         testing::Values(DeepCase{"CapsuleInBox", 0, 0}, DeepCase{"SphereInBox", 0, 1},
                                         DeepCase{"BoxInBox", 0, 2}, DeepCase{"CapsuleInSphere", 1, 0},
                                         DeepCase{"BoxInCapsule", 2, 2}),
                         [](const testing::TestParamInfo<DeepCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsTest, DeactivatedInsideGivesOneExitNextStepAndNoStayAfter) {
    Object& door = Make("Door", {0, 0, 0});
    Box(door, {2, 2, 2}, true);
    Object& zombie = Make("Zombie", {0.5f, 0, 0}, Body::Kinematic);
    Capsule(zombie, 0.4f, 2.0f);
    Step(2);
    Take();

    zombie.SetActive(false);
    EXPECT_TRUE(Take().empty()) << "nothing is delivered from inside SetActive";
    Step();
    EXPECT_EQ(Take(), (Events{"Door:exit:Zombie"})) << "the inactive zombie hears nothing";
    Step(3);
    EXPECT_TRUE(Take().empty());

    zombie.SetActive(true);
    Step();
    Events l = Take();
    EXPECT_TRUE(Has(l, "Door:enter:Zombie"));
    EXPECT_TRUE(Has(l, "Zombie:enter:Door"));
}

TEST_F(PhysicsTest, DisabledColliderGivesExitToBothObjectsListeners) {
    Object& spot = Make("Spot", {0, 0, 0});
    Box(spot, {2, 2, 2}, true);
    Object& hero = Make("Hero", {0, 0, 0}, Body::Kinematic);
    SphereCollider& body = Sphere(hero, 0.5f);
    Step();
    Take();
    body.SetEnabled(false);
    Step();
    Events l = Take();
    EXPECT_TRUE(Has(l, "Spot:exit:Hero"));
    EXPECT_TRUE(Has(l, "Hero:exit:Spot")) << "the hero object is still active and hears its exit";
    EXPECT_EQ(l.size(), 2u);
}

TEST_F(PhysicsTest, DestroyedInsideStopsTouchingWithoutAnExit) {
    Object& trap = Make("Trap", {0, 0, 0});
    Box(trap, {2, 1, 2}, true);
    Object& zombie = Make("Zombie", {0, 0, 0}, Body::Kinematic);
    Capsule(zombie, 0.4f, 2.0f);
    Object& other = Make("Other", {0.5f, 0, 0}, Body::Kinematic);
    Capsule(other, 0.4f, 2.0f);
    Step();
    Take();
    scene.Destroy(&zombie);
    Step();  // its last stay in this frame's step, then the destruction at the end of the frame
    Events l = Take();
    EXPECT_TRUE(Has(l, "Trap:stay:Zombie"));
    EXPECT_TRUE(Has(l, "Zombie:stay:Trap"));
    Step(2);
    EXPECT_EQ(Take(), (Events{"Trap:stay:Other", "Other:stay:Trap", "Trap:stay:Other", "Other:stay:Trap"}))
        << "no exit and no stay for the destroyed one; the others go on";
}

TEST_F(PhysicsTest, AnExitWaitingForTheNextStepIsDroppedWhenDestroyed) {
    Object& trap = Make("Trap", {0, 0, 0});
    Box(trap, {2, 1, 2}, true);
    Object& bullet = Make("Bullet", {0, 0, 0}, Body::Kinematic);
    Sphere(bullet, 0.1f, true);
    Step();
    Take();
    bullet.SetActive(false);
    scene.Destroy(&bullet);
    engine.Step(0.001);  // a frame without a physics step: the destruction comes first
    Step(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTest, TeleportedOutExitsNextStepAndTouchesNothingOnTheWay) {
    Object& a = Make("A", {0, 0, 0});
    Box(a, {2, 2, 2}, true);
    Object& between = Make("Between", {10, 0, 0});
    Box(between, {2, 2, 2}, true);
    Object& hero = Make("Hero", {0, 0, 0}, Body::Kinematic);
    Sphere(hero, 0.5f, true);  // a trigger: it would sweep through Between on a shorter move
    Step();
    Take();
    hero.transform().SetPosition({20, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"A:exit:Hero", "Hero:exit:A"}));
}

TEST_F(PhysicsTest, FastTriggerTouchesWhatItJumpedOver) {
    // A bullet moving 1.5 m a step past a thin zombie: both positions it is seen at miss the zombie.
    Object& zombie = Make("Zombie", {0, 0, 0}, Body::Kinematic);
    Capsule(zombie, 0.3f, 2.0f);
    Object& bullet = Make("Bullet", {-1.0f, 0, 0}, Body::Kinematic);
    Sphere(bullet, 0.1f, true);
    Step();
    EXPECT_TRUE(Take().empty());
    bullet.transform().SetPosition({0.5f, 0, 0});
    Step();
    Events l = Take();
    EXPECT_TRUE(Has(l, "Zombie:enter:Bullet"));
    EXPECT_TRUE(Has(l, "Bullet:enter:Zombie"));
    bullet.transform().SetPosition({2.0f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"Zombie:exit:Bullet", "Bullet:exit:Zombie"}));
}

TEST_F(PhysicsTest, MovePositionSweepsASolidBodyThroughVolumes) {
    Object& trap = Make("Trap", {0, 0, 0});
    Box(trap, {0.2f, 1, 2}, true);
    Object& zombie = Make("Zombie", {-1, 0, 0}, Body::Kinematic);
    Sphere(zombie, 0.3f);
    Step();
    zombie.GetComponent<Rigidbody>()->MovePosition({1, 0, 0});
    EXPECT_EQ(zombie.transform().position().x, -1) << "moved in the next step";
    Step();
    EXPECT_NEAR(zombie.transform().position().x, 1, 1e-5f);
    EXPECT_TRUE(Has(Take(), "Trap:enter:Zombie"));
    Step();
    EXPECT_TRUE(Has(Take(), "Trap:exit:Zombie"));
}

TEST_F(PhysicsTest, ExitsAreDeliveredBeforeEntersInOneStep) {
    Object& build = Make("BuildSpot", {0, 0, 0});
    Box(build, {1, 1, 1}, true);
    Object& shop = Make("ShopSpot", {1.5f, 0, 0});
    Box(shop, {1, 1, 1}, true);
    Object& hero = Make("Hero", {0, 0, 0}, Body::Kinematic);
    Sphere(hero, 0.2f);
    Step();
    Take();
    hero.transform().SetPosition({1.5f, 0, 0});
    Step();
    Events l = Take();
    auto exitAt = std::find(l.begin(), l.end(), "BuildSpot:exit:Hero");
    auto enterAt = std::find(l.begin(), l.end(), "ShopSpot:enter:Hero");
    ASSERT_NE(exitAt, l.end());
    ASSERT_NE(enterAt, l.end());
    EXPECT_LT(exitAt, enterAt);
}

TEST_F(PhysicsTest, WhichPairsTouch) {
    // Static scenery against static volumes: never. Two colliders of one body: never.
    Object& floor = Make("Floor", {0, 0, 0});
    Box(floor, {10, 1, 10});
    Object& spot = Make("Spot", {0, 0, 0});
    Box(spot, {2, 2, 2}, true);
    Object& hero = Make("Hero", {3, 0, 0}, Body::Kinematic);
    Sphere(hero, 0.5f);
    Object& sword = scene.CreateObject("Sword", &hero.transform());
    sword.transform().SetLocalPosition({0, 0, 0});
    sword.AddComponentWith<ContactLog>([&](ContactLog& c) { c.log = &log; });
    Sphere(sword, 1.0f, true);
    Step(2);
    Events l = Take();
    EXPECT_FALSE(Has(l, "Spot:enter:Floor"));
    EXPECT_FALSE(Has(l, "Sword:enter:Hero"));
    // The kinematic hero's solid sphere against the static floor: no collision (neither is dynamic).
    EXPECT_FALSE(Has(l, "Hero:hit:Floor"));
    // The sword's trigger touches the floor: it belongs to a body. Its contacts also reach the body's object.
    EXPECT_TRUE(Has(l, "Sword:enter:Floor"));
    EXPECT_TRUE(Has(l, "Hero:enter:Floor"));
}

// Walkers (kinematic solids) never look for pairs themselves: a volume that never moves, a resting
// dynamic body and a moving trigger each find every walker that comes to them, however far the
// walkers came from and however many crowd round them.
TEST_F(PhysicsTest, ACrowdOfWalkersIsFoundByWhatItWalksInto) {
    Object& trap = Make("Trap", {0, 0, 0});
    Box(trap, {2, 2, 2}, true);
    Object& crate = Make("Crate", {0, 0, 20}, Body::Dynamic);
    Box(crate, {1, 1, 1});
    Object& sword = Make("Sword", {-20, 0, 0}, Body::Kinematic);
    Sphere(sword, 1, true);
    std::vector<Object*> walkers;
    for (int i = 0; i < 40; ++i) {
        Object& w = Make("W" + std::to_string(i), {30.0f + float(i % 8), 0, float(i / 8) * 3 - 6}, Body::Kinematic);
        Sphere(w, 0.4f);
        walkers.push_back(&w);
    }
    Step(5);
    Take();
    // Every walker crosses the trap in small steps, and ends at the crate; the sword comes to them.
    for (int s = 0; s < 60; ++s) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            Vec3 p = walkers[i]->transform().position();
            Vec3 goal = s < 30 ? Vec3{0, 0, 0} : Vec3{0, 0, 20};
            walkers[i]->transform().SetPosition(p + (goal - p) * 0.2f);
        }
        if (s >= 45) sword.transform().SetPosition({0, 0, 20});
        Step();
    }
    for (size_t i = 0; i < walkers.size(); ++i) {
        std::string w = walkers[i]->name();
        EXPECT_EQ(Count("Trap:enter:" + w), 1) << w;
        EXPECT_EQ(Count("Trap:exit:" + w), 1) << w;
        EXPECT_EQ(Count("Crate:hit:" + w), 1) << w;
        EXPECT_EQ(Count("Sword:enter:" + w), 1) << w;
    }
}

TEST_F(PhysicsTest, IgnoredLayersDoNotTouch) {
    constexpr int kZombie = 6, kHero = 8, kSpot = 9;
    World().IgnoreLayerCollision(kZombie, kSpot, true);
    Object& spot = Make("Spot", {0, 0, 0}, Body::None, kSpot);
    Box(spot, {2, 2, 2}, true);
    Object& zombie = Make("Zombie", {0, 0, 0}, Body::Kinematic, kZombie);
    Capsule(zombie, 0.4f, 2);
    Object& hero = Make("Hero", {0.5f, 0, 0}, Body::Kinematic, kHero);
    Sphere(hero, 0.4f);
    Step();
    Events l = Take();
    EXPECT_FALSE(Has(l, "Spot:enter:Zombie"));
    EXPECT_TRUE(Has(l, "Spot:enter:Hero"));

    // Changing an object's layer takes effect at the next step.
    hero.SetLayer(kZombie);
    Step();
    EXPECT_TRUE(Has(Take(), "Spot:exit:Hero"));
    World().IgnoreLayerCollision(kZombie, kSpot, false);
    Step();
    l = Take();
    EXPECT_TRUE(Has(l, "Spot:enter:Zombie"));
    EXPECT_TRUE(Has(l, "Spot:enter:Hero"));
}

// A horde whose laser volumes ignore every layer: the broadphase keeps no pair for them, however
// closely they stand, and the pairs come back as soon as the layers may touch again, objects at rest
// included; so does a resting object moved to a layer that touches.
TEST_F(PhysicsTest, IgnoredLayersMakeNoBroadphasePairsUntilTheyTouchAgain) {
    constexpr int kZombie = 6, kLaser = 12, kSpot = 9;
    for (int l = 0; l < 32; ++l) World().IgnoreLayerCollision(kLaser, l, true);
    for (int i = 0; i < 20; ++i) {
        Object& z = Make("Zombie" + std::to_string(i), {0.3f * float(i % 5), 0, 0.3f * float(i / 5)}, Body::Kinematic,
                         kZombie);
        Capsule(z, 0.4f, 2);
        Object& laser = Make("Laser" + std::to_string(i), z.transform().position(), Body::Kinematic, kLaser);
        Capsule(laser, 0.45f, 2, true);
    }
    Object& spot = Make("Spot", {0.6f, 0, 0.45f}, Body::None, kLaser);
    Box(spot, {3, 2, 3}, true);
    Step(3);
    EXPECT_EQ(World().stats().broadphasePairs, 0) << "kinematic solids never pair, lasers touch nothing";
    EXPECT_EQ(Count("Spot:enter:Zombie0"), 0);

    // Everything stands still, so nothing would look for pairs again by moving.
    World().IgnoreLayerCollision(kLaser, kZombie, false);
    Step();
    EXPECT_EQ(Count("Spot:enter:Zombie0"), 1) << "the spot's pairs are made again";
    EXPECT_EQ(Count("Laser0:enter:Zombie1"), 1);
    EXPECT_GT(World().stats().broadphasePairs, 0);

    World().IgnoreLayerCollision(kLaser, kZombie, true);
    Step();
    Take();
    spot.SetLayer(kSpot);
    Step();
    EXPECT_EQ(Count("Spot:enter:Zombie0"), 1) << "a resting object on a layer that touches pairs again";
}

TEST_F(PhysicsTest, DynamicBodyLandsOnceAndPartsWhenLifted) {
    Object& floor = Make("Floor", {0, -0.5f, 0});
    Box(floor, {10, 1, 10});
    Object& crate = Make("Crate", {0, 1, 0}, Body::Dynamic);
    crate.GetComponent<Rigidbody>()->useGravity = true;
    Box(crate, {0.5f, 0.5f, 0.5f});
    Step(100);
    EXPECT_EQ(Count("Crate:hit:Floor"), 1);
    EXPECT_EQ(Count("Floor:hit:Crate"), 1);
    EXPECT_EQ(Count("Crate:part:Floor"), 0) << "resting contact holds";
    EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.02f) << "rests on the floor, pose written back";
    Take();
    crate.transform().SetPosition({0, 3, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"Floor:part:Crate", "Crate:part:Floor"}));
}

TEST_F(PhysicsTest, ContactCallbacksMayDisableWhatTheyTouch) {
    // A bullet that returns to its pool from inside its enter: no stay after, exit next step.
    struct ReturnToPool : Component {
        void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
    };
    Object& zombie = Make("Zombie", {0, 0, 0}, Body::Kinematic);
    Capsule(zombie, 0.4f, 2);
    Object& bullet = Make("Bullet", {0, 0, 0}, Body::Kinematic);
    Sphere(bullet, 0.1f, true);
    bullet.AddComponent<ReturnToPool>();
    Step();
    Events l = Take();
    EXPECT_TRUE(Has(l, "Zombie:enter:Bullet"));
    EXPECT_FALSE(Has(l, "Zombie:stay:Bullet"));
    Step();
    EXPECT_EQ(Take(), (Events{"Zombie:exit:Bullet"}));
}

TEST_F(PhysicsTest, BrokenPosesAreKeptFromBulletWithOneLogLine) {
    LogCapture capture;
    Object& trap = Make("Trap", {0, 0, 0});
    Box(trap, {2, 1, 2}, true);
    Object& zombie = Make("Zombie", {0, 0, 0}, Body::Kinematic);
    Capsule(zombie, 0.4f, 2);
    Object& debris = Make("Debris", {5, 0, 0}, Body::Dynamic);
    Box(debris, {0.5f, 0.5f, 0.5f});
    Step();
    Take();
    float nan = std::nanf("");
    zombie.transform().SetPosition({nan, 0, 0});
    debris.transform().SetPosition({1e30f, 0, 0});
    Step(3);
    EXPECT_EQ(capture.Count("not finite or too large"), 2) << "one line each, not one a step";
    EXPECT_TRUE(Has(Take(), "Trap:stay:Zombie")) << "it stays where it last was";
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10, LayerMask::All(), QueryTriggers::Ignore));
    zombie.transform().SetPosition({10, 0, 0});
    Step();
    EXPECT_TRUE(Has(Take(), "Trap:exit:Zombie")) << "a good pose again is taken";
}

}  // namespace

// Whatever takes a collider or body out of the world, at whatever moment, the world keeps no pair
// or manifold that names it: a fast body's predicted contacts included, which Bullet makes outside
// its pair cache and keeps until the next step. Run under the sanitizers this also catches the read
// of the freed object in the next step.
struct LeaveCase {
    const char* name;
    bool removeMover;  // else the obstacle leaves
    int how;           // 0 destroyed at the end of the frame, 1 deactivated, 2 collider disabled, 3 from a contact
};

class LeavingTheWorld : public PhysicsTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheWorld, TakesItsPairsAndManifoldsWithIt) {
    struct LeaveOnTouch : Component {
        Object* target = nullptr;
        void OnTriggerStay(Collider&) override {
            if (target) target->SetActive(false);
            target = nullptr;
        }
    };
    const LeaveCase& k = GetParam();
    Object& wall = Make("Wall", {0, 0, 0}, Body::Kinematic);
    Box(wall, {0.5f, 4, 4});
    Object& sensor = Make("Sensor", {0, 0, 0});
    Sphere(sensor, 0.3f, true);
    // A small, fast debris piece that Bullet's continuous collision follows with predicted contacts.
    Object& debris = Make("Debris", {-1, 0, 0}, Body::Dynamic);
    Sphere(debris, 0.1f);
    debris.GetComponent<Rigidbody>()->SetVelocity({60, 0, 0});
    Object& leaver = k.removeMover ? debris : wall;

    if (k.how == 3) {
        Object& toucher = Make("Toucher", {0, 0, 0}, Body::Kinematic);
        Sphere(toucher, 0.2f);
        toucher.AddComponentWith<LeaveOnTouch>([&](LeaveOnTouch& l) { l.target = &leaver; });
    }
    Step();
    if (k.how == 0) scene.Destroy(&leaver);
    if (k.how == 1) leaver.SetActive(false);
    if (k.how == 2) leaver.GetComponent<Collider>()->SetEnabled(false);
    engine.Step(0.001);  // the end of a frame without a step: a destruction happens here
    EXPECT_EQ(World().stats().strayManifolds, 0) << "a manifold names what left";
    Step(3);
    EXPECT_EQ(World().stats().strayManifolds, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheWorld,
                         testing::Values(LeaveCase{"DestroyedObstacle", false, 0},
                                         LeaveCase{"DestroyedDebris", true, 0},
                                         LeaveCase{"DeactivatedObstacle", false, 1},
                                         LeaveCase{"DeactivatedDebris", true, 1},
                                         LeaveCase{"DisabledObstacleCollider", false, 2},
                                         LeaveCase{"ObstacleLeavesInsideContacts", false, 3},
                                         LeaveCase{"DebrisLeavesInsideContacts", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });
