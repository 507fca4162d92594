// Sequences: placement on the timeline, callbacks, loops, nesting and refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"

using namespace eng;
using namespace eng::tween;
using testing_support::EngineTest;

namespace {

class Sequences : public EngineTest {
protected:
    Transform& a = scene.CreateObject("A").transform();
    Transform& b = scene.CreateObject("B").transform();
    std::vector<std::string> log;

    // Advances the engine in fixed steps; a length that is no multiple of the step runs past it.
    // The small slack stops rounding in the sum from adding an extra step. The default of 0.25 is
    // exact in binary, so the tests can land right on a boundary.
    void Run(double seconds, double step = 0.25) {
        for (double t = 0; t < seconds - 1e-9; t += step) engine.Step(step);
    }
    static float X(const Transform& t) { return t.position().x; }
    // The text moves into the callback, but the log is reached through the fixture, so entries
    // appear in the order the callbacks fire.
    auto Note(std::string what) {
        return [this, what = std::move(what)] { log.push_back(what); };
    }
};

TEST_F(Sequences, PlacesTweensIntervalsAndCallbacksOnOneTimeline) {
    Sequence s = NewSequence();
    s.Append(MoveX(a, 1, 1).SetEase(Ease::Linear))      // 0.5 .. 1.5 after the prepended interval
        .Append(MoveX(a, 3, 1).SetEase(Ease::Linear))   // 1.5 .. 2.5, from wherever the first ended
        .AppendInterval(0.5f)                           // 2.5 .. 3
        .Append(MoveX(b, 2, 1).SetEase(Ease::Linear))   // 3 .. 4
        .Join(Scale(b, 3, 0.5f).SetEase(Ease::Linear))  // 3 .. 3.5
        .InsertCallback(1.25f, Note("insert"))          // at 1.75
        .AppendCallback(Note("end"))                    // at 4
        .PrependInterval(0.5f)
        .OnComplete(Note("complete"));
    // 0.5 + 1 + 1 + 0.5 + 1 = 4: the joined scale ends inside the last move and adds nothing, and
    // the interval prepended last shifts everything already placed.
    EXPECT_FLOAT_EQ(s.Duration(), 4.0f);
    Run(0.5);
    EXPECT_EQ(X(a), 0.0f) << "nothing moves during the prepended interval";
    Run(0.5);
    EXPECT_FLOAT_EQ(X(a), 0.5f);
    // Now at 1.75, a quarter into the second move: 1 + 0.25 * 2 = 1.5. Had that move taken its
    // start when it was created, it would run from 0 and show 0.75.
    Run(0.75);
    EXPECT_EQ(log, (std::vector<std::string>{"insert"}));
    EXPECT_FLOAT_EQ(X(a), 1.5f) << "the second move started from the first one's end";
    Run(1.5);  // 3.25
    EXPECT_EQ(X(a), 3.0f);
    EXPECT_FLOAT_EQ(X(b), 0.5f);
    EXPECT_FLOAT_EQ(b.localScale().x, 2.0f);
    // Runs to 4.5, past the end, so the final values must be exact and the callback at 4 must come
    // before the completion.
    Run(1.25);
    EXPECT_EQ(X(b), 2.0f);
    EXPECT_EQ(b.localScale().x, 3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"insert", "end", "complete"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(engine.tweens().AliveCount(), 0) << "the nested tweens went with it";
}

TEST_F(Sequences, LoopTypesOfASequence) {
    struct Case {
        LoopType type;
        // One loop lasts 2 seconds and moves by 2, so 2.5 is half a second into the second loop: 0
        // + 0.5 when restarted, 2 - 0.5 when played back, 2 + 0.5 when incremental.
        float at2_5, atEnd;
        int ends;
    } cases[] = {
        {LoopType::Restart, 0.5f, 2.0f, 2},  // starts over from the first move's start
        {LoopType::Yoyo, 1.5f, 0.0f, 1},     // plays back through the second move; its end callback once
        {LoopType::Incremental, 2.5f, 4.0f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        // The cases share one object and the moves are relative, so without this reset each case
        // would start where the previous one ended.
        a.SetPosition({});
        log.clear();
        int steps = 0;
        Sequence s = NewSequence();
        s.Append(MoveX(a, 1, 1).SetEase(Ease::Linear).SetRelative())
            .Append(MoveX(a, 1, 1).SetEase(Ease::Linear).SetRelative())
            .AppendCallback(Note("end"))
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++steps; });
        Run(2.5);
        EXPECT_FLOAT_EQ(X(a), c.at2_5);
        EXPECT_EQ(steps, 1);
        Run(1.5);
        EXPECT_FLOAT_EQ(X(a), c.atEnd);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(int(log.size()), c.ends);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(Sequences, WaitBeforeEveryLoopAsTheDesignersAnimationsDo) {
    // An interval, then a turn by 90 degrees, again and again: each loop adds its turn.
    Sequence s = NewSequence();
    s.AppendInterval(0.5f)
        .Append(LocalRotate(a, {0, 90, 0}, 0.5f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear))
        .SetLoops(-1, LoopType::Incremental);
    Run(0.5);
    EXPECT_NEAR(a.forward().x, 0, 1e-5f) << "waits first";
    Run(0.5);
    EXPECT_NEAR(a.forward().x, 1, 1e-5f);
    Run(0.5);
    EXPECT_NEAR(a.forward().x, 1, 1e-5f) << "waits again before the second turn";
    Run(0.5);
    // Two turns make 180 degrees, taking forward from +z through +x to -z. A loop that began again
    // from the first rotation would end at +x.
    EXPECT_NEAR(a.forward().z, -1, 1e-5f);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(Sequences, NestedTweensKeepTheirDelayPlayEndlessLoopsOnceAndIgnoreTheirOwnControls) {
    Tween inner = MoveX(a, 1, 1).SetEase(Ease::Linear).SetDelay(0.5f).SetLoops(-1);
    Sequence s = NewSequence();
    s.Append(inner).Append(Scale(a, 2, 0.5f));
    // The delay of 0.5, one pass of 1 second in place of the endless loops, and the scale's 0.5
    // make 2.
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    inner.Pause();
    inner.Kill();
    EXPECT_TRUE(inner.IsActive()) << "a nested tween belongs to its sequence";
    EXPECT_EQ(Kill(a), 0) << "nor is it killed by its target's kill";
    // The move has run for 0.5 after its delay, which also shows that the Pause above had no
    // effect.
    Run(1);
    EXPECT_FLOAT_EQ(X(a), 0.5f);
    Run(1);
    EXPECT_EQ(X(a), 1.0f);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(Sequences, ASequenceInsideASequence) {
    Sequence inner = NewSequence();
    inner.Append(MoveX(a, 1, 0.5f).SetEase(Ease::Linear)).AppendCallback(Note("inner"));
    Sequence outer = NewSequence();
    // One outer loop lasts 0.25 + 0.5 + 0.5 = 1.25 seconds, so the checks at 0.5 and 1 fall in the
    // first loop and the one at 1.75 is 0.5 into the second.
    outer.AppendInterval(0.25f).Append(inner).Append(MoveX(b, 1, 0.5f).SetEase(Ease::Linear)).SetLoops(2);
    Run(0.5);
    EXPECT_FLOAT_EQ(X(a), 0.5f);
    Run(0.5);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FLOAT_EQ(X(b), 0.5f);
    Run(0.75);  // second loop: everything back at its start, then on again
    EXPECT_FLOAT_EQ(X(a), 0.5f);
    EXPECT_EQ(X(b), 0.0f);
    Run(1);
    EXPECT_EQ(log.size(), 2u) << "the inner callback fires in each loop";
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(Sequences, KilledWholeWhenATweensObjectIsDestroyedOrWhenKilled) {
    Sequence s = NewSequence();
    s.Append(MoveX(a, 1, 1)).Append(MoveX(b, 1, 1)).OnComplete(Note("complete")).OnKill(Note("kill"));
    Run(0.5);
    // The destroyed object belongs to the second move, which has not had its turn yet, and still
    // the whole sequence ends. From here on b must not be used.
    scene.Destroy(&b.gameObject());
    Run(2);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(log.empty()) << "no callbacks when a tween's object vanished";
    EXPECT_EQ(engine.tweens().AliveCount(), 0);

    Sequence t = NewSequence();
    t.Append(MoveX(a, 5, 1)).OnKill(Note("kill"));
    Run(0.25);
    // Passing true completes before killing, so the move jumps to 5 and the kill callback still
    // fires, unlike after a destroyed object.
    t.Kill(true);
    EXPECT_EQ(X(a), 5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
    EXPECT_EQ(engine.tweens().AliveCount(), 0);
}

TEST_F(Sequences, RefusesWhatCannotBeAdded) {
    LogCapture cap;
    Tween running = MoveX(a, 1, 1);
    Run(0.25);
    Sequence s = NewSequence();
    s.Append(running);
    // Must be checked before the refusal at the end, whose message contains the same words.
    EXPECT_TRUE(cap.Contains("has started"));
    Tween t = MoveX(b, 1, 1);
    s.Append(t);
    Sequence other = NewSequence();
    other.Append(t);
    EXPECT_TRUE(cap.Contains("already in a sequence"));
    s.Append(s);
    EXPECT_TRUE(cap.Contains("itself"));
    other.Append(Tween());
    EXPECT_TRUE(cap.Contains("not active"));
    // Starts the sequence, which closes it to further additions.
    Run(0.25);
    s.Append(MoveX(b, 2, 1));
    EXPECT_TRUE(cap.Contains("the sequence has started"));
    // Only the one-second move of b was accepted; each refused addition left the length alone.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
}

TEST_F(Sequences, RestartAndCompleteShowTheWholeTimeline) {
    Sequence s = NewSequence();
    // Auto kill is off because a completed sequence would otherwise be gone before Restart and
    // Goto could act on it.
    s.Append(MoveX(a, 1, 1).SetEase(Ease::Linear))
        .Append(MoveX(a, 3, 1).SetEase(Ease::Linear))
        .AppendCallback(Note("end"))
        .SetAutoKill(false);
    Run(0.5);
    s.Complete();
    EXPECT_EQ(X(a), 3.0f);
    EXPECT_EQ(log.size(), 1u);
    s.Restart();
    // Both moves write the same x, with recorded starts of 0 and 1, so rewinding has to leave the
    // earlier tween's value in place last.
    EXPECT_EQ(X(a), 0.0f) << "the first move's start wins over the second's";
    Run(2);
    EXPECT_EQ(X(a), 3.0f);
    EXPECT_EQ(log.size(), 2u) << "the callback fires again after a restart";
    s.Goto(0.25f);
    EXPECT_FLOAT_EQ(X(a), 0.25f) << "going back shows the earlier value";
}

}  // namespace
