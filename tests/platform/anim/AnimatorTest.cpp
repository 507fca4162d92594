// The hero's animation state machine: parameters, transitions on conditions and exit times,
// clip events, the IK pass, and how it copes with bad controllers and bad writes.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "support/EngineFixture.h"

namespace {

using eng::AnimatorCondition;
using eng::AnimatorController;
using eng::AnimatorStateDef;
using eng::AnimatorTransitionDef;
using Mode = AnimatorCondition::Mode;

// Idle <-> Run on a float, Any -> Dead on a bool, Run -> Slash on a trigger and back at its end.
std::shared_ptr<AnimatorController> MakeController() {
    // The order of the calls below matters: the table of broken controllers spoils states and
    // transitions by index. State 1 is Run and state 2 is Slash, while transition 0 leads to Dead,
    // 2 is Idle to Run, 4 is Run to Slash and 5 is Slash back to Run.
    auto c = std::make_shared<AnimatorController>();
    c->name = "test";
    c->AddFloat("Speed").AddBool("IsDead").AddTrigger("Hit").AddFloat("Rate", 1);
    // No default state is named here and the tests expect to begin in Idle, so it has to stay the
    // first state added.
    c->AddState({"Idle", 1.0f, true, 1, "", {}});
    // Rate scales how fast Run plays. Its default of 1 leaves the 0.5 s loop at normal speed.
    c->AddState({"Run", 0.5f, true, 1, "Rate", {{0.0f, "Step"}, {0.25f, "Step2"}}});
    // SlashEnd lies exactly on the length of 0.4 s, which is allowed. The validation test moves it
    // to 0.5 to get it refused.
    c->AddState({"Slash", 0.4f, false, 1, "", {{0.1f, "SlashStart"}, {0.4f, "SlashEnd"}}});
    c->AddState({"Dead", 1.0f, false, 1, "", {}});
    // An empty source means any state. This is the only transition with a fade, 0.1, and the
    // others switch at once.
    c->AddTransition({"", "Dead", {{"IsDead", Mode::If, 0}}, false, 1, 0.1f, false});
    c->AddTransition({"Dead", "Idle", {{"IsDead", Mode::IfNot, 0}}, false, 1, 0, false});
    // Greater and Less share the limit 0.1, and both are strict. At exactly 0.1 neither fires, so
    // the hero stays in whichever of the two states he is in.
    c->AddTransition({"Idle", "Run", {{"Speed", Mode::Greater, 0.1f}}, false, 1, 0, false});
    c->AddTransition({"Run", "Idle", {{"Speed", Mode::Less, 0.1f}}, false, 1, 0, false});
    c->AddTransition({"Run", "Slash", {{"Hit", Mode::If, 0}}, false, 1, 0, false});
    // There is no condition, so the exit time of 1, the full length of the clip, is what triggers
    // it. A transition with neither would never fire, and validation refuses it.
    c->AddTransition({"Slash", "Run", {}, true, 1, 0, false});
    return c;
}

class AnimatorTest : public testing_support::EngineTest {
protected:
    // Only the default controller is validated here. One passed in by a test goes to the animator
    // as it is, which is how an unvalidated controller gets that far.
    eng::Animator& Make(std::shared_ptr<AnimatorController> c = nullptr) {
        if (!c) {
            c = MakeController();
            std::string err;
            EXPECT_TRUE(c->Validate(err)) << err;
        }
        eng::Object& o = scene.CreateObject("Hero");
        return o.AddComponentWith<eng::Animator>([&](eng::Animator& a) { a.controller = c; });
    }
    // Adds a listener each time, so calling it twice for one animator would log every event twice.
    // Listeners that a test adds later see an event after it has been logged.
    void Record(eng::Animator& a) {
        events_.clear();
        a.onEvent.Add([this](const std::string& n) { events_.push_back(n); });
    }
    std::vector<std::string> events_;
};

TEST(AnimatorControllerTest, RejectsBrokenControllersWithTheReason) {
    // spoil is a plain function pointer, so the lambdas in the table cannot capture anything and
    // work only on the controller handed to them.
    struct Case {
        const char* what;
        void (*spoil)(AnimatorController&);
        const char* expected;
    };
    const Case cases[] = {
        {"unknown target state", [](AnimatorController& c) { c.transitions[2].to = "Walk"; }, "no state 'Walk'"},
        {"unknown source state", [](AnimatorController& c) { c.transitions[2].from = "Walk"; }, "no state 'Walk'"},
        {"unknown parameter", [](AnimatorController& c) { c.transitions[2].conditions[0].parameter = "Spd"; },
         "no parameter 'Spd'"},
        {"never fires", [](AnimatorController& c) { c.transitions[5].hasExitTime = false; }, "neither a condition"},
        {"IfNot on a trigger", [](AnimatorController& c) { c.transitions[4].conditions[0].mode = Mode::IfNot; },
         "does not suit a trigger"},
        {"Greater on a bool", [](AnimatorController& c) { c.transitions[0].conditions[0].mode = Mode::Greater; },
         "does not suit a bool"},
        {"If on a float", [](AnimatorController& c) { c.transitions[2].conditions[0].mode = Mode::If; },
         "does not suit a float"},
        {"parameter twice", [](AnimatorController& c) { c.AddBool("Speed"); }, "declared twice"},
        {"state twice",
         [](AnimatorController& c) {
             c.AddState({"Run", 1, true, 1, "", {}});
         },
         "declared twice"},
        {"zero length", [](AnimatorController& c) { c.states[0].length = 0; }, "length must be above 0"},
        {"event past the end", [](AnimatorController& c) { c.states[2].events[1].time = 0.5f; }, "outside"},
        {"events out of order", [](AnimatorController& c) { std::swap(c.states[1].events[0], c.states[1].events[1]); },
         "time order"},
        {"speed parameter not a float", [](AnimatorController& c) { c.states[1].speedParameter = "IsDead"; },
         "is not a float"},
        {"missing default state", [](AnimatorController& c) { c.defaultState = "Walk"; }, "no default state"},
        {"no states",
         [](AnimatorController& c) {
             // The transitions go too. Left in place, they would name states that no longer exist,
             // and that could be reported instead of the missing states.
             c.states.clear();
             c.transitions.clear();
         },
         "has no state"},
    };
    for (const Case& k : cases) {
        // A fresh controller for each case, so that one fault cannot hide or add to the next.
        auto c = MakeController();
        k.spoil(*c);
        std::string err;
        EXPECT_FALSE(c->Validate(err)) << k.what;
        EXPECT_NE(err.find(k.expected), std::string::npos) << k.what << ": " << err;
        EXPECT_NE(err.find("controller 'test'"), std::string::npos) << k.what;
        EXPECT_FALSE(c->IsValid()) << k.what;
    }
}

TEST_F(AnimatorTest, AnInvalidControllerLogsOnceAndPlaysNothing) {
    auto c = MakeController();
    c->transitions[2].to = "Walk";  // never validated
    eng::LogCapture log;
    eng::Animator& a = Make(c);
    a.SetFloat("Speed", 1);
    a.Evaluate(0.1f);
    a.Evaluate(0.1f);
    // One message covers the creation, the write and both evaluations, so a broken controller does
    // not fill the log frame after frame.
    EXPECT_EQ(log.Count("did not validate"), 1);
    EXPECT_TRUE(a.CurrentStateName().empty());
    // Speed is declared in this controller, but without a valid one the write is dropped and the
    // read gives 0.
    EXPECT_EQ(a.GetFloat("Speed"), 0);
}

TEST_F(AnimatorTest, BadWritesWarnOnceAndChangeNothing) {
    eng::Animator& a = Make();
    eng::LogCapture log;
    a.SetFloat("Sped", 2);
    a.SetFloat("Sped", 3);
    a.SetBool("Speed", true);  // a float written as a bool
    a.SetTrigger("IsDead");    // a bool set as a trigger
    // A NaN compares false with everything, so if it were stored neither Speed transition could
    // fire and the hero would be stuck in his state.
    a.SetFloat("Speed", std::nanf(""));
    EXPECT_EQ(log.Count("no parameter 'Sped'"), 1);
    EXPECT_TRUE(log.Contains("'Speed' is a float, not a bool"));
    EXPECT_TRUE(log.Contains("'IsDead' is a bool, not a trigger"));
    EXPECT_TRUE(log.Contains("not a number"));
    EXPECT_EQ(a.GetFloat("Speed"), 0);
    EXPECT_FALSE(a.GetBool("IsDead"));
    EXPECT_EQ(a.GetFloat("Rate"), 1) << "defaults come from the controller";

    // Writes by id and by name reach the same parameter.
    a.SetFloat(eng::Animator::StringToHash("Speed"), 0.7f);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.7f);
}

