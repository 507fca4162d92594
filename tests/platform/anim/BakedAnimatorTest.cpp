// The baked clip player: clips by index, speed, pause and restart, and the named events at clip
// times that the zombies' gate blows hang on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/BakedAnimator.h"
#include "support/EngineFixture.h"

namespace {

using eng::AnimClip;
using eng::BakedAnimator;

// One event as the listener received it: its name and the number attached to it in the clip.
struct Heard {
    std::string name;
    float value;
};

class BakedAnimatorTest : public testing_support::EngineTest {
protected:
    // Each animator made here reports into the same list, so a test that makes several has to
    // clear the list or destroy the old ones.
    BakedAnimator& Make(std::vector<AnimClip> clips) {
        eng::Object& o = scene.CreateObject("Zombie");
        auto& a = o.AddComponentWith<BakedAnimator>(
            [&](BakedAnimator& b) { b.clips = std::make_shared<const std::vector<AnimClip>>(std::move(clips)); });
        a.onEvent.Add([this](const std::string& n, float v) { heard.push_back({n, v}); });
        return a;
    }
    // A blow at 0.5 s of a 1 s loop, a run without events, and a one-shot with a marker at its end.
    std::vector<AnimClip> Standard() {
        // Tests choose clips by their place in this list: 0 is Attack, 1 is Run and 2 is Die.
        return {{"Attack", 1.0f, true, {{0.5f, "HitAnim", 7}}},
                {"Run", 0.8f, true, {}},
                {"Die", 1.0f, false, {{0.0f, "Start", 0}, {1.0f, "End", 1}}}};
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& h : heard) n += h.name == name;
        return n;
    }
    std::vector<Heard> heard;
};

TEST_F(BakedAnimatorTest, EventsFireOncePerLoopAtTheirTimeScaledBySpeed) {
    struct Case {
        float speed;
        float seconds;  // of game time, in frames of 1/60 s
        int blows;
    };
    // A blow at 0.5 of a 1 s clip: at speed 1 the blows come at 0.5, 1.5, 2.5 ...
    const Case cases[] = {{1.0f, 0.45f, 0}, {1.0f, 0.55f, 1}, {1.0f, 3.0f, 3},
                          {2.0f, 3.0f, 6},  {0.5f, 3.2f, 2},  {0.0f, 3.0f, 0}};
    // Clip time is game time multiplied by speed. At speed 2, 3 s cover 6 s of the clip and so six
    // blows, while at 0.5, 3.2 s cover only 1.6 s and reach the blows at 0.5 and 1.5. The
    // durations keep clear of the blow times, so rounding of the frame time cannot change a count.
    for (const Case& c : cases) {
        heard.clear();
        BakedAnimator& a = Make(Standard());
        a.Play(0);
        a.speed = c.speed;
        Seconds(c.seconds);
        EXPECT_EQ(Count("HitAnim"), c.blows) << "speed " << c.speed << " for " << c.seconds << " s";
        // Destroyed at once, because an old animator would go on playing and add its blows to the
        // next case.
        scene.DestroyImmediate(&a.gameObject());
    }
}

TEST_F(BakedAnimatorTest, AMarkerOnAStepBoundaryFiresExactlyOnce) {
    BakedAnimator& a = Make(Standard());
    a.Play(0);
    // 0.25 is exact in binary, so the steps meet the marker with no rounding. Eight of them make 2
    // s, with blows at 0.5 and 1.5. Each blow ends one step and begins the next, and only one of
    // the two may fire it.
    for (int i = 0; i < 8; ++i) a.Advance(0.25f);  // steps land exactly on 0.5 and on the wraps
    EXPECT_EQ(Count("HitAnim"), 2);
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard[0].value, 7);
    EXPECT_EQ(a.loopsDone(), 2);
}

TEST_F(BakedAnimatorTest, AMarkerAtZeroFiresOnTheFirstStepAndAfterEachWrap) {
    BakedAnimator& a = Make({{"Loop", 1.0f, true, {{0.0f, "Begin", 0}}}});
    a.Play(0);
    a.Advance(0.1f);
    EXPECT_EQ(Count("Begin"), 1);
    // The clip is at 0.95 here, and the next 0.1 takes it past 1 into the second loop.
    a.Advance(0.85f);
    EXPECT_EQ(Count("Begin"), 1);
    a.Advance(0.1f);  // wraps
    EXPECT_EQ(Count("Begin"), 2);
}

TEST_F(BakedAnimatorTest, AOneShotClipStopsAtItsEndAndFiresItsEndMarkerOnce) {
    BakedAnimator& a = Make(Standard());
    a.Play(2);
    a.Advance(0.6f);
    // The second step would reach 1.2 but stops at the end, 1.0, and fires End there. The 5 s
    // after it must change nothing.
    a.Advance(0.6f);
    a.Advance(5.0f);
    EXPECT_EQ(Count("Start"), 1);
    EXPECT_EQ(Count("End"), 1);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.currentTime(), 1.0f);
    // Asking for it again plays it again.
    a.Play(2);
    a.Advance(1.5f);
    EXPECT_EQ(Count("End"), 2);
}

