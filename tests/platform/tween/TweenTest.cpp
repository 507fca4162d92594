// Timing, clocks, loops, lifetime and handles of single tweens.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"

using namespace eng;
using namespace eng::tween;
using testing_support::EngineTest;

namespace {

// Drives tweens through hand-stepped frames and checks their values, callback counts and handle
// state. A box object is the usual target, Run steps the engine in quarter seconds and X reads the
// position back. Tweens take their start values when they begin, so a test may still move the
// object after making one. The program's new and delete are replaced as well and count calls while
// g_counting is set; the last test uses that to show that a warmed pool works without allocating.
struct Panel : Component {
    float fill = 0;
};

class Tweens : public EngineTest {
protected:
    // Declared before tf, whose initialiser uses it; members are built in order of declaration.
    Object& obj = scene.CreateObject("Box");
    Transform& tf = obj.transform();
    std::vector<std::string> log;

    // Frames of a quarter second: tween times land exactly on the quarters.
    void Run(double seconds, double step = 0.25) {
        // The small slack stops rounding in t from adding a frame. A time that is no multiple of
        // step is rounded up, so Run(0.3) makes two frames.
        for (double t = 0; t < seconds - 1e-9; t += step) engine.Step(step);
    }
    float X() const { return obj.transform().position().x; }
};

TEST_F(Tweens, MovesAlongTheEaseAndEndsExactlyOnTheTarget) {
    int completes = 0;
    Tween t = MoveX(tf, 4, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    tf.SetPosition({0, 7, 0});  // read when the tween starts, not when it is made
    Run(0.25);
    EXPECT_FLOAT_EQ(X(), 1);
    EXPECT_FLOAT_EQ(tf.position().y, 7) << "MoveX leaves the other axes alone";
    EXPECT_TRUE(t.IsActive() && t.IsPlaying());
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
    // Runs 0.25 s past the end, so the exact compare below shows that the overrun is cut off.
    Run(1);
    EXPECT_EQ(X(), 4.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive()) << "killed once complete";
    Run(1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(engine.tweens().AliveCount(), 0);
}

TEST_F(Tweens, LoopsRestartYoyoAndIncrementAtTheirBoundaries) {
    struct Case {
        LoopType type;
        // x after 1.25, 2.5 and 3.5 s of three one-second loops. At 1.25 s the second loop is a
        // quarter done: restart gives 0.25, yoyo is on its way back at 1 - 0.25, and incremental
        // adds the finished loop, 1 + 0.25.
        float at1_25, at2_5, atEnd;
    } cases[] = {
        {LoopType::Restart, 0.25f, 0.5f, 1.0f},
        {LoopType::Yoyo, 0.75f, 0.5f, 1.0f},  // three loops: out, back, out
        {LoopType::Incremental, 1.25f, 2.5f, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        tf.SetPosition({});
        int steps = 0, completes = 0;
        MoveX(tf, 1, 1).SetEase(Ease::Linear).SetLoops(3, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completes;
        });
        Run(1.25);
        EXPECT_FLOAT_EQ(X(), c.at1_25);
        EXPECT_EQ(steps, 1);
        Run(1.25);
        EXPECT_FLOAT_EQ(X(), c.at2_5);
        Run(1);
        EXPECT_FLOAT_EQ(X(), c.atEnd);
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(completes, 1);
    }
    // An even number of yoyo loops comes back to the start.
    tf.SetPosition({});
    MoveX(tf, 1, 0.5f).SetLoops(2, LoopType::Yoyo);
    Run(2);
    EXPECT_EQ(X(), 0.0f);
}

TEST_F(Tweens, EndlessLoopsRunForeverAndOneUpdateMayCrossSeveralLoops) {
    int steps = 0;
    Tween t = MoveX(tf, 1, 0.1f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    Run(0.25);  // 2.5 loops in one update
    EXPECT_EQ(steps, 2);
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
    Run(100);
    EXPECT_TRUE(t.IsActive());
    // 100.25 s over 0.1 s is 1002.5 loops; the spare half keeps float rounding from changing the
    // whole count.
    EXPECT_EQ(t.CompletedLoops(), 1002);
    t.Complete();  // no end to jump to
    EXPECT_TRUE(t.IsActive());
}

TEST_F(Tweens, DelayIsWaitedOnceBeforeTheFirstLoopAndStartValuesAreReadAfterIt) {
    int starts = 0;
    MoveX(tf, 2, 1).SetEase(Ease::Linear).SetDelay(0.5f).SetLoops(2).OnStart([&] { ++starts; });
    Run(0.5);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(X(), 0.0f);
    tf.SetPosition({1, 0, 0});  // moved while the tween waits
    Run(0.5);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(X(), 1.5f) << "starts from where the object was when the delay ended";
    Run(0.75);  // second loop begins with no second delay
    // 1.25 s of running time is 0.25 s into the second loop, which restarts from 1: 1 + 0.25 * (2
    // - 1).
    EXPECT_FLOAT_EQ(X(), 1.25f);
}

TEST_F(Tweens, ScaledTweensStopAtTimeScaleZeroUnscaledOnesDoNot) {
    Object& other = scene.CreateObject("Other");
    MoveX(tf, 1, 1).SetEase(Ease::Linear);
    MoveX(other.transform(), 1, 1).SetEase(Ease::Linear).SetUnscaled();
    Scale(tf, 2, 1).SetUpdate(TweenUpdate::Fixed, true);
    engine.time().timeScale = 0;
    Run(0.5);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_FLOAT_EQ(other.transform().position().x, 0.5f);
    EXPECT_EQ(tf.localScale().x, 1.0f) << "no physics steps run while paused, so fixed tweens wait";
    engine.time().timeScale = 2;
    Run(0.25);
    EXPECT_FLOAT_EQ(X(), 0.5f) << "scaled time runs at twice the speed";
    EXPECT_FLOAT_EQ(other.transform().position().x, 0.75f);
    EXPECT_GT(tf.localScale().x, 1.0f);
}

TEST_F(Tweens, UpdateKindsRunAtTheirPlaceInTheFrame) {
    struct Watcher : Component {
        Transform* watched = nullptr;
        std::vector<float>* seen = nullptr;
        void Update() override { seen->push_back(watched->position().x); }
        void LateUpdate() override { seen->push_back(watched->position().x); }
    };
    MoveX(tf, 1, 1).SetEase(Ease::Linear).SetUpdate(TweenUpdate::Fixed);
    // Two steps of 0.01 add up to one physics step of 0.02 s, and the tween moves by that step's
    // length.
    engine.Step(0.01);  // no physics step yet
    EXPECT_EQ(X(), 0.0f);
    engine.Step(0.01);
    EXPECT_FLOAT_EQ(X(), 0.02f);

    Kill(tf);
    tf.SetPosition({});
    std::vector<float> seen;
    obj.AddComponentWith<Watcher>([&](Watcher& w) {
        w.watched = &tf;
        w.seen = &seen;
    });
    MoveX(tf, 1, 1).SetEase(Ease::Linear).SetUpdate(TweenUpdate::Late);
    Run(0.5);
    // Update and LateUpdate of a frame both see the value of the previous frame's late update.
    EXPECT_EQ(seen, (std::vector<float>{0, 0, 0.25f, 0.25f}));

    // Moved between updates and back, it is still advanced once per frame.
    Kill(tf);
    tf.SetPosition({});
    MoveX(tf, 1, 1).SetEase(Ease::Linear).SetUpdate(TweenUpdate::Fixed).SetUpdate(TweenUpdate::Normal);
    // Driven by both clocks it would be near 1 here, and by neither it would be 0.
    Run(0.5);
    EXPECT_FLOAT_EQ(X(), 0.5f);
}

TEST_F(Tweens, TweensOfADestroyedObjectEndQuietly) {
    int calls = 0;
    // Both callbacks share one counter, so zero below means that losing the object fires neither.
    Tween move = Move(tf, {1, 1, 1}, 1).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    Tween paused = Scale(tf, 3, 1);
    paused.Pause();
    Panel& panel = scene.CreateObject("Panel").AddComponent<Panel>();
    Panel* raw = &panel;
    int writes = 0;
    // The lambdas hold a bare pointer, so SetTarget is what ties the tween to the panel's life;
    // without it a later update would touch a destroyed component.
    Tween fill = FillAmount([raw] { return raw->fill; }, [raw, &writes](float v) { raw->fill = v, ++writes; }, 1, 1)
                     .SetTarget(panel);
    Run(0.25);
    const int writesBefore = writes;
    // Destruction waits for the end of the next frame, so the fill tween still writes once in it,
    // hence writesBefore + 1.
    scene.Destroy(&obj);
    scene.Destroy(&panel.gameObject());
    Run(0.5);  // destroyed at the end of the first of these frames
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(writes, writesBefore + 1) << "no write after the component is gone";
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(paused.IsActive()) << "paused tweens are dropped with their object too";
    EXPECT_FALSE(fill.IsActive());
    EXPECT_EQ(engine.tweens().AliveCount(), 0);
}

TEST_F(Tweens, KillByTargetKillsOnlyThatTargetsTweens) {
    Object& other = scene.CreateObject("Other");
    int completes = 0, kills = 0;
    MoveX(tf, 5, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Scale(tf, 2, 1).SetLoops(-1);
    Tween keep = MoveX(other.transform(), 5, 1);
    EXPECT_TRUE(IsTweening(tf));
    EXPECT_EQ(Kill(tf, true), 2);
    EXPECT_EQ(X(), 5.0f) << "complete jumps to the end first";
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 2 - 1) << "the completed one is killed once, the endless one has no kill callback";
    EXPECT_FALSE(IsTweening(tf));
    EXPECT_TRUE(keep.IsActive());
    EXPECT_EQ(Kill(tf), 0);
}

TEST_F(Tweens, AKilledHandleIsInertEvenWhenItsSlotIsReused) {
    int completes = 0;
    Tween old = MoveX(tf, 1, 1).OnComplete([&] { ++completes; });
    old.Kill();
    EXPECT_EQ(completes, 0) << "kill without complete calls no completion";
    // Nothing runs between the kill and this call, so the slot is free again at once. The index
    // alone therefore cannot tell the two handles apart.
    Tween fresh = MoveX(tf, 2, 1).SetEase(Ease::Linear);
    EXPECT_EQ(fresh.Id().index, old.Id().index) << "the pool reuses the slot";
    old.Kill();
    old.Pause();
    old.Complete();
    // Setters on a dead handle can still be chained but change nothing; the 100 would stand out if
    // the callback reached the new tween.
    old.SetLoops(5).SetDelay(3).OnComplete([&] { completes += 100; });
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old.IsPlaying());
    EXPECT_EQ(old.Duration(), 0);
    Run(1);
    EXPECT_EQ(X(), 2.0f) << "the new tween was untouched";
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(Tween().IsActive()) << "a default handle is inert";
}

TEST_F(Tweens, PausePlayRestartGotoAndComplete) {
    int completes = 0;
    Tween t = MoveX(tf, 4, 2).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
    Run(0.5);
    t.Pause();
    Run(1);
    EXPECT_FLOAT_EQ(X(), 1);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Run(0.5);
    EXPECT_FLOAT_EQ(X(), 2);
    t.Goto(1.5f);
    EXPECT_FLOAT_EQ(X(), 3);
    t.Complete();
    EXPECT_EQ(X(), 4.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(t.IsActive() && t.IsComplete()) << "kept: auto-kill is off";
    t.Complete();
    EXPECT_EQ(completes, 1) << "completion is called once";
    t.Restart();
    EXPECT_EQ(X(), 0.0f) << "back to the start value";
    Run(2);
    EXPECT_EQ(X(), 4.0f);
    EXPECT_EQ(completes, 2);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweens, CallbacksMayKillCreateAndThrowWithoutHarm) {
    LogCapture cap;
    Tween thrower = Scale(tf, 2, 0.5f).OnUpdate([] { throw std::runtime_error("boom"); });
    // Declared empty first, because the callback captures the handle by reference and uses it
    // after the assignment.
    Tween swap;
    std::string seen;
    // 64 characters are more than common small-string buffers hold, so the captured text lives on
    // the heap, where releasing it too early is more likely to show.
    swap = ScaleY(tf, 3, 1).OnUpdate([&swap, &seen, word = std::string(64, 'w')] {
        swap.OnUpdate([] {});  // replaces the callback that is running...
        seen = word;           // ...whose captures must live until it returns
    });
    Tween self;
    int after = 0;
    self = MoveX(tf, 1, 1).OnUpdate([&] { self.Kill(); }).OnComplete([&] { ++after; });
    Object& other = scene.CreateObject("Other");
    // Made last, so the other callbacks have run before KillAll ends their tweens; the checks for
    // boom and seen rely on that. The scale made after KillAll is not caught by it, and it alone
    // raises after.
    Tween chained = MoveX(other.transform(), 1, 0.25f).OnComplete([&] {
        KillAll();  // everything, this tween included
        Scale(other.transform(), 2, 0.25f).SetEase(Ease::Linear).OnComplete([&] { ++after; });
    });
    Run(0.25);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(thrower.IsActive()) << "killed by the chained tween's KillAll";
    EXPECT_FALSE(chained.IsActive());
    EXPECT_TRUE(cap.Contains("boom"));
    EXPECT_EQ(seen, std::string(64, 'w'));
    Run(0.5);
    EXPECT_EQ(other.transform().localScale().x, 2.0f) << "made inside a callback, it ran to its end";
    EXPECT_EQ(after, 1);
}

TEST_F(Tweens, DelayedCallsRunOnTheirClock) {
    std::vector<std::string> order;
    DelayedCall(0.5f, [&] { order.push_back("scaled"); });
    DelayedCall(
        0.5f, [&] { order.push_back("real"); }, true);
    engine.time().timeScale = 0;
    Run(0.75);
    EXPECT_EQ(order, (std::vector<std::string>{"real"}));
    engine.time().timeScale = 1;
    // The scaled call has not advanced at all during the pause, so it needs the whole 0.5 s now.
    Run(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(Tweens, BadSettingsAreClampedNotTrusted) {
    // Negative length and delay act as zero, and zero loops as one. A NaN speed that reached the
    // elapsed time would make every comparison with the end false, so the tween could not finish.
    Tween t = MoveX(tf, 1, -3).SetDelay(-1).SetTimeScale(std::nanf("")).SetLoops(0);
    EXPECT_EQ(t.Duration(), 0);
    EXPECT_EQ(t.Loops(), 1);
    Run(0.25);
    EXPECT_EQ(X(), 1.0f) << "a tween of no length jumps to its end at its first update";
    // An endless loop of no length would never end: it plays once.
    int completes = 0;
    Scale(tf, 3, 0).SetLoops(-1).OnComplete([&] { ++completes; });
    Run(0.25);
    EXPECT_EQ(completes, 1);
}

// ---- The pool ----

int g_allocations = 0;
bool g_counting = false;

}  // namespace

// This program's own new and delete count allocations on top of malloc and free. GCC pairs the
// replaced delete's free with the new it can see at inlined call sites and warns, wrongly: both
// sides are ours and match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    // malloc(0) may return null, which would look like a failure, so at least one byte is asked
    // for.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form has to be replaced too, as compilers may call it instead; both must free what
// malloc gave.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST_F(Tweens, AWarmPoolMakesRunsAndKillsTweensWithoutAllocating) {
    SetTweensCapacity(777, 100);
    EXPECT_GE(engine.tweens().PoolSize(), 877);
    int calls = 0;
    auto burst = [&] {
        for (int i = 0; i < 150; ++i) {  // 600 records
            Tween t = Move(tf, {1, 2, 3}, 0.5f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo);
            t.OnComplete([&calls, t] { calls += t.Loops(); });
            Sequence s = NewSequence();
            s.Append(Scale(tf, 2, 0.25f)).AppendInterval(0.1f).AppendCallback([&calls] { ++calls; });
        }
        // Calls the tween system directly, so that what the rest of a frame allocates is not
        // counted. After 0.1 s no tween has reached its end, so KillAll finds them all running.
        engine.tweens().Update(TweenUpdate::Normal, 0.1f, 0.1f);
        KillAll();
        engine.tweens().Update(TweenUpdate::Normal, 0.1f, 0.1f);
    };
    burst();  // warms every record used
    const int pool = engine.tweens().PoolSize();
    g_allocations = 0;
    g_counting = true;
    burst();
    // Turned off before the checks, which may allocate themselves.
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_EQ(engine.tweens().PoolSize(), pool);
}

}  // namespace