TEST_F(AnimatorTest, TransitionsFollowConditionsOnePerEvaluation) {
    eng::Animator& a = Make();
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    a.SetFloat("Speed", 0.1f);  // strictly greater is needed
    a.Evaluate(0.02f);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    a.SetFloat("Speed", 1);
    a.SetTrigger("Hit");
    // Both conditions hold by now, but Hit belongs to Run, which is only entered in this step. It
    // is used in the next one.
    a.Evaluate(0.02f);
    EXPECT_EQ(a.CurrentStateName(), "Run") << "Idle -> Run, and no second transition in the same evaluation";
    EXPECT_TRUE(a.IsTriggerSet("Hit"));
    a.Evaluate(0.02f);
    EXPECT_EQ(a.CurrentStateName(), "Slash");
    EXPECT_FALSE(a.IsTriggerSet("Hit")) << "the transition consumes its trigger";
    EXPECT_EQ(a.TransitionCount(), 2);
}

TEST_F(AnimatorTest, ATriggerWaitsUntilATransitionCanUseIt) {
    eng::Animator& a = Make();
    a.SetTrigger("Hit");  // Idle has no transition on it
    for (int i = 0; i < 10; ++i) a.Evaluate(0.05f);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    EXPECT_TRUE(a.IsTriggerSet("Hit"));
    a.SetFloat("Speed", 1);
    // The first step goes from Idle to Run, and the second uses the trigger that has been waiting
    // since before the loop.
    a.Evaluate(0.05f);
    a.Evaluate(0.05f);
    EXPECT_EQ(a.CurrentStateName(), "Slash");

    a.SetTrigger("Hit");
    a.ResetTrigger("Hit");
    // Ten steps make 0.5 s, longer than the 0.4 s of Slash. Had the trigger survived, Run would
    // have gone straight back to Slash.
    for (int i = 0; i < 10; ++i) a.Evaluate(0.05f);  // Slash ends and goes back to Run
    EXPECT_EQ(a.CurrentStateName(), "Run") << "a reset trigger starts nothing";
}

