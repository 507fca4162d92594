#pragma once
// Interactive widgets: buttons bound to operations by name, sliders, scroll views, the snapping
// carousel of panels, and the virtual joystick's area. Presses reach them through the interface
// system (a pointer on the screen) or directly in code and scripts (ui::Click).

#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Widgets.h"

namespace eng::ui {

class Selectable : public UiPart {
public:
    bool interactable = true;
    // Tints of the widget's own graphic.
    Color pressedTint = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledTint = Color(0.6f, 0.6f, 0.6f, 0.55f);
    // Interactable here and not blocked by a canvas group above.
    bool IsInteractable() const;
};

// A button. Pressing it raises onClick (for code) and then calls its bound operation, if any, by
// name through the engine's registry, so a script pressing the same name does the same thing.
class Button : public Selectable {
public:
    std::string operation;               // e.g. "UiManager.BtnStartFight"; empty: none
    std::vector<std::string> arguments;  // passed to the operation
    Event<> onClick;

    // Presses the button as a player would. False (and nothing happens) when it is hidden, disabled
    // or not interactable. A failing operation is logged, not thrown.
    bool Press();

    PartKind kind() const override { return PartKind::Button; }
    std::string_view TypeName() const override { return "Button"; }
};

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Color backgroundColor = Color(0.12f, 0.12f, 0.15f, 0.85f);
    Color fillColor = Color::Rgb8(90, 200, 90);
    Color handleColor = Color::White();
    bool showHandle = true;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);  // clamped (and rounded for whole numbers); raises onValueChanged on a change
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * mathf::Clamp01(n)); }

    PartKind kind() const override { return PartKind::Slider; }
    std::string_view TypeName() const override { return "Slider"; }
    bool WantsDrag() const override { return true; }
    void OnDragBegin(Vec2 canvasPoint) override { SetFromCanvasPoint(canvasPoint); }
    void OnDrag(Vec2, Vec2 canvasPoint) override { SetFromCanvasPoint(canvasPoint); }
    void SetFromCanvasPoint(Vec2 canvasPoint);

private:
    float Constrain(float v) const;
    float value_ = 0;
};

// A scroll view. Its own rectangle is the window (everything below it is clipped to it); `content`
// is a child rectangle, larger than the window, moved by dragging, the wheel and the normalised
// position: 0 shows the bottom (left) end, 1 the top (right) end.
class ScrollRect : public UiPart {
public:
    Handle<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity left after one second
    float scrollSensitivity = 40;     // canvas units per wheel notch
    Event<Vec2> onValueChanged;

    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 p);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    void StopMovement() { velocity_ = {}; }
    Vec2 velocity() const { return velocity_; }

    PartKind kind() const override { return PartKind::Scroll; }
    std::string_view TypeName() const override { return "ScrollRect"; }
    bool WantsDrag() const override { return horizontal || vertical; }
    void OnDragBegin(Vec2) override { velocity_ = {}; }
    void OnDrag(Vec2 canvasDelta, Vec2) override;
    void OnDragEnd(Vec2 canvasVelocity) override;
    void OnWheel(Vec2 canvasDelta) override { MoveContent(canvasDelta); }
    void LateUpdate() override;

private:
    // How far the content can move beyond the window on each axis (0 when it fits), and where it is.
    bool Measure(Vec2& hidden, Rect& contentInView, Rect& view) const;
    void MoveContent(Vec2 delta);
    Vec2 velocity_{};
};

// A carousel of panels that snaps to one panel at a time. The panels are the active children of
// `content` (a child of this widget), laid side by side `spacing` apart (0: this widget's width).
// Dragging pages through them; a quick swipe moves one panel. When the carousel comes to rest
// after moving it raises onPanelCentered(current, previous); going to the panel it already rests
// on raises nothing.
class Carousel : public UiPart {
public:
    Handle<RectTransform> content;
    float spacing = 0;
    float snapTime = 0.1f;   // seconds to close most of the gap (real time)
    float swipeSpeed = 700;  // canvas units per second that count as a swipe
    Event<int, int> onPanelCentered;
    Event<float> onValueChanged;  // the position, in panels, while it moves

    int CurrentPanel() const;  // the nearest panel
    int PanelCount() const;
    float position() const { return position_; }
    bool IsMoving() const { return moving_ || dragging_; }
    void GoToPanel(int index);
    void NextPanel() { GoToPanel(target_ + 1); }
    void PreviousPanel() { GoToPanel(target_ - 1); }
    // Jumps without moving (and without an event): a store opening on the selected panel.
    void SetPanelImmediate(int index);

    PartKind kind() const override { return PartKind::Carousel; }
    std::string_view TypeName() const override { return "Carousel"; }
    bool WantsDrag() const override { return true; }
    void OnDragBegin(Vec2) override;
    void OnDrag(Vec2 canvasDelta, Vec2) override;
    void OnDragEnd(Vec2 canvasVelocity) override;
    void LateUpdate() override;

    // Applies the layout of the panels and the content for the current position.
    void Arrange();

private:
    float Spacing() const;
    float position_ = 0;
    int target_ = 0;
    int rest_ = 0;
    int dragStart_ = 0;
    bool moving_ = false;
    bool dragging_ = false;
};

// Where the virtual joystick may be dragged: while at least one is shown, drags steer only when
// they start inside one; the stick is drawn where the drag started, `radius` canvas units wide.
// Reading it is reading the input service's joystick.
class VirtualJoystick : public UiPart {
public:
    float radius = 90;
    Color baseColor = Color(1, 1, 1, 0.18f);
    Color knobColor = Color(1, 1, 1, 0.55f);

    float Horizontal() const;
    float Vertical() const;
    Vec2 Direction() const;

    PartKind kind() const override { return PartKind::Joystick; }
    std::string_view TypeName() const override { return "VirtualJoystick"; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Presses a button from code or a script. Same as Button::Press.
inline bool Click(Button& b) { return b.Press(); }

}  // namespace eng::ui
