/*
 * Pushes input events into the input system and reads back what a game sees: the joystick axes,
 * the pointer's held, pressed and released states, focus and the request to quit. Events are
 * queued and take effect when a frame runs, so most tests go through Send, which pushes a batch
 * and steps one frame. Keys, drags and the gamepad stick all feed the same joystick and pointer,
 * and much of the checking concerns which of them wins. The focus test adds a ticking routine and
 * the audio service to show that both stand still.
 */
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/input/FocusPause.h"
#include "platform/input/Input.h"
#include "platform/loop/Routine.h"
#include "platform/ui/Services.h"
#include "platform/ui/UiSystem.h"
#include "support/ServicesFixture.h"

namespace {

using namespace eng;

class InputTest : public testing_support::ServicesTest {
protected:
    InputSystem& in = *engine.Find<InputSystem>();

    // Events given in one call land in the same frame. Use separate calls when a press and a
    // release must be seen in different frames.
    void Send(std::initializer_list<InputEvent> events) {
        for (auto& e : events) in.Push(e);
        Frames(1);
    }
    static void ExpectAxes(JoystickState j, float h, float v, const std::string& what) {
        EXPECT_NEAR(j.horizontal, h, 1e-5) << what;
        EXPECT_NEAR(j.vertical, v, 1e-5) << what;
    }
};

TEST_F(InputTest, SteeringKeysGiveUnitAxes) {
    // The length of each axis on a diagonal: W and D together give (1, 1), which is scaled to
    // (0.707, 0.707) so that diagonals are no faster.
    const float d = std::sqrt(0.5f);
    struct Case {
        std::vector<Key> keys;
        float h, v;
    } cases[] = {
        {{Key::W}, 0, 1},         {{Key::S}, 0, -1},         {{Key::A}, -1, 0},
        {{Key::Right}, 1, 0},     {{Key::W, Key::D}, d, d},  {{Key::Down, Key::Left}, -d, -d},
        {{Key::A, Key::D}, 0, 0}, {{Key::Up, Key::W}, 0, 1}, {{Key::Space}, 0, 0},
    };
    // Opposite keys cancel to zero, and two keys for the same direction, such as Up and W, still
    // give 1 and not 2.
    for (auto& c : cases) {
        for (Key k : c.keys) in.Push(InputEvent::KeyPress(k));
        Frames(1);
        std::string what = "keys " + std::to_string(c.keys.size()) + " first " + std::to_string(int(c.keys[0]));
        ExpectAxes(Input::GetJoystick(), c.h, c.v, what);
        // The input system is shared by the cases, so a key left down would steer the next one.
        for (Key k : c.keys) in.Push(InputEvent::KeyRelease(k));
        Frames(1);
        ExpectAxes(Input::GetJoystick(), 0, 0, what + " released");
    }
}

TEST_F(InputTest, ADragSteersFromWhereItStartedAndStopsOnRelease) {
    Send({InputEvent::Down({400, 300})});
    ExpectAxes(Input::GetJoystick(), 0, 0, "pressed");
    EXPECT_TRUE(in.drag().active);
    Send({InputEvent::Move({445, 300})});
    // 45 units from the press give 0.5, so full tilt is reached at 90 units when no joystick area
    // sets a radius.
    ExpectAxes(Input::GetJoystick(), 0.5f, 0, "half right");
    // 200 units below the start, well past full tilt, so the axis stops at -1. The offset is
    // measured from the press, not from the previous move.
    Send({InputEvent::Move({400, 100})});
    ExpectAxes(Input::GetJoystick(), 0, -1, "clamped down");
    Send({InputEvent::Move({1000, 900})});
    EXPECT_NEAR(Input::GetJoystick().magnitude(), 1, 1e-5);
    Send({InputEvent::Up({1000, 900})});
    ExpectAxes(Input::GetJoystick(), 0, 0, "released");
    EXPECT_FALSE(in.drag().active);

    // The drag wins over keys while it lasts.
    Send({InputEvent::KeyPress(Key::A), InputEvent::Down({100, 100}), InputEvent::Move({100, 190})});
    ExpectAxes(Input::GetJoystick(), 0, 1, "drag over key");
    // The key was never released, so it steers again once the drag ends.
    Send({InputEvent::Up({100, 190})});
    ExpectAxes(Input::GetJoystick(), -1, 0, "key again");
}

TEST_F(InputTest, GamepadStickHasADeadZoneAndRescales) {
    // This stick's length is about 0.11, under the dead zone of 0.15 that the half-tilt case below
    // implies.
    Send({InputEvent::Of(InputEvent::Type::GamepadConnected), InputEvent::Stick({0.1f, 0.05f})});
    ExpectAxes(Input::GetJoystick(), 0, 0, "inside the dead zone");
    EXPECT_FALSE(Input::GetMouseButton(0));
    Send({InputEvent::Stick({1, 0})});
    ExpectAxes(Input::GetJoystick(), 1, 0, "full right");
    // With a dead zone of 0.15, (0.575 - 0.15) / (1 - 0.15) = 0.5. Tilt therefore starts from zero
    // at the zone's edge instead of jumping.
    Send({InputEvent::Stick({0, 0.575f})});
    ExpectAxes(Input::GetJoystick(), 0, 0.5f, "half up, measured from the dead zone");
    EXPECT_TRUE(Input::GetMouseButton(0));  // a held stick holds the pointer, so the hero moves
    Send({InputEvent::Of(InputEvent::Type::GamepadDisconnected)});
    ExpectAxes(Input::GetJoystick(), 0, 0, "unplugged");
}

TEST_F(InputTest, PointerPressedHeldAndReleasedFollowTheFrames) {
    Send({InputEvent::Down({10, 10})});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Pressed lasts for the single frame that took the event, while held goes on until the
    // release.
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    Send({InputEvent::Up({10, 10})});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // A tap inside one frame is both pressed and released.
    Send({InputEvent::Down({5, 5}), InputEvent::Up({5, 5})});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // Keys count as holding the pointer; letting the mouse go while a key steers is no release.
    Send({InputEvent::KeyPress(Key::W)});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Send({InputEvent::Down({5, 5})});
    // The key still holds the pointer, so the release is reported only when W is let go below.
    Send({InputEvent::Up({5, 5})});
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Send({InputEvent::KeyRelease(Key::W)});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, PressesOnTheInterfaceOrOutsideTheJoystickAreaDoNotSteer) {
    Object& canvas = ui::CreateCanvas(scene, "Canvas");
    Object& btn = ui::CreateWidget(scene, "Btn", &canvas.transform(), {0, 0}, {100, 100}, {50, 50});
    btn.AddComponent<ui::Image>();
    btn.AddComponent<ui::Button>();
    // Without this frame the button would have no place on the screen yet, and the press would not
    // be seen as landing on it.
    Frames(1);  // the interface is laid out at the end of a frame
    Send({InputEvent::Down({100, 100}), InputEvent::Move({200, 100})});
    EXPECT_FALSE(in.drag().active);
    ExpectAxes(Input::GetJoystick(), 0, 0, "from a button");
    EXPECT_TRUE(Input::GetMouseButton(0));  // still held, as the game reads it
    Send({InputEvent::Up({200, 100})});

    // With a joystick area shown, drags steer only from inside it, and not at all while it is hidden.
    Object& area = ui::CreateWidget(scene, "JoystickArea", &canvas.transform(), {1, 0}, {400, 300});
    area.GetComponent<ui::RectTransform>()->pivot = {1, 0};
    area.AddComponent<ui::VirtualJoystick>().radius = 50;
    // Misses the area, so it does not steer. The frame run here also lays the new area out, ready
    // for the press at (1200, 100).
    Send({InputEvent::Down({600, 600})});
    EXPECT_FALSE(in.drag().active);
    Send({InputEvent::Up({600, 600})});
    Send({InputEvent::Down({1200, 100}), InputEvent::Move({1225, 100})});
    ASSERT_TRUE(in.drag().active);
    // The area's own radius applies here: 25 / 50 = 0.5.
    ExpectAxes(Input::GetJoystick(), 0.5f, 0, "inside the area, radius 50");
    EXPECT_FLOAT_EQ(area.GetComponent<ui::VirtualJoystick>()->Direction().x, 0.5f);
    Send({InputEvent::Up({1225, 100})});
    area.SetActive(false);
    // The same press that steered above. A hidden area must block it instead of letting drags
    // start from anywhere again.
    Send({InputEvent::Down({1200, 100}), InputEvent::Move({1225, 100})});
    EXPECT_FALSE(in.drag().active);
}

class Ticker : public Component {
public:
    int ticks = 0;
    // Never ends by itself. It waits in scaled time, so its ticks stop when the time scale is 0.
    Routine Count() {
        for (;;) {
            co_await WaitForSeconds(0.1f);
            ++ticks;
        }
    }
};

TEST_F(InputTest, LosingTheFocusPausesTheGameAndItsSoundUntilItComesBack) {
    auto* audio = engine.Find<AudioService>();
    Object& o = scene.CreateObject("Ticker");
    auto& t = o.AddComponent<Ticker>();
    t.StartCoroutine(t.Count());
    // Neither 0 nor 1, so that restoring the earlier scale can be told apart from resetting it to
    // normal speed.
    Time::SetTimeScale(0.5f);
    Frames(30);
    int before = t.ticks;
    EXPECT_GT(before, 0);

    // The key goes down in the same frame as the loss. Its release may happen in another window,
    // so the system has to forget it.
    Send({InputEvent::KeyPress(Key::W), InputEvent::Of(InputEvent::Type::FocusLost)});
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(audio->Paused());
    EXPECT_FALSE(in.Focused());
    ExpectAxes(Input::GetJoystick(), 0, 0, "keys forgotten while away");
    // Two real seconds, in which a game still running at half speed would have ticked about ten
    // times.
    Frames(120);
    EXPECT_EQ(t.ticks, before);

    Send({InputEvent::Of(InputEvent::Type::FocusGained)});
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(audio->Paused());
    Frames(30);
    EXPECT_GT(t.ticks, before);

    // A second loss without a gain changes nothing more.
    Send({InputEvent::Of(InputEvent::Type::FocusLost), InputEvent::Of(InputEvent::Type::FocusLost)});
    // Had the second loss saved the scale again, it would have saved 0, and this gain would leave
    // the game frozen.
    Send({InputEvent::Of(InputEvent::Type::FocusGained)});
    EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(InputTest, ClosingTheWindowAsksTheProgramToQuit) {
    EXPECT_FALSE(engine.QuitRequested());
    Send({InputEvent::Of(InputEvent::Type::Quit)});
    EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
