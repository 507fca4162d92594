// Rigid bodies: forces in each mode, explosion force, torque, kinematic switching, determinism.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/random/Random.h"

using namespace eng;
using namespace physics_test;

namespace {

// One row of the table below: a mode and the speed it must give.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedVx;  // after one 0.02 s step, for 10 units along x on a body of mass 2
};

class ForceModes : public PhysicsTest, public testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, OneStepChangesVelocityAsTheModeSays) {
    Object& o = Make("Debris", {0, 5, 0}, Body::Dynamic);
    Box(o, {1, 1, 1});
    auto* rb = o.GetComponent<Rigidbody>();
    // Not 1, so that modes which divide by the mass differ from those which do not.
    rb->mass = 2;
    rb->AddForce({10, 0, 0}, GetParam().mode);
    Step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVx, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f) << "no gravity on this body";
    // A continuous force lasts one step only.
    Step();
    // A force still acting would have added its share again, giving 0.2 instead of 0.1 in the
    // Force case.
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVx, 1e-4f);
    EXPECT_GT(o.transform().position().x, 0) << "the pose is written back";
}

// Worked out: Force 10 / 2 × 0.02 = 0.1, Acceleration 10 × 0.02 = 0.2, Impulse 10 / 2 = 5,
// VelocityChange 10. The four results differ, so modes mixed up with each other cannot pass. The
// last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2 * 0.02f},
                                         ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
                                         ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2},
                                         ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const testing::TestParamInfo<ForceCase>& i) { return std::string(i.param.name); });

// A hero's body: one capsule standing on the object's origin, rotation frozen (or, the second
// time, free). It lands with its feet on the floor, turns and moves by code with its capsule
// above its feet, and answers rays where the capsule is.
struct OffsetCase {
    const char* name;
    // Goes straight into freezeRotation; the expectations are the same for both values.
    bool frozen;
};
class OffsetBody : public PhysicsTest, public testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetBody, TheColliderStaysAtItsOffsetThroughLandingTurnsAndMoves) {
    // One thick and centred at -0.5, so its top is at y = 0 and the hero's height reads directly
    // as the height of its feet.
    Object& floor = Make("Floor", {0, -0.5f, 0});
    Box(floor, {20, 1, 20});
    Object& hero = Make("Hero", {0, 2, 0}, Body::Dynamic);
    auto* rb = hero.GetComponent<Rigidbody>();
    rb->useGravity = true;
    rb->freezeRotation = GetParam().frozen;
    CapsuleCollider& capsule = Capsule(hero, 0.45f, 1.9f);
    // Half of the 1.9 height, which puts the capsule's lowest point on the object's origin.
    capsule.center = {0, 0.95f, 0};
    // Three seconds. The fall of 2 takes about 0.64 s, and the rest is time to settle.
    Step(150);
    EXPECT_NEAR(hero.transform().position().y, 0, 0.03f) << "feet on the floor";
    // One entry although the contact lasts for many steps: a hit is logged when it begins, not on
    // each step.
    EXPECT_EQ(Count("Hero:hit:Floor"), 1);
    RaycastHit hit;
    // At 1.5 the ray passes just above the straight part of the capsule, which ends at 1.9 - 0.45
    // = 1.45. The rounded top is still about 0.447 wide there, within the tolerance of 0.45.
    ASSERT_TRUE(Physics::Raycast({-5, 1.5f, 0}, {1, 0, 0}, hit, 10));
    EXPECT_EQ(hit.collider, &capsule);
    EXPECT_NEAR(hit.point.x, -0.45f, 0.02f);

