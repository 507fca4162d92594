/*
 * Tests the frame loop's timing: coroutines started on components, events changed while they are
 * raised, and fixed physics steps. Most routine tests append words to a log, so the expected
 * vector shows how far a routine got and in which order. A routine runs up to its first wait
 * inside StartCoroutine and is resumed by later frames, so each test steps a chosen number of
 * frames between checks. The last test looks at the memory behind routines and expects a released
 * frame to be used again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "platform/loop/Routine.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineTest;

namespace {

// An empty component, needed because coroutines are started on a component and end with its
// object.
struct Owner : Component {};

class Routines : public EngineTest {
protected:
    Object& obj = scene.CreateObject("Owner");
    Owner& owner = obj.AddComponent<Owner>();
    std::vector<std::string> log;
};

// Has one wait of each kind used here: next frame, scaled time and end of frame. The log is kept
// by reference across the waits, so it must outlive the routine.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await NextFrame();
    log.push_back("frame");
    co_await WaitForSeconds(0.5f);
    log.push_back("half");
    co_await WaitForEndOfFrame();
    log.push_back("end");
}

TEST_F(Routines, RunToFirstWaitAtOnceThenResumeByClock) {
    owner.StartCoroutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    Frames(1);
    EXPECT_EQ(log.back(), "frame");
    // 0.45 s is short of the half-second wait, and the 0.1 s after it takes the clock to 0.55 s.
    Seconds(0.45);
    EXPECT_EQ(log.back(), "frame");
    Seconds(0.1);
    EXPECT_EQ(log.back(), "end") << "the end-of-frame wait comes in the same frame as the timed one";
    EXPECT_EQ(engine.routines().Running(), 0u);
}

TEST_F(Routines, StoppedWithTheirObjectWithoutRunningTheRest) {
    owner.StartCoroutine(Steps(log));
    obj.SetActive(false);
    // Switching the object on again must not bring the stopped routine back.
    obj.SetActive(true);
    Frames(120);
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(owner.RunningCoroutines(), 0);

    owner.StartCoroutine(Steps(log));
    scene.Destroy(&obj);  // takes effect at the end of the next frame, which still runs its routines
    Frames(120);
    // The second "begin" comes from the second start. Its "frame" shows that one more frame ran
    // before the destruction took effect, and "half" never comes.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "begin", "frame"}));
    EXPECT_EQ(engine.routines().Running(), 0u);
}

TEST_F(Routines, CannotStartOnInactiveObject) {
    LogCapture cap;
    obj.SetActive(false);
    // Refused with id 0. Creating the routine runs none of its body, so the log stays empty
    // without even "begin".
    EXPECT_EQ(owner.StartCoroutine(Steps(log)), 0u);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(cap.Contains("inactive"));
}

Routine ScaledThenReal(std::vector<std::string>& log) {
    co_await WaitForSecondsRealtime(0.1f);
    log.push_back("real");
    co_await WaitForSeconds(0.1f);
    log.push_back("scaled");
}

TEST_F(Routines, RealTimeRunsWhilePausedScaledDoesNot) {
    engine.time().timeScale = 0;
    owner.StartCoroutine(ScaledThenReal(log));
    Frames(10);  // 0.167 s of real time
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    // Five more real seconds at scale 0 do not advance the scaled wait at all.
    Frames(300);
    EXPECT_EQ(log.size(), 1u);
    engine.time().timeScale = 1;
    // Seven frames are 0.117 s, just over the 0.1 s wait.
    Frames(7);
    EXPECT_EQ(log.back(), "scaled");
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner-begin");
    co_await NextFrame();
    log.push_back("inner-end");
}
Routine Outer(std::vector<std::string>& log) {
    // Awaiting a routine starts it straight away and resumes here in the same frame in which it
    // ends, with no extra frame between.
    co_await Inner(log);
    log.push_back("outer-end");
}

TEST_F(Routines, SubRoutineRunsToItsEndInside) {
    owner.StartCoroutine(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"inner-begin"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner-begin", "inner-end", "outer-end"}));
}

Routine SelfStopping(Object& obj, std::vector<std::string>& log) {
    co_await NextFrame();
    // The routine is on the stack here, so its frame cannot be freed yet. It is stopped when it
    // next gives up control.
    obj.SetActive(false);  // stops this very routine
    log.push_back("after-deactivate");  // the current step still finishes
    co_await NextFrame();
    log.push_back("never");
}

TEST_F(Routines, RoutineThatDeactivatesItsObjectEndsAtItsNextWait) {
    owner.StartCoroutine(SelfStopping(obj, log));
    Frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"after-deactivate"}));
    EXPECT_EQ(engine.routines().Running(), 0u);
}

TEST(Events, UnsubscribeDuringRaiseAndAddDuringRaise) {
    Event<int> ev;
    std::vector<std::string> log;
    uint64_t second = 0;
    ev.Add([&](int v) {
        log.push_back("first " + std::to_string(v));
        ev.Remove(second);  // the later listener must not run in this raise
        ev.Add([&](int w) { log.push_back("added " + std::to_string(w)); });
    });
    second = ev.Add([&](int v) { log.push_back("second " + std::to_string(v)); });
    ev.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1"}));
    log.clear();
    ev.Raise(2);
    // The listener added by the first raise hears this one. The one added during this raise has to
    // wait for the next.
    EXPECT_EQ(log, (std::vector<std::string>{"first 2", "added 2"}));
}

TEST(Events, MemberListenersRemoveByObjectAndMethod) {
    struct L {
        int a = 0, b = 0;
        void A(bool) { ++a; }
        void B(bool) { ++b; }
    } l1, l2;
    Event<bool> ev;
    ev.Add(&l1, &L::A);
    ev.Add(&l1, &L::B);
    ev.Add(&l2, &L::A);
    // Matches on both object and method: B on l1 and A on l2 must stay.
    ev.Remove(&l1, &L::A);
    ev.Raise(true);
    EXPECT_EQ(l1.a, 0);
    EXPECT_EQ(l1.b, 1);
    EXPECT_EQ(l2.a, 1);
    ev.RemoveAll(&l1);
    ev.Raise(true);
    EXPECT_EQ(l1.b, 1);
    // The listener left is A on l2.
    EXPECT_EQ(ev.ListenerCount(), 1u);
}

TEST(FrameLoop, PhysicsStepsFollowRealTimeAndTimeScale) {
    Engine engine;
    struct Counter : Component {
        int steps = 0;
        float lastDt = 0;
        void FixedUpdate() override {
            ++steps;
            lastDt = Time::deltaTime();
        }
    };
    Object& o = engine.scene().CreateObject("C");
    Counter& c = o.AddComponent<Counter>();
    // One second divided into steps of 0.02 s gives 50.
    engine.StepFrames(60);  // one real second at 60 fps
    EXPECT_EQ(c.steps, 50);
    EXPECT_FLOAT_EQ(c.lastDt, 0.02f);
    engine.time().timeScale = 0.05f;
    c.steps = 0;
    engine.StepFrames(60);
    // Slow motion keeps the number of steps and shrinks their length instead: 0.02 * 0.05 = 0.001
    // s.
    EXPECT_EQ(c.steps, 50);
    EXPECT_FLOAT_EQ(c.lastDt, 0.001f);
    engine.time().timeScale = 0;
    c.steps = 0;
    engine.StepFrames(60);
    EXPECT_EQ(c.steps, 0);
    // Three runs of 60 frames. Frames are counted even at scale 0, when no physics step is made.
    EXPECT_EQ(engine.time().frameCount, 180u);
}

}  // namespace

namespace {

Routine Sized(int& runs) {
    ++runs;
    co_await NextFrame();
    ++runs;
}

TEST_F(Routines, AnEndedRoutinesFrameServesTheNextOfItsSize) {
    int runs = 0;
    void* first = nullptr;
    {
        Routine r = Sized(runs);
        // Release gives up ownership, so the frame has to be destroyed by hand on the next line.
        // It never ran, so runs is still 0.
        first = Routine::HandleT(r.Release()).address();
        Routine::HandleT::from_address(first).destroy();
    }
    // The same function needs a frame of the same size, which is what lets the freed one serve
    // again.
    Routine again = Sized(runs);
    Routine::HandleT h = again.Release();
    EXPECT_EQ(h.address(), first);
    // Wrapping the handle gives it an owner again before it is started.
    owner.StartCoroutine(Routine(h));
    Frames(2);
    // Both counts come from the second routine: one at its start and one after its wait, which
    // shows the reused frame runs normally.
    EXPECT_EQ(runs, 2);
}

}  // namespace