TEST_F(AnimatorTest, ExitTimeHoldsTheStateUntilItsEnd) {
    eng::Animator& a = Make();
    a.SetFloat("Speed", 1);
    a.Evaluate(0.01f);
    a.SetTrigger("Hit");
    // The step that enters Slash adds nothing to its time. The clip starts at 0 here, stands at
    // 0.39 after the next step and passes 0.4 with the one after that.
    a.Evaluate(0.01f);
    ASSERT_EQ(a.CurrentStateName(), "Slash");
    a.Evaluate(0.39f);
    EXPECT_EQ(a.CurrentStateName(), "Slash") << "0.39 of 0.4 s";
    a.Evaluate(0.02f);
    EXPECT_EQ(a.CurrentStateName(), "Run");
}

TEST_F(AnimatorTest, AnyStateTransitionCrossFadesAndNeverReentersItself) {
    eng::Animator& a = Make();
    a.SetBool("IsDead", true);
    a.Evaluate(0.02f);
    EXPECT_EQ(a.CurrentStateName(), "Dead");
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.PreviousStateName(), "Idle");
    // Twenty steps of 0.02 s make 0.4 s, all of it in Dead. The fade of 0.1 is long over, and a
    // state that kept re-entering itself would show a shorter time and more transitions.
    for (int i = 0; i < 20; ++i) a.Evaluate(0.02f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.TransitionCount(), 1) << "IsDead stays true, yet Dead is entered once";
    EXPECT_NEAR(a.StateTime(), 0.4f, 1e-4f);
    a.SetBool("IsDead", false);
    a.Evaluate(0.02f);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, LoopingStatesFireEachLoopsEventsAndHonourTheSpeedParameter) {
    eng::Animator& a = Make();
    Record(a);
    a.SetFloat("Speed", 1);  // stays in Run
    a.Play("Run");
    // A step includes its start and excludes its end, so a marker on the border between two steps
    // fires once. Step2 at 0.25 therefore belongs to the next step.
    a.Evaluate(0.25f);  // [0, 0.25): the marker at 0 only
    EXPECT_EQ(events_, (std::vector<std::string>{"Step"}));
    a.Evaluate(0.25f);  // [0.25, 0.5)
    a.Evaluate(0.25f);  // wraps: [0, 0.25) of the second loop
    EXPECT_EQ(events_, (std::vector<std::string>{"Step", "Step2", "Step"}));

    events_.clear();
    a.SetFloat("Rate", 2);
    // Run stands at 0.25 in its loop and Rate doubles the step. Step2 fires at 0.25 and Step at
    // 0.5, where the loop wraps, while the Step2 at 0.75 is left for the next step.
    a.Evaluate(0.25f);  // 0.5 s of state time: [0.25, 0.75)
    EXPECT_EQ(events_, (std::vector<std::string>{"Step2", "Step"}));

    events_.clear();
    a.SetFloat("Rate", 1);
    a.Play("Run");
    // 10 s of a 0.5 s loop would be 20 loops with two markers each. The cap keeps one long frame
    // from releasing them all at once.
    a.Evaluate(10.0f);  // twenty loops in one step: capped
    EXPECT_EQ(int(events_.size()), 2 * eng::Animator::kMaxLoopsPerStep);
}