TEST_F(BakedAnimatorTest, PlayChoosesClipsAndLeavesTheRunningOneUndisturbed) {
    BakedAnimator& a = Make(Standard());
    a.Play(0);
    a.Advance(0.3f);
    a.Play(0);  // already playing: goes on
    EXPECT_FLOAT_EQ(a.currentTime(), 0.3f);
    a.Play(1);
    EXPECT_EQ(a.currentClip(), 1);
    EXPECT_FLOAT_EQ(a.currentTime(), 0.0f);
    EXPECT_TRUE(a.Play("Attack"));
    EXPECT_EQ(a.currentClip(), 0);
    // An unknown name is refused and the current clip plays on. An unknown index, further down,
    // stops playback and leaves -1 as the current clip.
    EXPECT_FALSE(a.Play("Dance"));
    EXPECT_EQ(a.currentClip(), 0);

    eng::LogCapture log;
    a.Play(9);
    EXPECT_EQ(a.currentClip(), -1);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(log.Contains("no clip 9"));
    a.Advance(2.0f);  // nothing to play, nothing heard
    EXPECT_EQ(Count("HitAnim"), 0);
}

TEST_F(BakedAnimatorTest, PauseHoldsTheClipAndRestartBeginsItAgain) {
    BakedAnimator& a = Make(Standard());
    a.Play(0);
    Seconds(0.3);
    a.Pause();
    float held = a.currentTime();
    // Unpaused, the clip would run from 0.3 to 2.3 and strike twice.
    Seconds(2.0);
    EXPECT_FLOAT_EQ(a.currentTime(), held);
    EXPECT_EQ(Count("HitAnim"), 0);
    a.Play(0);  // a paused clip asked for again starts over
    EXPECT_FLOAT_EQ(a.currentTime(), 0.0f);
    a.Pause();
    a.Resume();
    // Resume goes on from 0, where Play left the clip, so 0.6 s reach the blow at 0.5 once.
    Seconds(0.6);
    EXPECT_EQ(Count("HitAnim"), 1);
    a.RestartAnim();
    EXPECT_FLOAT_EQ(a.currentTime(), 0.0f);
    EXPECT_TRUE(a.isPlaying());
}

TEST_F(BakedAnimatorTest, AHugeStepFiresAtMostTheCappedNumberOfLoops) {
    BakedAnimator& a = Make(Standard());
    a.Play(0);
    // A hundred loops in one step. The events are capped, and the clip time must still end up
    // inside one loop.
    a.Advance(100.0f);
    EXPECT_EQ(Count("HitAnim"), BakedAnimator::kMaxLoopsPerFrame);
    EXPECT_GE(a.currentTime(), 0.0f);
    EXPECT_LT(a.currentTime(), 1.0f);
}

TEST_F(BakedAnimatorTest, AListenerThatSwitchesClipsEndsTheOldClipsEvents) {
    BakedAnimator& a =
        Make({{"Two", 1.0f, true, {{0.2f, "First", 0}, {0.4f, "Second", 0}}}, {"Other", 1.0f, true, {}}});
    a.onEvent.Add([&a](const std::string& n, float) {
        if (n == "First") a.Play(1);
    });
    a.Play(0);
    // The step crosses both markers, 0.2 and 0.4. The switch at the first drops the second, and
    // Other starts at 0 without taking over the remaining 0.3 s.
    a.Advance(0.5f);
    EXPECT_EQ(Count("First"), 1);
    EXPECT_EQ(Count("Second"), 0);
    EXPECT_EQ(a.currentClip(), 1);
    EXPECT_FLOAT_EQ(a.currentTime(), 0.0f);
}

TEST_F(BakedAnimatorTest, EnablingPlaysTheDefaultClipFromItsStartAndHiddenBodiesDoNotAdvance) {
    BakedAnimator& a = Make(Standard());
    // Set after the animator was created, so it only takes effect when the object is switched off
    // and on again.
    a.defaultClip = 1;
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);
    EXPECT_EQ(a.currentClip(), 1);
    // Moves away from the default clip, so that the return to clip 1 at the end can only come from
    // enabling the object.
    a.Play(0);
    Seconds(0.2);
    a.gameObject().SetActive(false);
    // Had the hidden body advanced, 0.2 + 2.0 s would have passed the blows at 0.5 and 1.5.
    Seconds(2.0);
    EXPECT_EQ(Count("HitAnim"), 0);
    a.gameObject().SetActive(true);
    EXPECT_EQ(a.currentClip(), 1);
    EXPECT_FLOAT_EQ(a.currentTime(), 0.0f);
}

}  // namespace
