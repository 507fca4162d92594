#pragma once
// Input: the virtual joystick the hero is steered with, the primary pointer, keys and a gamepad.
//
// Raw events come from a source: the window (SDL) in the game, a script or a test headless. They
// are queued with Push and applied at the start of the next frame's updates (PreUpdate), so every
// component of a frame sees the same state. Screen positions are pixels with the origin at the
// bottom left, y up.
//
// The joystick (two axes in -1..1) is driven by, in this order of precedence:
//   a drag on the screen that does not start on the interface (a button, a slider, a scroll view):
//     the offset from where the drag started, over the joystick's radius, clamped to the unit circle;
//   WASD or the arrow keys (a diagonal is normalised to length 1);
//   a gamepad's left stick, outside a dead zone.
// The primary pointer counts as held while the mouse or a touch is down, and also while a steering
// key or the stick is held, so the hero moves with any of them.
//
// Losing the window's focus raises focusChanged(false); the focus pause (FocusPause.h) stops the game.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Engine.h"
#include "platform/events/Event.h"
#include "platform/math/Math.h"

namespace eng {

enum class Key : uint8_t {
    Unknown,
    W,
    A,
    S,
    D,
    Up,
    Down,
    Left,
    Right,
    Space,
    Enter,
    Escape,
    Backspace,
    Tab,
    F1,
    F2,
    F3,
    F12,
    Backquote,
    Count
};

struct InputEvent {
    enum class Type : uint8_t {
        PointerDown,
        PointerMove,
        PointerUp,  // the primary mouse button or the first touch
        Wheel,      // delta in notches, y up
        KeyDown,
        KeyUp,
        StickMove,  // gamepad left stick, value in -1..1 per axis, y up
        GamepadConnected,
        GamepadDisconnected,
        FocusLost,
        FocusGained,
        Quit,  // the window was closed
    };
    Type type;
    Vec2 position{};  // pointer events and wheel: where the pointer is
    Vec2 delta{};     // wheel notches; stick axes
    Key key = Key::Unknown;

    static InputEvent Down(Vec2 p) { return {Type::PointerDown, p}; }
    static InputEvent Move(Vec2 p) { return {Type::PointerMove, p}; }
    static InputEvent Up(Vec2 p) { return {Type::PointerUp, p}; }
    static InputEvent WheelAt(Vec2 p, Vec2 notches) { return {Type::Wheel, p, notches}; }
    static InputEvent KeyPress(Key k) { return {Type::KeyDown, {}, {}, k}; }
    static InputEvent KeyRelease(Key k) { return {Type::KeyUp, {}, {}, k}; }
    static InputEvent Stick(Vec2 axes) { return {Type::StickMove, {}, axes}; }
    static InputEvent Of(Type t) { return {t}; }
};

struct JoystickState {
    float horizontal = 0;
    float vertical = 0;
    Vec2 direction() const { return {horizontal, vertical}; }
    float magnitude() const { return direction().Length(); }
};

// Where pointer presses go before the joystick sees them: the interface takes presses that land on
// its widgets. Implemented by the interface system.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    // True when the interface takes the press, so no joystick drag starts.
    virtual bool PointerDown(Vec2 screen) = 0;
    virtual void PointerMove(Vec2 screen) = 0;
    virtual void PointerUp(Vec2 screen) = 0;
    virtual void Wheel(Vec2 screen, Vec2 notches) = 0;
    // Whether a drag starting here may steer, and the joystick's radius there in pixels.
    virtual bool JoystickAllowedAt(Vec2 screen, float& radiusPixels) = 0;
};

class InputSystem : public System {
public:
    explicit InputSystem(Engine& engine) : engine_(engine) {}

    // Queues a raw event for the next frame.
    void Push(const InputEvent& e) {
        if (onPush) onPush(e);
        queue_.push_back(e);
    }
    // Hears every raw event as it is queued (a session recorder).
    std::function<void(const InputEvent&)> onPush;
    void PreUpdate(float dt) override;

    void SetPointerTarget(PointerTarget* t) { target_ = t; }

    // The state of this frame.
    JoystickState Joystick() const { return joystick_; }
    bool PointerHeld() const { return held_; }
    bool PointerPressed() const { return pressed_; }
    bool PointerReleased() const { return released_; }
    bool MouseHeld() const { return mouseHeld_; }
    Vec2 PointerPosition() const { return pointer_; }
    bool KeyHeld(Key k) const { return keys_[size_t(k)]; }
    bool KeyPressed(Key k) const { return keysDown_[size_t(k)]; }
    bool Focused() const { return focused_; }
    bool GamepadConnected() const { return gamepad_; }

    // The steering drag, for drawing the joystick where it started.
    struct Drag {
        bool active = false;
        Vec2 origin{};
        Vec2 current{};
        float radius = 90;  // pixels
    };
    const Drag& drag() const { return drag_; }

    float stickDeadZone = 0.15f;
    float defaultJoystickRadius = 90;  // pixels, when the interface names none

    // Raised when the window loses (false) or regains (true) the focus.
    Event<bool> focusChanged;

private:
    void Apply(const InputEvent& e);
    JoystickState KeysAxes() const;

    Engine& engine_;
    PointerTarget* target_ = nullptr;
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> applying_;
    std::array<bool, size_t(Key::Count)> keys_{};
    std::array<bool, size_t(Key::Count)> keysDown_{};
    Vec2 pointer_{};
    Vec2 stick_{};
    Drag drag_;
    JoystickState joystick_;
    bool mouseHeld_ = false;
    bool mousePressed_ = false;
    bool mouseReleased_ = false;
    bool uiHasPointer_ = false;
    bool held_ = false, pressed_ = false, released_ = false;
    bool focused_ = true;
    bool gamepad_ = false;
};

// Static access as game code reads it.
struct Input {
    static JoystickState GetJoystick();
    // Button 0 is the primary pointer (see above); other buttons read as up.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static InputSystem* System();
};

}  // namespace eng
