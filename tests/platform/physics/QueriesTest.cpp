// Ray casts, sphere overlaps, collider bounds and particles that hit colliders.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace eng;
using namespace physics_test;

namespace {

struct RayCase {
    const char* name;
    int shape;  // 0 sphere r 1, 1 capsule r 0.5 h 3 lying along x (rotated 90° about z), 2 box 2x2x2 turned 45° about y
    Vec3 origin, dir;
    bool hits;
    float distance;
    Vec3 normal;
};

class RayShapes : public PhysicsTest, public testing::WithParamInterface<RayCase> {};

// The ray is cast without a Step() after the target is made and turned, so the query itself has to
// pick up both the new collider and its rotation.
TEST_P(RayShapes, FirstEntryPointDistanceAndNormal) {
    const RayCase& k = GetParam();
    Object& o = Make("Target", {0, 0, 0});
    if (k.shape == 0) Sphere(o, 1);
    if (k.shape == 1) {
        Capsule(o, 0.5f, 3);
        o.transform().SetRotation(Quat::Euler(0, 0, 90));
    }
    if (k.shape == 2) {
        Box(o, {2, 2, 2});
        o.transform().SetRotation(Quat::Euler(0, 45, 0));
    }
    RaycastHit hit;
    bool got = Physics::Raycast(k.origin, k.dir, hit, 100);
    ASSERT_EQ(got, k.hits);
    // Rows that expect a miss carry a zero distance and an empty normal as fillers, which must not
    // be compared.
    if (!got) return;
    EXPECT_NEAR(hit.distance, k.distance, 1e-4f);
    // The direction is normalized here because the distance is in world units along the ray, not
    // in multiples of dir.
    EXPECT_NEAR(Vec3::Distance(hit.point, k.origin + k.dir.Normalized() * k.distance), 0, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(hit.normal, k.normal), 0, 1e-4f);
    EXPECT_EQ(hit.gameObject(), &o);
}

// Half the diagonal of the box's 2x2 footprint: turned 45° about y, its nearest vertical edge is
// at z = -1.414. A ray at x = 0.1 meets the slanted face 0.1 further on, at z = -1.314, so from z
// = -5 it travels 5.1 - 1.414 = 3.686.
const float kDiag = std::sqrt(2.0f);
INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapes,
    testing::Values(
        RayCase{"SphereFront", 0, {0, 0, -5}, {0, 0, 1}, true, 4, {0, 0, -1}},
        RayCase{"SphereMiss", 0, {0, 1.01f, -5}, {0, 0, 1}, false, 0, {}},
        RayCase{"SphereFromInside", 0, {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{"SphereBehind", 0, {0, 0, 5}, {0, 0, 1}, false, 0, {}},
        RayCase{"CapsuleSide", 1, {1, 0, -5}, {0, 0, 1}, true, 4.5f, {0, 0, -1}},
        RayCase{"CapsuleCap", 1, {-5, 0, 0}, {1, 0, 0}, true, 3.5f, {-1, 0, 0}},
        RayCase{"CapsulePastCap", 1, {1.6f, 0.5f, -5}, {0, 0, 1}, false, 0, {}},
        RayCase{"TurnedBoxFace", 2, {0.1f, 0, -5}, {0, 0, 1}, true, 5.1f - kDiag, {0.70710678f, 0, -0.70710678f}},
        RayCase{"TurnedBoxTop", 2, {0.2f, 5, 0}, {0, -1, 0}, true, 4, {0, 1, 0}}),
    [](const testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

// Along the ray from the origin the surfaces come in this order: the volume at z = 1.25, the near
// zombie at about 2.65 (the ray passes 0.2 off its axis), the far zombie at 5.6 and the wall at
// 9.5. Each query drops some of these by mask, trigger setting or range, and must return the first
// one left.
TEST_F(PhysicsTest, RayReturnsTheNearestHitWithinMaskAndRange) {
    constexpr int kZombie = 6, kWall = 9, kLaser = 12;
    Object& wall = Make("Wall", {0, 0, 10}, Body::None, kWall);
    Box(wall, {4, 4, 1});
    Object& far = Make("FarZombie", {0, 0, 6}, Body::Kinematic, kZombie);
    Capsule(far, 0.4f, 2);
    Object& near = Make("NearZombie", {0.2f, 0, 3}, Body::Kinematic, kZombie);
    Capsule(near, 0.4f, 2);
    // A child on its own layer, so a mask can pick it without its parent. It is a trigger, yet the
    // masked query below finds it, because that query does not ask to ignore triggers.
    Object& laserTarget = scene.CreateObject("LaserCollider", &far.transform());
    laserTarget.SetLayer(kLaser);
    Sphere(laserTarget, 0.3f, true);
    Object& volume = Make("Volume", {0, 0, 1.5f});
    Box(volume, {1, 1, 0.5f}, true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &volume) << "triggers are hit unless ignored";
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::All(), QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject(), &near);
    EXPECT_EQ(hit.rigidbody(), near.GetComponent<Rigidbody>());
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::Of(kLaser)));
    EXPECT_EQ(hit.gameObject(), &laserTarget) << "the mask skips the nearer zombies";
    EXPECT_EQ(hit.transform()->parent(), &far.transform());
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Of(kWall)));
    // The wall's centre is at 10 and it is 1 thick, so its front face at 9.5 is out of reach of a
    // ray of length 9.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9, LayerMask::Of(kWall))) << "the wall is beyond 9";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100)) << "no direction, no hit";

    // Colliders moved since the last step are found where they are now.
    near.transform().SetPosition({5, 0, 3});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::Of(kZombie)));
    EXPECT_EQ(hit.gameObject(), &far);
    // Deactivation also counts at once: no step runs before the next query, which must already
    // miss both zombies.
    near.SetActive(false);
    far.SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Of(kZombie)));
}