    // The capsule's centre is straight above the origin, so a turn about y must not shift it. An
    // offset applied twice or lost in the move would show in the checks below.
    hero.transform().SetPositionAndRotation({3, 0, 0}, Quat::Euler(0, 90, 0));
    rb->SetVelocity({0, 0, 2});
    Step();
    Vec3 p = hero.transform().position();
    EXPECT_NEAR(p.x, 3, 0.02f);
    EXPECT_NEAR(p.z, 0.04f, 0.01f) << "one step at 2 along z";
    EXPECT_NEAR(p.y, 0, 0.03f);
    ASSERT_TRUE(Physics::Raycast({3, 1.5f, 5}, {0, 0, -1}, hit, 10));
    EXPECT_EQ(hit.collider, &capsule);
    // The ray comes from +z and meets the front of the capsule, one radius ahead of wherever the
    // step left the hero.
    EXPECT_NEAR(hit.point.z, p.z + 0.45f, 0.02f) << "the capsule is still above the feet";
    EXPECT_NEAR(capsule.bounds().Center().y, 0.95f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Rotation, OffsetBody,
                         testing::Values(OffsetCase{"Frozen", true}, OffsetCase{"Free", false}),
                         [](const testing::TestParamInfo<OffsetCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsTest, GravityDragAndVelocity) {
    Object& o = Make("Rock", {0, 10, 0}, Body::Dynamic);
    Sphere(o, 0.5f);
    auto* rb = o.GetComponent<Rigidbody>();
    rb->useGravity = true;
    // Falling for one second from rest covers about 4.9; the check below asks for 4.5, which
    // leaves room for how the steps add up.
    Step(50);  // one second
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
    EXPECT_LT(o.transform().position().y, 10 - 4.5f);

    // Off before the drag check, so that nothing but drag changes the velocity in that step.
    rb->useGravity = false;
    rb->drag = 5;
    rb->SetVelocity({10, 0, 0});
    Step();
    // 10 × (1 - 5 × 0.02) = 9.
    EXPECT_NEAR(rb->velocity().x, 10 * (1 - 5 * 0.02f), 0.01f) << "drag slows by (1 - drag × dt) a step";
}

TEST_F(PhysicsTest, ExplosionForceFallsOffWithDistanceAndLifts) {
    // The radius of 0.25 matters: the distances below are chosen so that the nearest points lie at
    // 1, 3 and 6 from the blast.
    auto make = [&](const char* name, Vec3 p) -> Rigidbody& {
        Object& o = Make(name, p, Body::Dynamic);
        Sphere(o, 0.25f);
        return *o.GetComponent<Rigidbody>();
    };
    Rigidbody& near = make("Near", {1.25f, 0, 0});
    Rigidbody& mid = make("Mid", {3.25f, 0, 0});
    Rigidbody& far = make("Far", {6.25f, 0, 0});
    Rigidbody& level = make("Level", {0, 0, 3.25f});
    // Each body is pushed by its own call, so the far one is called too and has to work out for
    // itself that it is out of range.
    for (Rigidbody* rb : {&near, &mid, &far}) rb->AddExplosionForce(100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
    // As far away as the middle body, but along z and with an upward modifier of 2. A push seeming
    // to come from 2 lower would point along (0, 2, 3.25), a rise of about 0.62 for each unit
    // outwards, so the 0.5 asked for below leaves some room.
    level.AddExplosionForce(100, {0, 0, 0}, 5, 2, ForceMode::Impulse);
    Step();
    // Falloff from the nearest point of each body: 1 - 1/5 and 1 - 3/5 of the blast.
    EXPECT_NEAR(near.velocity().x, 100 * 0.8f, 0.5f);
    EXPECT_NEAR(mid.velocity().x, 100 * 0.4f, 0.5f);
    // Exact, since a body out of range must get no push, not a small one.
    EXPECT_EQ(far.velocity().x, 0) << "outside the radius";
    EXPECT_NEAR(near.velocity().y, 0, 1e-4f);
    EXPECT_GT(level.velocity().y, 0.5f * level.velocity().z) << "the upward modifier throws it up";
    EXPECT_GT(level.velocity().z, 0);
}

TEST_F(PhysicsTest, TorqueSpinsUnlessRotationIsFrozen) {
    Object& a = Make("Plank", {0, 0, 0}, Body::Dynamic);
    Box(a, {1, 0.2f, 0.2f});
    // Five away from a plank 1 long, so the two cannot touch and pass on spin.
    Object& b = Make("Frozen", {5, 0, 0}, Body::Dynamic);
    Box(b, {1, 0.2f, 0.2f});
    // The only difference between the two bodies, which get the same torque.
    b.GetComponent<Rigidbody>()->freezeRotation = true;
    for (Object* o : {&a, &b}) o->GetComponent<Rigidbody>()->AddTorque({0, 5, 0}, ForceMode::Impulse);
    Step(10);
    EXPECT_GT(a.GetComponent<Rigidbody>()->angularVelocity().y, 1);
    EXPECT_GT(Quat::Angle(a.transform().rotation(), Quat{}), 1) << "the rotation is written back";
    EXPECT_EQ(b.GetComponent<Rigidbody>()->angularVelocity().y, 0);
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesAndFollowTheirTransform) {
    Object& o = Make("Gate", {0, 0, 0}, Body::Kinematic);
    Box(o, {1, 1, 1});
    auto* rb = o.GetComponent<Rigidbody>();
    // Were it not ignored, or were it kept for later, it would show in the position or in the
    // measured velocity below.
    rb->AddForce({100, 0, 0}, ForceMode::Impulse);
    o.transform().SetPosition({0.1f, 0, 0});
    Step();
    // Moved twice because the speed comes from the distance between steps: 0.1 in 0.02 s is 5.
    o.transform().SetPosition({0.2f, 0, 0});
    Step();
    EXPECT_NEAR(o.transform().position().x, 0.2f, 1e-6f);
    EXPECT_NEAR(rb->velocity().x, 0.1f / 0.02f, 1e-3f) << "measured from the last two steps";

    // Thrown: no longer kinematic, it keeps the velocity it was given and falls.
    rb->useGravity = true;
    // Made dynamic before the velocity is set, as the velocity is meant for the body once it moves
    // by itself.
    rb->SetKinematic(false);
    rb->SetVelocity({0, 0, 3});
    // In 0.2 s it goes about 3 × 0.2 = 0.6 along z and falls about 0.2, so both limits below are
    // passed with some room.
    Step(10);
    EXPECT_GT(o.transform().position().z, 0.5f);
    EXPECT_LT(o.transform().position().y, -0.1f);
}

TEST_F(PhysicsTest, BadValuesAreRefusedWithALogLine) {
    LogCapture capture;
    Object& o = Make("Debris", {0, 0, 0}, Body::Dynamic);
    Box(o, {1, 1, 1});
    auto* rb = o.GetComponent<Rigidbody>();
    float inf = std::numeric_limits<float>::infinity();
    // Three different calls with one bad value each, which is where the count of 3 below comes
    // from.
    rb->AddForce({std::nanf(""), 0, 0});
    rb->SetVelocity({inf, 0, 0});
    rb->AddExplosionForce(inf, {0, 0, 0}, 3);
    Step();
    // The body was at rest, so exactly 0 means the refused calls left nothing behind for the step.
    EXPECT_EQ(rb->velocity().x, 0);
    EXPECT_EQ(capture.Count("not finite"), 3);
    EXPECT_TRUE(std::isfinite(o.transform().position().x));
}

// The same seed and the same steps give the same poses and the same contacts.
std::vector<std::string> RunPile(uint64_t seed, std::vector<Vec3>& poses) {
    Engine engine;
    Scene& scene = engine.scene();
    std::vector<std::string> log;
    // The only source of chance in the run. Adding, dropping or moving a draw changes every pile
    // built after it.
    Rng rng(seed);
    Object& floor = scene.CreateObject("Floor");
    floor.AddComponentWith<BoxCollider>([](BoxCollider& b) { b.size = {20, 1, 20}; });
    floor.transform().SetPosition({0, -0.5f, 0});
    Object& volume = scene.CreateObject("Volume");
    // Centred on the origin, so its upper half rises 0.5 above the floor and pieces that fall or
    // come to rest there are logged.
    volume.AddComponentWith<BoxCollider>([](BoxCollider& b) {
        b.size = {3, 1, 3};
        b.isTrigger = true;
    });
    volume.AddComponentWith<ContactLog>([&](ContactLog& l) { l.log = &log; });
    std::vector<Object*> pieces;
    for (int i = 0; i < 30; ++i) {
        Object& o = scene.CreateObject("Piece" + std::to_string(i));
        // A braced list is evaluated from left to right, so x, y and z take their draws in that
        // order.
        o.transform().SetPosition({rng.Range(-2.0f, 2.0f), rng.Range(1.0f, 6.0f), rng.Range(-2.0f, 2.0f)});
        o.transform().SetRotation(Quat::Euler(rng.Range(0.0f, 90.0f), rng.Range(0.0f, 90.0f), 0));
        o.AddComponent<Rigidbody>();
        // Odd pieces are boxes and even ones spheres, so the pile has contacts between both
        // shapes.
        if (i % 2)
            o.AddComponentWith<BoxCollider>([](BoxCollider& b) { b.size = {0.6f, 0.3f, 0.4f}; });
        else
            o.AddComponentWith<SphereCollider>([](SphereCollider& s) { s.radius = 0.3f; });
        pieces.push_back(&o);
    }
    pieces[0]->GetComponent<Rigidbody>()->AddExplosionForce(500, {0, 0, 0}, 10, 1);
    engine.StepFrames(150, 0.02);
    // The caller's vector may hold an earlier run; the poses must line up by index with the
    // pieces.
    poses.clear();
    for (Object* o : pieces) poses.push_back(o->transform().position());
    return log;
}

TEST(PhysicsDeterminism, SameSeedSameStepsSameResult) {
    std::vector<Vec3> a, b, c;
    auto logA = RunPile(7, a);
    auto logB = RunPile(7, b);
    RunPile(8, c);
    // Two empty logs would be equal as well, so some contacts must have been recorded for the next
    // check to mean anything.
    EXPECT_FALSE(logA.empty());
    EXPECT_EQ(logA, logB);
    ASSERT_EQ(a.size(), b.size());
    // Compared exactly, without a tolerance: even a tiny difference would grow over further steps.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "piece " << i;
    EXPECT_NE(a, c) << "another seed, another pile";
}

// Records of bodies and colliders that left are used again by those that come next: nothing of the
// one before may show (a dynamic body's settings, a kinematic body's measured speed, a trigger flag).
TEST_F(PhysicsTest, ObjectsShownAndHiddenOverAndOverKeepTheirOwnSettings) {
    // This and the gate have no Rigidbody and stay for the whole test, so they are what the
    // statistics at the end should still count.
    Object& wall = Make("Wall", {0, 0, 0});
    Box(wall, {1, 10, 10});
    Object& gate = Make("Gate", {20, 0, 0});
    Sphere(gate, 1, true);
    // The first round fills the records; the later ones run on records that were given back.
    for (int round = 0; round < 3; ++round) {
        Object& rock = Make("Rock", {-3, 0, 0}, Body::Dynamic);
        Sphere(rock, 0.5f);
        auto* rb = rock.GetComponent<Rigidbody>();
        rb->drag = 0;
        rb->SetVelocity({10, 0, 0});
        // Three from the gate's centre, while the two spheres touch at 1 + 0.5 = 1.5, so it starts
        // clearly outside.
        Object& walker = Make("Walker", {17, 0, 0}, Body::Kinematic);
        Sphere(walker, 0.5f);
        Step(10);
        EXPECT_LT(rock.transform().position().x, -0.4f) << "round " << round << ": the wall stops the rock";
        EXPECT_NEAR(rb->velocity().y, 0, 1e-3f) << "round " << round << ": no gravity came from an older body";
        walker.transform().SetPosition({20, 0, 0});
        Step(2);
        EXPECT_EQ(Count("Gate:enter:Walker"), 1) << "round " << round;
        EXPECT_EQ(Count("Rock:hit:Wall"), 1) << "round " << round;
        // Hidden first and destroyed only after the exit was checked, so the exit has to come from
        // the hiding and not from the destruction.
        rock.SetActive(false);
        walker.SetActive(false);
        Step();
        EXPECT_EQ(Count("Gate:exit:Walker"), 1) << "round " << round;
        scene.Destroy(&rock);
        scene.Destroy(&walker);
        Step();
        // Empties the log, so that each round's counts start from zero and exactly 1 can be
        // expected every time.
        Take();
    }
    // After three rounds only the wall's and the gate's colliders may remain. A record left over
    // from any rock or walker would raise one of these numbers.
    PhysicsWorld::Stats st = World().stats();
    EXPECT_EQ(st.colliders, 2);
    EXPECT_EQ(st.bodies, 0);
    EXPECT_EQ(st.strayManifolds, 0);
}

}  // namespace
