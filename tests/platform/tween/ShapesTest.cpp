// What each kind of tween animates: rotations, facing, jumps, punches, shakes, paths, values, text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"

using namespace eng;
using namespace eng::tween;
using testing_support::EngineTest;

namespace {

// Checks the values that tweens write, frame by frame, against results worked out by hand. The
// tests share one transform: they set its starting state, make a tween on it, step the engine and
// read the transform back. Run steps in quarter seconds for checks at exact times, while Sample
// records every 1/60 s for motions judged by their range. Where a linear ease is set, progress is
// simply elapsed time over duration. A finished tween leaves the object where it ended, so a new
// start has to be set before the next one.
class Shapes : public EngineTest {
protected:
    Transform& tf = scene.CreateObject("Box").transform();

    // Rounds up to whole steps: Run(0.3) makes two frames of 0.25. The 1e-9 keeps rounding in t
    // from adding a frame; eight steps of 0.1 sum to just under 0.8, which would otherwise let a
    // ninth run.
    void Run(double seconds, double step = 0.25) {
        for (double t = 0; t < seconds - 1e-9; t += step) engine.Step(step);
    }
};

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Directions are compared instead of angles, since 370 and 10 degrees face the same way. A yaw of
// a degrees gives a forward of (sin a, 0, cos a).
TEST_F(Shapes, RotateModesTakeTheirWayRound) {
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* name;
        float startYaw;
        Vec3 target;
        RotateMode mode;
        // Facing after 0.25 s and after 1 s of a one-second linear turn. The local add goes from
        // 45 by 180: 45 + 45 = 90 faces +X, and 225 gives (-s, 0, -s).
        Vec3 forwardAtQuarter, forwardAtEnd;
    } cases[] = {
        // 350 to 10 the short way: through 355, not back through 180.
        {"fast",
         350,
         {0, 10, 0},
         RotateMode::Fast,
         {-std::sin(5 * kDeg2Rad), 0, std::cos(5 * kDeg2Rad)},
         {std::sin(10 * kDeg2Rad), 0, std::cos(10 * kDeg2Rad)}},
        // Two whole turns: a quarter of the way is half a turn.
        {"beyond 360", 0, {0, 720, 0}, RotateMode::FastBeyond360, {0, 0, -1}, {0, 0, 1}},
        {"fast ignores whole turns", 0, {0, 720, 0}, RotateMode::Fast, {0, 0, 1}, {0, 0, 1}},
        // Adds 90 to a start of 90.
        {"world add",
         90,
         {0, 90, 0},
         RotateMode::WorldAxisAdd,
         {std::sin(112.5f * kDeg2Rad), 0, std::cos(112.5f * kDeg2Rad)},
         {0, 0, -1}},
        {"local add", 45, {0, 180, 0}, RotateMode::LocalAxisAdd, {1, 0, 0}, {-s, 0, -s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tf.SetEulerAngles({0, c.startYaw, 0});
        Rotate(tf, c.target, 1, c.mode).SetEase(Ease::Linear);
        Run(0.25);
        EXPECT_TRUE(Near(tf.forward(), c.forwardAtQuarter));
        Run(0.75);
        EXPECT_TRUE(Near(tf.forward(), c.forwardAtEnd));
    }
}

TEST_F(Shapes, LocalAndWorldAxisAddDifferOnATiltedObject) {
    // Rolled 90 degrees about +Z: the object's own up is world -X.
    auto turned = [&](RotateMode mode) {
        tf.SetRotation(Quat::Euler(0, 0, 90));
        // The turn lasts exactly one frame, so only its end is seen and the ease does not matter.
        Rotate(tf, {0, 90, 0}, 0.25f, mode);
        Run(0.25);
        return tf.forward();
    };
    EXPECT_TRUE(Near(turned(RotateMode::WorldAxisAdd), {1, 0, 0})) << "about world up, as a yaw";
    EXPECT_TRUE(Near(turned(RotateMode::LocalAxisAdd), {0, 1, 0})) << "about its own up: the nose goes up";
}

TEST_F(Shapes, LookAtTurnsTowardsATargetOptionallyAboutTheVerticalOnly) {
    tf.SetPosition({1, 0, 1});
    // The way to the target is (10, 5, 0); with the last argument true its height is dropped,
    // leaving +X.
    LookAt(tf, {11, 5, 1}, 0, true);  // no duration: faces at once, on the first update
    Run(0.25);
    EXPECT_TRUE(Near(tf.forward(), {1, 0, 0}));
    LookAt(tf, {1, 0, -9}, 0.5f, true).SetEase(Ease::Linear);
    Run(0.25);
    EXPECT_TRUE(Near(tf.forward(), {std::sqrt(0.5f), 0, -std::sqrt(0.5f)})) << "half of the 90 degree turn";
    Run(0.25);
    EXPECT_TRUE(Near(tf.forward(), {0, 0, -1}));
    LookAt(tf, {1, 10, -9}, 0.25f);
    Run(0.25);
    EXPECT_TRUE(Near(tf.forward(), Vec3{0, 10, -10}.Normalized()));
}

TEST_F(Shapes, JumpsHopWhileMovingAndLandOnTheTarget) {
    // One hop of height 2 is a parabola, 4 * 2 * p * (1 - p): at p = 0.25 that is 1.5, at p = 0.5
    // it is 2.
    Jump(tf, {4, 0, 0}, 2, 1, 1).SetEase(Ease::Linear);
    Run(0.25);
    EXPECT_TRUE(Near(tf.position(), {1, 1.5f, 0}));
    Run(0.25);
    EXPECT_TRUE(Near(tf.position(), {2, 2, 0})) << "the top of the hop, half way";
    Run(0.5);
    EXPECT_EQ(tf.position(), (Vec3{4, 0, 0}));

    tf.SetPosition({});
    // Two hops of height 1 share the second, so each lasts 0.5 s. At 0.75 s the second hop is at
    // its top, y = 1, while z has covered 1.5 of 2.
    LocalJump(tf, {0, 0, 2}, 1, 2, 1).SetEase(Ease::Linear);
    Run(0.5);
    EXPECT_TRUE(Near(tf.position(), {0, 0, 1})) << "between the two hops";
    Run(0.25);
    EXPECT_TRUE(Near(tf.position(), {0, 1, 1.5f}));
}

// Samples a tween of `duration` every 1/60 s; returns the sampled values of `read`.
template <class F>
std::vector<Vec3> Sample(Engine& engine, float duration, F&& read) {
    std::vector<Vec3> out;
    // Two frames beyond the duration let the tween end even if the sum of 1/60 steps falls a
    // little short, so callers can check the resting value at once. For 0.5 s that is 30 + 2 = 32
    // samples.
    for (int i = 0; i < int(std::ceil(duration * 60)) + 2; ++i) {
        engine.Step(1.0 / 60);
        out.push_back(read());
    }
    return out;
}

TEST_F(Shapes, PunchesSwingOutAndBackToWhereTheyBegan) {
    tf.SetLocalScale({1, 1, 1});
    PunchScale(tf, {0, 0.45f, 0}, 0.5f, 10, 0.35f);
    auto ys = Sample(engine, 0.5f, [&] { return tf.localScale(); });
    float top = 0, bottom = 10;
    for (Vec3 v : ys) {
        EXPECT_EQ(v.x, 1.0f);
        top = std::max(top, v.y);
        bottom = std::min(bottom, v.y);
    }
    EXPECT_NEAR(top, 1.45f, 0.02f);
    EXPECT_LT(bottom, 1.0f) << "it swings back past the start";
    EXPECT_GT(bottom, 1 - 0.45f * 0.35f - 1e-4f) << "the back-swing is limited by the elasticity";
    EXPECT_EQ(tf.localScale(), Vec3::One());

    PunchPosition(tf, {1, 0, 0}, 0.5f, 10, 0);
    auto xs = Sample(engine, 0.5f, [&] { return tf.localPosition(); });
    EXPECT_GE(std::min_element(xs.begin(), xs.end(), [](Vec3 a, Vec3 b) { return a.x < b.x; })->x, 0.0f)
        << "no elasticity: never behind the start";
    EXPECT_EQ(tf.localPosition(), Vec3::Zero());
}

TEST_F(Shapes, ShakesStayWithinTheirStrengthEndWhereTheyBeganAndRepeatForASeed) {
    auto shake = [&](uint64_t seed) {
        Random::InitState(seed);
        tf.SetLocalPosition({5, 0, 0});
        ShakePosition(tf, 0.5f, Vec3{0.5f, 0.2f, 0}, 20, 90);
        return Sample(engine, 0.5f, [&] { return tf.localPosition(); });
    };
    auto first = shake(7);
    float moved = 0;
    for (Vec3 p : first) {
        EXPECT_LE(std::fabs(p.x - 5), 0.5f + 1e-4f);
        EXPECT_LE(std::fabs(p.y), 0.2f + 1e-4f);
        EXPECT_EQ(p.z, 0.0f) << "no strength on z";
        moved = std::max(moved, std::fabs(p.x - 5));
    }
    EXPECT_GT(moved, 0.1f);
    EXPECT_EQ(tf.localPosition(), (Vec3{5, 0, 0}));
    // Exact equality of the samples also needs the same start position, settings and frame steps
    // in both runs, which the lambda provides.
    EXPECT_EQ(shake(7), first) << "the same seed shakes the same way";
    EXPECT_NE(shake(8), first);

    tf.SetLocalRotation(Quat::Identity());
    ShakeRotation(tf, 0.3f, 20.0f);
    Sample(engine, 0.3f, [&] { return tf.forward(); });
    EXPECT_TRUE(Near(tf.forward(), {0, 0, 1}));
}

TEST_F(Shapes, PathsRunAtConstantSpeedThroughTheirPoints) {
    const Vec3 corner[] = {{2, 0, 0}, {2, 1, 0}};  // legs of 2 and 1 from the start at the origin
    // Three units in 1.5 s is 2 units a second on either leg: 1 unit at 0.5 s, and 2.5 units at
    // 1.25 s, which is 0.5 up the second leg.
    Path(tf, corner, 1.5f).SetEase(Ease::Linear);
    Run(0.5);
    EXPECT_TRUE(Near(tf.position(), {1, 0, 0}));
    Run(0.75);
    EXPECT_TRUE(Near(tf.position(), {2, 0.5f, 0}));
    Run(0.25);
    EXPECT_EQ(tf.position(), (Vec3{2, 1, 0}));

    // A curve through the corner of a symmetric L passes the corner half way, facing along it.
    tf.SetPosition({0, 0, 0});
    const Vec3 ell[] = {{2, 0, 0}, {2, 2, 0}};
    PathOptions curve{PathType::CatmullRom, PathMode::SideScroller2D, 10, true};
    Path(tf, ell, 1, curve).SetEase(Ease::Linear);
    Run(0.5);
    EXPECT_TRUE(Near(tf.position(), {2, 0, 0}, 0.02f));
    EXPECT_TRUE(Near(tf.forward(), {0, 0, 1})) << "side-scroller facing turns in the screen plane only";
    EXPECT_GT(tf.right().x, 0.5f);
    EXPECT_GT(tf.right().y, 0.5f) << "its +X points along the curve, up and to the right";
    Run(0.5);
    EXPECT_EQ(tf.position(), (Vec3{2, 2, 0}));
    EXPECT_TRUE(Near(tf.right(), {0, 1, 0}, 0.05f));
}

TEST_F(Shapes, LocalPathsAndRelativeWaypointsFollowTheParent) {
    Transform& parent = scene.CreateObject("Parent").transform();
    parent.SetPosition({10, 0, 0});
    tf.SetParent(&parent, false);
    tf.SetLocalPosition({1, 0, 0});
    const Vec3 pts[] = {{0, 3, 0}};
    // Relative waypoints are offsets from the local start: (1, 0, 0) + (0, 3, 0). The parent's 10
    // on x shows only in the world position.
    LocalPath(tf, pts, 1).SetEase(Ease::Linear).SetRelative();
    Run(1);
    EXPECT_TRUE(Near(tf.localPosition(), {1, 3, 0}));
    EXPECT_TRUE(Near(tf.position(), {11, 3, 0}));
}

struct Image : Component {
    Color color = Color::White();
    float fill = 1;
};

TEST_F(Shapes, ValueTweensThroughGettersAndSetters) {
    Image& img = tf.gameObject().AddComponent<Image>();
    // Alpha goes from 1 to 0, so it is 0.25 at 0.75 s. The setter writes the whole colour, so the
    // fade has to read the current one as it goes, or it would undo the change to r below.
    Fade([&img] { return img.color; }, [&img](Color c) { img.color = c; }, 0, 1).SetEase(Ease::Linear).SetTarget(img);
    FillAmount([&img] { return img.fill; }, [&img](float f) { img.fill = f; }, 0.25f, 1).SetEase(Ease::Linear);
    Vec2 scroll{0, 1};
    To([&] { return scroll; }, [&](Vec2 v) { scroll = v; }, Vec2{0, 0.5f}, 1).SetEase(Ease::OutBack);
    Run(0.5);
    img.color.r = 0.25f;  // someone else changes the colour meanwhile: a fade keeps it
    Run(0.25);
    EXPECT_FLOAT_EQ(img.color.a, 0.25f);
    EXPECT_EQ(img.color.r, 0.25f);
    EXPECT_FLOAT_EQ(img.fill, 1 - 0.75f * 0.75f);
    EXPECT_LT(scroll.y, 0.5f) << "out-back overshoots";
    Run(0.25);
    EXPECT_EQ(img.color.a, 0.0f);
    EXPECT_EQ(scroll, (Vec2{0, 0.5f}));

    std::vector<float> seen;
    // One call per frame and none for the start value: 12.5 at 0.25 s, then 15, 17.5 and 20.
    Float(10, 20, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Quat q = Quat::Identity();
    To([&] { return q; }, [&](Quat v) { q = v; }, Quat::Euler(0, 90, 0), 1).SetEase(Ease::Linear);
    Run(0.5);
    EXPECT_TRUE(Near(q * Vec3::Forward(), {std::sqrt(0.5f), 0, std::sqrt(0.5f)}));
    Run(0.5);
    EXPECT_EQ(seen, (std::vector<float>{12.5f, 15, 17.5f, 20}));
}

TEST_F(Shapes, TextIsTypedLetterByLetterKeepingTagsAndLettersWhole) {
    std::string shown;
    int sets = 0;
    const std::string full = "Hi <b>bold</b> \xC3\xA9!";  // 10 letters; the accent is two bytes
    Tween t = Text([&](const std::string& s) { shown = s, ++sets; }, full, 1).SetEase(Ease::Linear);
    Run(0.25);
    EXPECT_EQ(shown, "Hi");
    Run(0.25);
    EXPECT_EQ(shown, "Hi <b>bo");
    // 9.5 letters show as nine whole ones, ending with the accent; 0.96 gives 9.6, still nine, so
    // no further set is due.
    t.Goto(0.95f);
    EXPECT_EQ(shown, "Hi <b>bold</b> \xC3\xA9");
    const int before = sets;
    t.Goto(0.96f);
    EXPECT_EQ(sets, before) << "set only when the text changes";
    Run(0.25);
    EXPECT_EQ(shown, full);

    // Without rich text a tag is letters like any other; scrambling fills the rest with capitals.
    Text([&](const std::string& s) { shown = s; }, "a<b>", 1, {false, true}).SetEase(Ease::Linear);
    Run(0.5);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.substr(0, 2), "a<");
    // The cast matters: isupper is undefined for negative values, which a plain char may hold.
    EXPECT_TRUE(std::isupper(uint8_t(shown[2])) && std::isupper(uint8_t(shown[3])));
    Run(0.5);
    EXPECT_EQ(shown, "a<b>");
}

TEST_F(Shapes, RelativeAndPerAxisMoves) {
    tf.SetPosition({1, 2, 3});
    Move(tf, {1, 1, 1}, 0.5f).SetRelative();
    // Starts once the first move has ended, so it takes z from 4 to 0 and keeps the x and y which
    // that move reached. With no parent, local and world positions agree.
    LocalMoveZ(tf, 0, 0.25f).SetDelay(0.5f);
    Run(0.5);
    EXPECT_EQ(tf.position(), (Vec3{2, 3, 4}));
    Run(0.25);
    EXPECT_EQ(tf.position(), (Vec3{2, 3, 0}));
    ScaleY(tf, 0, 0.25f);
    Run(0.25);
    EXPECT_EQ(tf.localScale(), (Vec3{1, 0, 1}));
}

}  // namespace