// The arm has a collider but no Rigidbody, so its shape belongs to the parent's body. A hit must
// still name the arm's own collider, while rigidbody() gives the parent's. The arm's centre is at
// (2, 0, 5), so its surface is 4.5 away, and the body's own sphere at x = 0 is off the ray.
TEST_F(PhysicsTest, RayFindsTheChildColliderOfADynamicBody) {
    Object& ragdoll = Make("Ragdoll", {0, 0, 5}, Body::Dynamic);
    Object& arm = scene.CreateObject("Arm", &ragdoll.transform());
    arm.transform().SetLocalPosition({2, 0, 0});
    SphereCollider& armShape = Sphere(arm, 0.5f);
    Sphere(ragdoll, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &armShape);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(hit.rigidbody(), ragdoll.GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, OverlapSphereFindsWhatTouchesItByMask) {
    constexpr int kZombie = 6;
    std::vector<Object*> zombies;
    for (int i = 0; i < 5; ++i) {
        Object& z = Make("Zombie" + std::to_string(i), {float(i) * 1.0f, 0, 0}, Body::Kinematic, kZombie);
        Capsule(z, 0.4f, 2);
        zombies.push_back(&z);
    }
    Object& rock = Make("Rock", {0.5f, 0, 0});
    Sphere(rock, 0.2f);
    // Radius 2.5 from x = 0 reaches the zombies at 0, 1 and 2; the one at 3 has its side at 2.6.
    std::vector<Collider*> out;
    // This overload fills the caller's vector and returns the count; the ones below return a
    // vector.
    int n = Physics::OverlapSphere({0, 0, 0}, 2.5f, out, LayerMask::Of(kZombie));
    EXPECT_EQ(n, 3);
    for (Collider* c : out) EXPECT_EQ(c->gameObject().layer(), kZombie);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.61f, LayerMask::Of(kZombie)).size(), 4u) << "side at 2.6";
    // Also four, but for another reason than the line above: at 2.5 the zombie at x = 3 is out
    // again, and the rock makes up the number.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.5f).size(), 4u) << "every layer: the rock too";
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, -1.0f).size(), 0u);
}

