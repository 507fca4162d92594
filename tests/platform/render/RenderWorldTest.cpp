/*
 * Checks how cameras, shapes, fog and particles in a scene become the frame description that is
 * drawn. Most tests fill the scene, call Describe on one reused frame and read back the opaque
 * instances, bucketed by shape kind, or the single sorted translucent list. As the frame is
 * reused, a later Describe must also replace what an earlier one left. The camera tests query the
 * world or the camera directly, and anything that moves or dies over time is stepped with Frames
 * or Seconds first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Particles.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Services.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

class RenderWorldTest : public testing_support::EngineTest {
protected:
    RenderWorld& world = RenderWorld::Of(engine);
    FrameDescription frame;

    // Shape and colour are set after the renderer is already live, so the tests rely on Describe
    // reading current values. The alpha picks the list: default white ends up in opaque, 0.5 in
    // translucent.
    Object& Shape(const char* name, ShapeKind kind, Vec3 pos, Color color = Color::White()) {
        Object& o = scene.CreateObject(name);
        o.transform().SetPosition(pos);
        auto& r = o.AddComponent<ShapeRenderer>();
        r.shape = kind;
        r.color = color;
        return o;
    }
    // The position has to be set before LookAt, which takes its direction from where the object
    // stands at that moment.
    Camera& MainCamera(Vec3 pos, Vec3 lookAt) {
        Object& o = scene.CreateObject("Camera");
        o.SetTag("MainCamera");
        o.transform().SetPosition(pos);
        o.transform().LookAt(lookAt);
        return o.AddComponent<Camera>();
    }
    size_t Opaque(ShapeKind k) const { return frame.opaque[size_t(k)].size(); }
};

TEST_F(RenderWorldTest, DrawsOnlyActiveEnabledShapesAndFollowsActivation) {
    MainCamera({0, 5, -10}, {0, 0, 0});
    Object& a = Shape("A", ShapeKind::Box, {0, 0, 0});
    Object& b = Shape("B", ShapeKind::Sphere, {1, 0, 0});
    world.Describe(frame);
    EXPECT_EQ(Opaque(ShapeKind::Box), 1u);
    EXPECT_EQ(Opaque(ShapeKind::Sphere), 1u);

    a.SetActive(false);
    b.GetComponent<ShapeRenderer>()->SetEnabled(false);
    world.Describe(frame);
    EXPECT_EQ(frame.InstanceCount(), 0u);

    a.SetActive(true);
    scene.Destroy(&b);
    // Destroy is carried out when a frame ends, so one is stepped before ShapeCount can drop to A
    // alone.
    Frames(1);
    world.Describe(frame);
    EXPECT_EQ(Opaque(ShapeKind::Box), 1u);
    EXPECT_EQ(world.ShapeCount(), 1u);
}

TEST_F(RenderWorldTest, ColourAndMaterialPropertiesReachTheInstance) {
    MainCamera({0, 5, -10}, {0, 0, 0});
    auto shared = MakeMaterial("Zombie", Color(0.5f, 1, 1, 1));
    Object& z1 = Shape("Z1", ShapeKind::Capsule, {0, 0, 0}, Color(1, 0.5f, 1, 1));
    Object& z2 = Shape("Z2", ShapeKind::Capsule, {2, 0, 0});
    auto* r1 = z1.GetComponent<ShapeRenderer>();
    auto* r2 = z2.GetComponent<ShapeRenderer>();
    r1->sharedMaterial = shared;
    r2->sharedMaterial = shared;

    // An own copy changes one zombie only.
    r1->material().SetFloat("_Dissolve", 0.4f);
    // This call has to return the same copy as the one before it; a second clone of the shared
    // material would lose the dissolve of 0.4 checked below.
    r1->material().SetColor("_BlinkColor", Color(1, 0, 0, 0.7f));
    EXPECT_EQ(shared->dissolve, 0);
    world.Describe(frame);
    ASSERT_EQ(Opaque(ShapeKind::Capsule), 2u);
    // Order within a bucket is not relied on. Z1 is found by its world x, in row 0, column 3 of
    // the model matrix: 0 for Z1, 2 for Z2.
    const ShapeInstance* i1 = nullptr;
    for (auto& i : frame.opaque[size_t(ShapeKind::Capsule)])
        if (i.model.at(0, 3) == 0) i1 = &i;
    ASSERT_NE(i1, nullptr);
    // Material and renderer colours multiply: red is 0.5 * 1, green is 1 * 0.5. Using just one of
    // the two would break one of these checks.
    EXPECT_FLOAT_EQ(i1->color.r, 0.5f);
    EXPECT_FLOAT_EQ(i1->color.g, 0.5f);
    EXPECT_FLOAT_EQ(i1->dissolve, 0.4f);
    EXPECT_FLOAT_EQ(i1->blink.a, 0.7f);

    // Fully dissolved is not drawn at all.
    r1->material().SetFloat("_Dissolve", 1);
    world.Describe(frame);
    EXPECT_EQ(Opaque(ShapeKind::Capsule), 1u);
}

TEST(Material, PropertiesRoundTripAndMissingOnesGiveTheDefault) {
    Material m("M");
    struct Case {
        const char* name;
        float value;
    } cases[] = {{"_Dissolve", 0.25f}, {"_NoiseScale", 80}, {"_Glow", 1}, {"_Outline", 3}};
    for (auto& c : cases) {
        m.SetFloat(c.name, c.value);
        // The fallback of -1 differs from each value in the table, so a name that was not stored
        // shows up.
        EXPECT_FLOAT_EQ(m.GetFloat(c.name, -1), c.value) << c.name;
        EXPECT_TRUE(m.HasProperty(c.name));
    }
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing", -7), -7);
    EXPECT_FALSE(m.HasProperty("_Missing"));
    m.SetColor("_Color", Color(0, 1, 0, 1));
    EXPECT_EQ(m.color, Color(0, 1, 0, 1));
    auto copy = m.Clone();
    copy->SetFloat("_Outline", 9);
    EXPECT_FLOAT_EQ(m.GetFloat("_Outline"), 3);
}

TEST_F(RenderWorldTest, TranslucentShapesAreSortedFarToNear) {
    MainCamera({0, 0, -10}, {0, 0, 0});
    // Seen from z -10 the distances are 5, 30 and 15 in creation order, so neither that order nor
    // its reverse passes. The box must land between the spheres, because blending needs one
    // far-to-near order across all kinds.
    Shape("Near", ShapeKind::Sphere, {0, 0, -5}, Color(1, 1, 1, 0.5f));
    Shape("Far", ShapeKind::Sphere, {0, 0, 20}, Color(1, 1, 1, 0.5f));
    Shape("Mid", ShapeKind::Box, {0, 0, 5}, Color(1, 1, 1, 0.5f));
    world.Describe(frame);
    ASSERT_EQ(frame.translucent.size(), 3u);
    EXPECT_GT(frame.translucent[0].distance, frame.translucent[1].distance);
    EXPECT_GT(frame.translucent[1].distance, frame.translucent[2].distance);
    EXPECT_EQ(frame.translucent[1].kind, ShapeKind::Box);
}

TEST_F(RenderWorldTest, CapsuleKeepsRoundCapsAndStretchesItsMiddle) {
    MainCamera({0, 5, -10}, {0, 0, 0});
    Object& o = Shape("Hero", ShapeKind::Capsule, {0, 0, 0});
    o.GetComponent<ShapeRenderer>()->size = {0.6f, 1.8f, 0.6f};
    world.Describe(frame);
    const ShapeInstance& i = frame.opaque[size_t(ShapeKind::Capsule)].at(0);
    EXPECT_FLOAT_EQ(i.model.at(1, 1), 0.6f);  // radius scale, not height
    // The height is 3 times the width, so the stretch is (3 - 1) * 0.5 = 1. Putting 1.8 into the
    // matrix instead would flatten the round caps into ellipsoids.
    EXPECT_FLOAT_EQ(i.capsuleStretch, (1.8f / 0.6f - 1) * 0.5f);
}

TEST_F(RenderWorldTest, MainCameraPrefersTheTagThenDepthAndHandsOverWhenSwitchedOff) {
    Object& a = scene.CreateObject("Overview");
    a.AddComponent<Camera>().depth = 5;
    Camera& tagged = MainCamera({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(world.MainCamera(), &tagged);
    // No frame is stepped between these switches: the main camera is chosen from the state at the
    // time of the call.
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(world.MainCamera(), a.GetComponent<Camera>());
    a.SetActive(false);
    EXPECT_EQ(world.MainCamera(), nullptr);
    world.Describe(frame);
    EXPECT_FALSE(frame.hasCamera);
}

TEST_F(RenderWorldTest, ScreenProjectionPutsTheViewCentreInTheMiddle) {
    Camera& cam = MainCamera({0, 0, -10}, {0, 0, 0});
    Vec3 c = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(c.x, 640, 0.01);
    EXPECT_NEAR(c.y, 360, 0.01);
    EXPECT_NEAR(c.z, 10, 1e-4);
    Vec3 right = cam.WorldToScreenPoint({2, 1, 0});
    EXPECT_GT(right.x, 640);
    EXPECT_GT(right.y, 360);
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -20}).z, 0);  // behind the camera
    auto ray = cam.ScreenPointToRay({640, 360});
    EXPECT_NEAR(ray.direction.z, 1, 1e-5);
    // A pixel and its ray agree.
    auto r2 = cam.ScreenPointToRay({right.x, right.y});
    // right.z is depth along the view axis, not length along the ray. With the camera facing +z,
    // dividing that depth of 10 by direction.z gives the length at which the ray meets the plane z
    // = 0, back at x 2, y 1.
    Vec3 p = r2.origin + r2.direction * (right.z / r2.direction.z);
    EXPECT_NEAR(p.x, 2, 1e-3);
    EXPECT_NEAR(p.y, 1, 1e-3);
}

TEST_F(RenderWorldTest, FogSettingsReachTheFrame) {
    MainCamera({0, 5, -10}, {0, 0, 0});
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color(0.2f, 0.3f, 0.4f));
    RenderSettings::SetFogStartDistance(12);
    RenderSettings::SetFogEndDistance(60);
    world.Describe(frame);
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_EQ(frame.fog.color, Color(0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(frame.fog.startDistance, 12);
    EXPECT_FLOAT_EQ(frame.fog.endDistance, 60);
}

TEST_F(RenderWorldTest, FollowCameraClosesOnItsTarget) {
    Object& hero = scene.CreateObject("Hero");
    Object& followObj = scene.CreateObject("Follow");
    // The callback runs before the component is enabled. Target and offset set any later would
    // miss the snap checked below.
    auto& follow = followObj.AddComponentWith<FollowCamera>([&](FollowCamera& f) {
        f.target = &hero;
        f.offset = {0, 10, -8};
    });
    followObj.AddComponent<Camera>();
    EXPECT_EQ(followObj.transform().position(), Vec3(0, 10, -8));  // snapped when enabled
    hero.transform().SetPosition({5, 0, 0});
    Frames(1);
    float x1 = followObj.transform().position().x;
    EXPECT_GT(x1, 0);
    EXPECT_LT(x1, 5);
    Frames(120);
    EXPECT_NEAR(followObj.transform().position().x, 5, 1e-3);
    // The camera settles 10 above and 8 behind the hero and aims 1 above its origin, hence 1 - 10
    // = -9 and 0 + 8 = 8. The dot product of two unit vectors is 1 when they point the same way.
    EXPECT_NEAR(Vec3::Dot(followObj.transform().forward(), Vec3(0, -9, 8).Normalized()), 1,
                1e-4);  // looks at the target's chest
    (void)follow;
}

}  // namespace

namespace {

// Particles spread from their object, shrink and fade, are drawn while alive and are all gone a
// lifetime after the last one left; hiding the object takes them away at once.
TEST_F(RenderWorldTest, ParticlesSpreadFadeAndAreGoneAfterTheirLifetime) {
    MainCamera({0, 5, -10}, {0, 0, 0});
    Object& o = scene.CreateObject("Blast");
    auto& p = o.AddComponentWith<ParticleRenderer>([](ParticleRenderer& r) {
        r.burst = 20;
        r.lifetime = 0.5f;
        r.speed = 6;
        r.startSize = 0.4f;
        r.endSize = 0.1f;
        r.startColor = Color(1, 0.8f, 0.2f, 0.9f);
        r.endColor = Color(1, 0.2f, 0, 0);
    });
    Frames(1);
    ASSERT_GT(p.aliveCount(), 0);
    EXPECT_EQ(p.aliveCount(), 20) << "one burst when shown";
    EXPECT_EQ(world.ParticleCount(), 20u);
    world.Describe(frame);
    EXPECT_EQ(frame.translucent.size(), 20u) << "every particle is drawn, see-through";

    // At speed 6 a particle covers up to about 1.2 units in this time, so the bound of 0.5 leaves
    // slack.
    Seconds(0.2);
    float farthest = 0;
    for (const auto& q : p.particles()) farthest = std::max(farthest, Vec3::Distance(q.position, {}));
    EXPECT_GT(farthest, 0.5f) << "they spread";
    for (const auto& q : p.particles()) {
        EXPECT_LT(p.SizeOf(q), 0.4f);
        EXPECT_LT(p.ColorOf(q).a, 0.9f) << "they fade";
    }
    Seconds(0.4);
    EXPECT_EQ(p.aliveCount(), 0) << "gone a lifetime after the burst";
    world.Describe(frame);
    EXPECT_TRUE(frame.translucent.empty());

    // A stream emits at its rate while shown; hiding it clears what is out.
    p.burst = 0;
    p.rate = 50;
    o.SetActive(false);
    o.SetActive(true);
    Seconds(0.2);
    // 50 per second for 0.2 seconds makes 10, and none has reached its lifetime of 0.5 yet. The
    // tolerance of 2 absorbs the rounding to whole frames.
    EXPECT_NEAR(p.aliveCount(), 10, 2);
    o.SetActive(false);
    // Checked without stepping a frame, so the clearing has to happen inside SetActive itself.
    EXPECT_EQ(p.aliveCount(), 0);
    EXPECT_EQ(world.ParticleCount(), 0u);
}

}  // namespace
