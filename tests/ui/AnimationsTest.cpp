// The declarative animations: a typed text cut short keeps its whole words, a disable puts an
// object back as it was, the finger's path passes through its waypoints, the action button pulses.

#include <gtest/gtest.h>

#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"
#include "ui/Animations.h"

using namespace game;

namespace {

// Gives the tests a scene whose clock they advance by hand: Seconds runs the animations, and the
// checks then read the object's state.
class AnimationsTest : public testing_support::EngineTest {
protected:
    // Makes a new canvas on each call and hangs the widget at its centre.
    eng::Object& Widget(const char* name) {
        eng::Object& canvas = eng::ui::CreateCanvas(scene, "Canvas", 0);
        return eng::ui::CreateWidget(scene, name, &canvas.transform(), {0.5f, 0.5f}, {200, 50});
    }
};

TEST_F(AnimationsTest, ATypedTextDisabledMidwayIsTypedWholeNextTime) {
    eng::Object& o = Widget("Typed");
    // The animation below is given no string of its own, so the widget's text must be set here.
    o.AddComponent<eng::ui::Text>().SetText("Hold the gates!");
    o.AddComponentWith<TweenAnimation>([](TweenAnimation& a) {
        a.AnimationType = DoAnimationType::Text;
        a.duration = 1;
        a.Loops = 1;
    });
    auto* text = o.GetComponent<eng::ui::Text>();
    Seconds(0.5);
    // A copy, because the text changes again as soon as the object is disabled.
    const std::string half = text->text();
    EXPECT_LT(half.size(), std::string("Hold the gates!").size());
    o.SetActive(false);
    EXPECT_EQ(text->text(), "Hold the gates!");
    o.SetActive(true);
    Seconds(0.5);
    // Short again after re-enabling, so typing restarts from the beginning instead of staying
    // complete.
    EXPECT_LT(text->text().size(), std::string("Hold the gates!").size());
    // Brings the second run to 1.2 seconds, past its 1 second duration.
    Seconds(0.7);
    EXPECT_EQ(text->text(), "Hold the gates!");
}

TEST_F(AnimationsTest, ADisablePutsTheObjectBackAsItWas) {
    eng::Object& o = Widget("Mover");
    auto& img = o.AddComponent<eng::ui::Image>();
    img.SetColor(eng::Color(1, 1, 1, 1));
    o.transform().SetLocalPosition({10, 20, 0});
    o.AddComponentWith<TweenAnimation>([](TweenAnimation& a) {
        a.AnimationType = DoAnimationType::Move;
        a.isLocal = true;
        a.target = {110, 20, 0};
        a.duration = 1;
    });
    Seconds(0.5);
    // Halfway through the move from 10 to 110, a loose bound of 20 proves motion without fixing
    // the easing.
    EXPECT_GT(o.transform().localPosition().x, 20);
    o.SetActive(false);
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 10);
}

TEST(DoPathCurve, PassesThroughItsWaypointsAndHoldsItsEnds) {
    const std::vector<eng::Vec2> p = {{0, 0}, {100, 50}, {200, 0}};
    EXPECT_FLOAT_EQ(DoPath::PointAt(p, 0).x, 0);
    // With three waypoints the middle one falls at 0.5.
    EXPECT_FLOAT_EQ(DoPath::PointAt(p, 0.5f).x, 100);
    EXPECT_FLOAT_EQ(DoPath::PointAt(p, 0.5f).y, 50);
    EXPECT_FLOAT_EQ(DoPath::PointAt(p, 1).x, 200);
    // A parameter beyond 1 stays on the last point.
    EXPECT_FLOAT_EQ(DoPath::PointAt(p, 2).x, 200);
    // A single waypoint has no segment to interpolate, so its own position is returned.
    EXPECT_FLOAT_EQ(DoPath::PointAt({{5, 5}}, 0.3f).x, 5);
}

TEST_F(AnimationsTest, TheActionButtonRestsSmallThenPulses) {
    eng::Object& o = Widget("Action");
    o.AddComponent<ActionBtnAnim>();
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 0.76f);
    Seconds(2.4);
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 0.76f);
    // 2.55 seconds in all: the rest still held at 2.4, so the growth past 0.8 happens within this
    // short step.
    Seconds(0.15);
    EXPECT_GT(o.transform().localScale().x, 0.8f);
}

}  // namespace