TEST_F(AnimatorTest, AHeldStateFiresItsEndMarkerOnceAndAListenerMaySwitchState) {
    eng::Animator& a = Make();
    Record(a);
    a.Play("Slash");
    a.Evaluate(0.3f);
    // From 0.3 to 0.6 the clip passes its end at 0.4. A state that does not loop includes its end,
    // so SlashEnd fires, and it does so before the exit transition is taken in the same step.
    a.Evaluate(0.3f);  // past the end: the end marker fires, then the exit to Run
    EXPECT_EQ(events_, (std::vector<std::string>{"SlashStart", "SlashEnd"}));
    EXPECT_EQ(a.CurrentStateName(), "Run");

    // A listener that switches state stops the rest of this step's events.
    events_.clear();
    a.onEvent.Add([&a](const std::string& n) {
        if (n == "SlashStart") a.Play("Idle");
    });
    a.Play("Slash");
    // This step covers both markers, at 0.1 and 0.4. Once the listener has moved to Idle, SlashEnd
    // is dropped and the rest of the second is not passed on to Idle.
    a.Evaluate(1.0f);
    EXPECT_EQ(events_, (std::vector<std::string>{"SlashStart"}));
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a.StateTime(), 0) << "the new state starts where the listener put it";
}

TEST_F(AnimatorTest, TheIKPassMovesBonesByWeightAndLetsThemGoBack) {
    eng::Animator& a = Make();
    eng::Object& hand = scene.CreateObject("Hand", &a.transform());
    hand.transform().SetLocalPosition({1, 0, 0});
    a.ikBones[size_t(eng::AvatarIKGoal::RightHand)] = &hand;
    // Lets the same listener stop asking for the hand later, without being removed.
    bool reach = true;
    a.onAnimatorIK.Add([&](int layer) {
        EXPECT_EQ(layer, 0);
        EXPECT_EQ(a.GetIKPositionWeight(eng::AvatarIKGoal::RightHand), 0) << "weights start at 0 each pass";
        if (!reach) return;
        a.SetIKPosition(eng::AvatarIKGoal::RightHand, {3, 2, 0});
        a.SetIKPositionWeight(eng::AvatarIKGoal::RightHand, 0.5f);
        a.SetIKRotation(eng::AvatarIKGoal::RightHand, eng::Quat::Euler(0, 90, 0));
        a.SetIKRotationWeight(eng::AvatarIKGoal::RightHand, 1);
    });
    a.Evaluate(0.02f);
    // The weight of 0.5 takes the hand halfway from (1, 0, 0) to (3, 2, 0), which is (2, 1, 0). If
    // the second pass began from that result instead, x would creep on to 2.5.
    a.Evaluate(0.02f);  // no drift: each pass starts from the bone's own pose
    eng::Vec3 p = hand.transform().position();
    EXPECT_NEAR(p.x, 2, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    EXPECT_NEAR(eng::Quat::Angle(hand.transform().rotation(), eng::Quat::Euler(0, 90, 0)), 0, 0.01f);
    reach = false;
    // The listener sets nothing this time, so the weights stay at the 0 they are reset to and the
    // hand returns to its own x of 1.
    a.Evaluate(0.02f);
    EXPECT_NEAR(hand.transform().position().x, 1, 1e-5f);
    EXPECT_EQ(a.GetIKGoal(eng::AvatarIKGoal::RightHand).positionWeight, 0);
}

TEST_F(AnimatorTest, FramesRunOnScaledTimeAndStopAtTimeScaleZero) {
    eng::Animator& a = Make();  // Idle, a 1 s loop
    // Six frames of 1/60 s are 0.1 s.
    Frames(6);
    EXPECT_NEAR(a.StateTime(), 0.1f, 1e-4f);
    eng::Time::SetTimeScale(0);
    Frames(6);
    EXPECT_NEAR(a.StateTime(), 0.1f, 1e-4f);
    // The scale is set through a static function and not on this animator, so the test puts it
    // back itself.
    eng::Time::SetTimeScale(1);
}

}  // namespace