// Laser targets: triggers on a layer that touches nothing, under walking zombies. Queries find them
// where they are now, whether their layer touched nothing from the start or stopped later, and lose
// them once they are disabled.
TEST_F(PhysicsTest, QueriesFindCollidersOnALayerThatTouchesNothing) {
    constexpr int kLaser = 12, kWall = 9;
    Object& wall = Make("Wall", {0, 0, 10}, Body::None, kWall);
    Box(wall, {4, 4, 1});
    Object& early = Make("Early", {-1, 0, 3}, Body::Kinematic, kLaser);
    Capsule(early, 0.45f, 2, true);
    // All 32 layers, the laser layer itself included. Early already has its collider by now and
    // Late gets one afterwards, which covers both orders.
    for (int l = 0; l < 32; ++l) World().IgnoreLayerCollision(kLaser, l, true);
    Object& late = Make("Late", {1, 0, 3}, Body::Kinematic, kLaser);
    SphereCollider& lateShape = Sphere(late, 0.45f, true);
    Step();

    RaycastHit hit;
    const LayerMask lasers = LayerMask::Of(kLaser);
    ASSERT_TRUE(Physics::Raycast({1, 0, 0}, {0, 0, 1}, hit, 20, lasers));
    EXPECT_EQ(hit.collider, &lateShape);
    EXPECT_NEAR(hit.distance, 2.55f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-1, 0, 0}, {0, 0, 1}, hit, 20, lasers));
    EXPECT_EQ(hit.gameObject(), &early);
    // The targets stand at x = -1 and 1 with radius 0.45, so their near sides are 0.55 from the
    // centre, well within the radius of 1.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 1.0f, lasers).size(), 2u);

    // Walking on, between steps and across them.
    late.transform().SetPosition({1, 0, 6});
    ASSERT_TRUE(Physics::Raycast({1, 0, 0}, {0, 0, 1}, hit, 20, lasers));
    EXPECT_NEAR(hit.distance, 5.55f, 1e-3f) << "a query sees the pose of now";
    Step();
    early.transform().SetPosition({-1, 0, 7});
    Step();
    // Early has left z = 3 for z = 7, so nothing may remain at the old place after the step.
    EXPECT_TRUE(Physics::OverlapSphere({-1, 0, 3}, 1.0f, lasers).empty());
    ASSERT_TRUE(Physics::Raycast({-1, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject(), &early) << "nearer than the wall behind it";

    late.SetActive(false);
    EXPECT_TRUE(Physics::OverlapSphere({1, 0, 6}, 1.0f, lasers).empty());
    Step();
    EXPECT_EQ(World().stats().broadphasePairs, 0);
    // The log is not emptied earlier in this test, so this covers all four steps.
    EXPECT_TRUE(Take().empty()) << "nothing touched them";
}

TEST_F(PhysicsTest, BoundsAndClosestPointFollowTheTransform) {
    Object& o = Make("Crate", {1, 2, 3});
    BoxCollider& box = Box(o, {2, 2, 2});
    // Set after the collider was added, and read back without a step. The centre offset is scaled
    // with the object: x = 1 + 1 * 2 = 3, and the half width is 1 * 2 = 2, so the box spans x from
    // 1 to 5.
    box.center = {1, 0, 0};
    o.transform().SetLocalScale({2, 1, 1});
    auto b = box.bounds();
    EXPECT_NEAR(b.min.x, 1 + 2 - 2, 1e-5f);
    EXPECT_NEAR(b.max.x, 1 + 2 + 2, 1e-5f);
    EXPECT_NEAR(b.Size().y, 2, 1e-5f);
    EXPECT_EQ(box.ClosestPoint({3, 2, 3}), (Vec3{3, 2, 3})) << "inside: the point itself";
    EXPECT_NEAR(Vec3::Distance(box.ClosestPoint({3, 10, 3}), {3, 3, 3}), 0, 1e-5f);
}

// Sits on the emitter's object and notes the name of what was hit, one entry per callback, so the
// vector's size counts hits.
struct Flame : Component {
    std::vector<std::string> hits;
    void OnParticleCollision(Object& other) override { hits.push_back(other.name()); }
};

TEST_F(PhysicsTest, ParticlesHitCollidersOfTheirLayersOnly) {
    constexpr int kZombie = 6, kProp = 7;
    Object& prop = Make("Prop", {0, 0, 2}, Body::None, kProp);
    Box(prop, {1, 1, 0.2f});
    Object& zombie = Make("Zombie", {0, 0, 4}, Body::Kinematic, kZombie);
    Capsule(zombie, 0.4f, 2);
    Object& far = Make("FarZombie", {0, 0, 40}, Body::Kinematic, kZombie);
    Capsule(far, 0.4f, 2);
    Object& nozzle = scene.CreateObject("Nozzle");
    Flame& flame = nozzle.AddComponent<Flame>();
    ParticleEmitter& emitter = nozzle.AddComponentWith<ParticleEmitter>([&](ParticleEmitter& e) {
        e.rate = 50;
        e.speed = 20;
        e.spreadDegrees = 0;
        // At speed 20 a particle covers at most 20 units in its life, so the far zombie at z = 40
        // is out of reach.
        e.lifetime = 1;
        e.collidesWith = LayerMask::Of(kZombie);
    });
    emitter.Play();
    Step(10);
    emitter.Stop();
    // Gives the last particles time to arrive: the zombie's front at z = 3.6 takes 0.18 s to
    // reach, and 20 steps are 0.4 s.
    Step(20);
    ASSERT_FALSE(flame.hits.empty());
    for (auto& h : flame.hits) EXPECT_EQ(h, "Zombie") << "through the prop, stopped by the first zombie";
    EXPECT_EQ(int(flame.hits.size()), 10) << "50 a second for 0.2 s, each killed at its hit";
    // Only 0.6 s have passed and a particle lives for 1 s, so none can have died of age: an empty
    // emitter means the hits removed them.
    EXPECT_EQ(emitter.particleCount(), 0);
    // Fast particles are swept: 20 units a second is 0.4 a step against a 0.8 wide zombie, and
    // 200 a second still hits.
    flame.hits.clear();
    emitter.speed = 200;
    // Emits a fixed number while the emitter is stopped. At speed 200 a step covers 4 units, five
    // times the zombie's width, so testing end positions alone could miss it.
    emitter.Emit(3);
    Step(5);
    EXPECT_EQ(flame.hits.size(), 3u);
}

}  // namespace
