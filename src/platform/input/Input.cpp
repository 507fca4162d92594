/*
 * Turns queued window events into per-frame input state: pointer, keys, stick, and one joystick
 * value chosen from them. PreUpdate clears last frame's press and release flags, applies the
 * queued events in order, then derives the joystick and the held, pressed and released flags. A
 * pointer press goes to the UI target first and can start a steering drag only if the target does
 * not take it. The static Input calls read the current engine's system and give neutral values
 * without one.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
Vec2 ClampToUnit(Vec2 v) {
    float l = v.Length();
    return l > 1 ? v / l : v;
}
bool IsSteeringKey(Key k) {
    switch (k) {
        case Key::W:
        case Key::A:
        case Key::S:
        case Key::D:
        case Key::Up:
        case Key::Down:
        case Key::Left:
        case Key::Right:
            return true;
        default:
            return false;
    }
}
}  // namespace

// Opposite keys cancel to 0. W with D gives (1, 1), whose length 1.41 is scaled back to 1, about
// 0.71 on each axis, so diagonals are no stronger than straight steering.
JoystickState InputSystem::KeysAxes() const {
    auto held = [&](Key a, Key b) { return keys_[size_t(a)] || keys_[size_t(b)]; };
    float x = float(held(Key::D, Key::Right)) - float(held(Key::A, Key::Left));
    float y = float(held(Key::W, Key::Up)) - float(held(Key::S, Key::Down));
    Vec2 v = ClampToUnit({x, y});
    return {v.x, v.y};
}

void InputSystem::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::PointerDown: {
            pointer_ = e.position;
            if (mouseHeld_) break;  // a second press without a release: keep the first
            mouseHeld_ = true;
            mousePressed_ = true;
            uiHasPointer_ = target_ && target_->PointerDown(e.position);
            float radius = defaultJoystickRadius;
            bool allowed = !uiHasPointer_ && (!target_ || target_->JoystickAllowedAt(e.position, radius));
            // The radius is at least 1 because PreUpdate divides the drag distance by it, and a
            // zero would give no usable direction.
            if (allowed) drag_ = Drag{true, e.position, e.position, std::max(radius, 1.0f)};
            break;
        }
        case T::PointerMove:
            pointer_ = e.position;
            if (drag_.active) drag_.current = e.position;
            if (uiHasPointer_ && target_) target_->PointerMove(e.position);
            break;
        case T::PointerUp:
            pointer_ = e.position;
            if (!mouseHeld_) break;
            mouseHeld_ = false;
            mouseReleased_ = true;
            if (uiHasPointer_ && target_) target_->PointerUp(e.position);
            uiHasPointer_ = false;
            drag_.active = false;
            break;
        case T::Wheel:
            if (target_) target_->Wheel(e.position, e.delta);
            break;
        case T::KeyDown:
            if (e.key != Key::Unknown && e.key != Key::Count) {
                // A repeated KeyDown for a key already held sets no new down flag.
                if (!keys_[size_t(e.key)]) keysDown_[size_t(e.key)] = true;
                keys_[size_t(e.key)] = true;
            }
            break;
        case T::KeyUp:
            if (e.key != Key::Unknown && e.key != Key::Count) keys_[size_t(e.key)] = false;
            break;
        case T::StickMove:
            // Each axis is clamped by itself, so a diagonal can be as long as 1.41; PreUpdate caps
            // the length.
            stick_ = {std::clamp(e.delta.x, -1.0f, 1.0f), std::clamp(e.delta.y, -1.0f, 1.0f)};
            break;
        case T::GamepadConnected:
            gamepad_ = true;
            break;
        case T::GamepadDisconnected:
            gamepad_ = false;
            stick_ = {};
            break;
        case T::FocusLost:
        case T::FocusGained: {
            bool f = e.type == T::FocusGained;
            if (f == focused_) break;
            focused_ = f;
            if (!f) {
                // Keys released while away never report their release: forget them, end the drag.
                keys_.fill(false);
                drag_.active = false;
                stick_ = {};
                // The release is reported here as well, at the last known position, so a UI target
                // that took the press is not left waiting for its end.
                if (mouseHeld_) {
                    mouseHeld_ = false;
                    mouseReleased_ = true;
                    if (uiHasPointer_ && target_) target_->PointerUp(pointer_);
                    uiHasPointer_ = false;
                }
            }
            // Raised last, so listeners find the input state already updated.
            focusChanged.Raise(f);
            break;
        }
        case T::Quit:
            engine_.RequestQuit();
            break;
    }
}

void InputSystem::PreUpdate(float) {
    keysDown_.fill(false);
    mousePressed_ = mouseReleased_ = false;
    // Events pushed by handlers while applying wait for the next frame.
    applying_.swap(queue_);
    queue_.clear();
    for (const InputEvent& e : applying_) Apply(e);
    applying_.clear();

    // Joystick: drag, then keys, then the stick.
    JoystickState js;
    if (drag_.active) {
        Vec2 v = ClampToUnit((drag_.current - drag_.origin) / drag_.radius);
        js = {v.x, v.y};
    } else if (JoystickState k = KeysAxes(); k.horizontal != 0 || k.vertical != 0) {
        js = k;
    } else {
        float len = stick_.Length();
        // With a dead zone of 0.2, for example, a length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and
        // full tilt gives 1.
        if (len > stickDeadZone) {
            // Rescale so the stick starts from zero at the dead zone's edge.
            float m = std::min(1.0f, (len - stickDeadZone) / (1 - stickDeadZone));
            Vec2 v = stick_ / len * m;
            js = {v.x, v.y};
        }
    }
    joystick_ = js;

    bool steeringKey = false;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] && IsSteeringKey(Key(i))) steeringKey = true;
    bool stickHeld = stick_.Length() > stickDeadZone;
    bool wasHeld = held_;
    // Looks at the keys rather than the joystick value: A and D together steer nowhere but still
    // count as held.
    held_ = mouseHeld_ || steeringKey || stickHeld;
    // A fresh mouse press counts even if a key was already holding. A click that starts and ends
    // within one frame, with nothing else held, sets both pressed and released.
    pressed_ = mousePressed_ || (held_ && !wasHeld);
    // A mouse release while a key still steers is no release: the hero keeps moving.
    released_ = !held_ && (mouseReleased_ || wasHeld);
}

InputSystem* Input::System() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Find<InputSystem>() : nullptr;
}
JoystickState Input::GetJoystick() {
    auto* s = System();
    return s ? s->Joystick() : JoystickState{};
}
// Only button 0 is answered; any other number reads false.
bool Input::GetMouseButton(int b) {
    auto* s = System();
    return b == 0 && s && s->PointerHeld();
}
bool Input::GetMouseButtonDown(int b) {
    auto* s = System();
    return b == 0 && s && s->PointerPressed();
}
bool Input::GetMouseButtonUp(int b) {
    auto* s = System();
    return b == 0 && s && s->PointerReleased();
}
Vec2 Input::mousePosition() {
    auto* s = System();
    return s ? s->PointerPosition() : Vec2{};
}
bool Input::GetKey(Key k) {
    auto* s = System();
    return s && s->KeyHeld(k);
}
bool Input::GetKeyDown(Key k) {
    auto* s = System();
    return s && s->KeyPressed(k);
}

}  // namespace eng
