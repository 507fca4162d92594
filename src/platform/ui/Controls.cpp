/*
 * Turns presses, drags and calls from code into widget state and tells listeners when it changes.
 * A scroll view stores no position: it measures where the content rectangle lies in the window and
 * shifts that rectangle. A carousel does the reverse, holding a position counted in panels and
 * laying everything out from it. Letting go of a drag leaves a velocity or a target behind, which
 * LateUpdate then works off in unscaled time.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/ui/UiSystem.h"

namespace eng::ui {

// ---- Selectable, Button ----

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // The walk starts at the widget's own transform, so a canvas group on the same object counts
    // too.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    // Listeners run before the bound operation, so it sees whatever they changed. The result says
    // that the press was taken, not that the operation worked: a failed call still returns true.
    onClick.Raise();
    if (!operation.empty()) {
        Engine* e = gameObject().scene().engine();
        if (!e) {
            Log::Error("Button '" + gameObject().name() + "': no engine to call " + operation);
            return true;
        }
        CallResult r = e->bindings().Call(operation, Bindings::Args(arguments));
        if (!r.ok) Log::Error("Button '" + gameObject().name() + "': " + r.error);
    }
    return true;
}

// ---- Slider ----

float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through clamp and never equal value_, so SetValue would raise on repeated
    // calls. Infinities of either sign also become lo.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    float c = Constrain(v);
    // Compared after constraining, so pushing past an end raises nothing: at maxValue 1,
    // SetValue(5) yields 1 again.
    if (c == value_) return;
    value_ = c;
    onValueChanged.Raise(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = Constrain(v); }

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // A reversed range works as well: from 10 to 0, value 2 gives -8 / -10 = 0.8.
    return mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetFromCanvasPoint(Vec2 canvasPoint) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || !IsInteractable()) return;
    Vec2 local = rt->LocalToCanvas().Inverse().Apply(canvasPoint);
    Rect r = rt->rect();
    if (r.width <= 0) return;
    SetNormalizedValue((local.x - r.x) / r.width);
}

// ---- ScrollRect ----

bool ScrollRect::Measure(Vec2& hidden, Rect& contentInView, Rect& view) const {
    RectTransform* c = content.get();
    auto* self = GetComponent<RectTransform>();
    if (!c || !self) return false;
    view = self->rect();
    Rect cr;
    Affine2 m;
    if (c->transform().parent() != &transform()) {
        // Content further down: measure it through the canvas.
        Affine2 toView = self->LocalToCanvas().Inverse() * c->LocalToCanvas();
        contentInView = toView.Bounds(c->rect());
    } else {
        // A direct child is placed from the window rectangle, without going through the canvas.
        // Both branches yield a bounding box in this widget's local space.
        RectTransform::Place(view, *c, cr, m);
        contentInView = m.Bounds(cr);
    }
    hidden = {std::max(0.0f, contentInView.width - view.width), std::max(0.0f, contentInView.height - view.height)};
    return true;
}

float ScrollRect::verticalNormalizedPosition() const {
    Vec2 hidden;
    Rect c, v;
    if (!Measure(hidden, c, v)) return 0;
    if (hidden.y <= 1e-4f) return v.yMin() > c.yMin() ? 1.0f : 0.0f;
    // How far the window's bottom lies above the content's: window 0 to 100 with content -50 to
    // 250 gives 50 / 200 = 0.25.
    return (v.yMin() - c.yMin()) / hidden.y;
}

float ScrollRect::horizontalNormalizedPosition() const {
    Vec2 hidden;
    Rect c, v;
    if (!Measure(hidden, c, v)) return 0;
    if (hidden.x <= 1e-4f) return v.xMin() > c.xMin() ? 1.0f : 0.0f;
    return (v.xMin() - c.xMin()) / hidden.x;
}

void ScrollRect::SetVerticalNormalizedPosition(float n) {
    Vec2 hidden;
    Rect c, v;
    if (!Measure(hidden, c, v)) return;
    n = mathf::Clamp01(n);
    // The same relation solved for the content's bottom edge: n 0.25 with 200 hidden puts it 50
    // below the window's.
    float delta = (v.yMin() - n * hidden.y) - c.yMin();
    if (hidden.y <= 1e-4f) delta = v.yMax() - c.yMax();  // fits: keep it at the top
    if (delta == 0) return;
    RectTransform* rt = content.get();
    rt->SetAnchoredPosition(rt->anchoredPosition() + Vec2{0, delta});
    onValueChanged.Raise(normalizedPosition());
}

void ScrollRect::SetHorizontalNormalizedPosition(float n) {
    Vec2 hidden;
    Rect c, v;
    if (!Measure(hidden, c, v)) return;
    n = mathf::Clamp01(n);
    float delta = (v.xMin() - n * hidden.x) - c.xMin();
    if (hidden.x <= 1e-4f) delta = v.xMin() - c.xMin();
    if (delta == 0) return;
    RectTransform* rt = content.get();
    rt->SetAnchoredPosition(rt->anchoredPosition() + Vec2{delta, 0});
    onValueChanged.Raise(normalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    if (horizontal) SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
}

void ScrollRect::MoveContent(Vec2 canvasDelta) {
    RectTransform* rt = content.get();
    auto* self = GetComponent<RectTransform>();
    if (!rt || !self) return;
    Vec2 d = self->LocalToCanvas().Inverse().ApplyVector(canvasDelta);
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    if (d.x == 0 && d.y == 0) return;
    Vec2 before = normalizedPosition();
    rt->SetAnchoredPosition(rt->anchoredPosition() + d);
    // Hard edges: put the content back inside its range.
    Vec2 hidden;
    Rect c, v;
    // Measured again because the content has moved. The result needs no check: Measure fails only
    // without content or an own RectTransform, both tested above.
    Measure(hidden, c, v);
    Vec2 fix{};
    if (horizontal) {
        if (hidden.x <= 1e-4f)
            fix.x = v.xMin() - c.xMin();
        else if (c.xMin() > v.xMin())
            fix.x = v.xMin() - c.xMin();
        else if (c.xMax() < v.xMax())
            fix.x = v.xMax() - c.xMax();
    }
    // Content that fits is pinned to the top; otherwise a gap at either end is closed. With the
    // window's bottom at 0 and the content's at 20, fix.y is -20.
    if (vertical) {
        if (hidden.y <= 1e-4f)
            fix.y = v.yMax() - c.yMax();
        else if (c.yMin() > v.yMin())
            fix.y = v.yMin() - c.yMin();
        else if (c.yMax() < v.yMax())
            fix.y = v.yMax() - c.yMax();
    }
    if (fix.x != 0 || fix.y != 0) {
        rt->SetAnchoredPosition(rt->anchoredPosition() + fix);
        if (fix.x != 0) velocity_.x = 0;
        if (fix.y != 0) velocity_.y = 0;
    }
    Vec2 after = normalizedPosition();
    if (!(after == before)) onValueChanged.Raise(after);
}

void ScrollRect::OnDrag(Vec2 canvasDelta, Vec2) { MoveContent(canvasDelta); }

void ScrollRect::OnDragEnd(Vec2 canvasVelocity) {
    velocity_ = inertia ? canvasVelocity : Vec2{};
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
}

void ScrollRect::LateUpdate() {
    if (velocity_.x == 0 && velocity_.y == 0) return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    MoveContent(velocity_ * dt);
    // Raising to dt makes the slowdown independent of frame rate: at 0.135, half a second leaves
    // about 0.37 of the speed in one step or many.
    float k = std::pow(decelerationRate, dt);
    velocity_ = velocity_ * k;
    if (velocity_.Length() < 5) velocity_ = {};
}

// ---- Carousel ----

float Carousel::Spacing() const {
    if (spacing > 0) return spacing;
    auto* rt = GetComponent<RectTransform>();
    float w = rt ? rt->rect().width : 0;
    // OnDrag divides by this, so a missing or tiny rectangle must still yield 1.
    return w > 1 ? w : 1;
}

int Carousel::PanelCount() const {
    RectTransform* c = content.get();
    if (!c) return 0;
    int n = 0;
    for (Transform* ch : c->transform().children()) n += ch->gameObject().activeSelf() ? 1 : 0;
    return n;
}

int Carousel::CurrentPanel() const {
    int n = PanelCount();
    if (n == 0) return 0;
    return std::clamp(int(std::lround(position_)), 0, n - 1);
}

void Carousel::GoToPanel(int index) {
    int n = PanelCount();
    if (n == 0) return;
    index = std::clamp(index, 0, n - 1);
    // Already at rest there, so no motion and no event. During a drag the target is merely
    // recorded, and OnDragEnd replaces it.
    if (!moving_ && !dragging_ && index == rest_ && position_ == float(index)) return;
    target_ = index;
    moving_ = true;
}

void Carousel::SetPanelImmediate(int index) {
    int n = PanelCount();
    index = n == 0 ? 0 : std::clamp(index, 0, n - 1);
    position_ = float(index);
    target_ = rest_ = index;
    moving_ = false;
    Arrange();
}

void Carousel::OnDragBegin(Vec2) {
    dragging_ = true;
    dragStart_ = CurrentPanel();
}

void Carousel::OnDrag(Vec2 canvasDelta, Vec2) {
    auto* rt = GetComponent<RectTransform>();
    float scale = rt ? std::max(rt->LocalToCanvas().UniformScale(), 1e-4f) : 1.0f;
    int n = PanelCount();
    position_ -= canvasDelta.x / scale / Spacing();
    // The ends give by 0.35 of a panel. Staying under one half keeps rounding on a real panel:
    // with three panels, 2.35 still rounds to 2.
    position_ = std::clamp(position_, -0.35f, float(std::max(0, n - 1)) + 0.35f);
    Arrange();
    onValueChanged.Raise(position_);
}

void Carousel::OnDragEnd(Vec2 canvasVelocity) {
    dragging_ = false;
    int n = PanelCount();
    if (n == 0) return;
    int t = int(std::lround(position_));
    // A swipe adds a step only if the drag has not reached another panel yet. Started on 1 and
    // released at 1.2 with a fast leftward move, it goes to 2; released at 1.6, it rounds to 2 and
    // gets no extra step.
    if (std::fabs(canvasVelocity.x) > swipeSpeed && t == dragStart_) t += canvasVelocity.x < 0 ? 1 : -1;
    target_ = std::clamp(t, 0, n - 1);
    moving_ = true;
}

void Carousel::Arrange() {
    RectTransform* c = content.get();
    if (!c) return;
    float sp = Spacing();
    int k = 0;
    for (Transform* ch : c->transform().children()) {
        if (!ch->gameObject().activeSelf()) continue;
        if (auto* prt = ch->gameObject().GetComponent<RectTransform>())
            prt->SetAnchoredPosition({float(k) * sp, prt->anchoredPosition().y});
        ++k;
    }
    // At position 1.5 and spacing 800 the content sits at -1200, leaving panel 1 at -400 and panel
    // 2 at 400.
    c->SetAnchoredPosition({-position_ * sp, c->anchoredPosition().y});
}

void Carousel::LateUpdate() {
    if (!dragging_ && moving_) {
        float dt = Time::unscaledDeltaTime();
        // The share of the gap closed depends on elapsed time, not frame count: a dt equal to
        // snapTime covers about 63%.
        float k = snapTime > 0 ? 1 - std::exp(-dt / snapTime) : 1.0f;
        position_ += (float(target_) - position_) * k;
        if (std::fabs(float(target_) - position_) < 0.002f) {
            position_ = float(target_);
            moving_ = false;
            // State is settled before the events go out, so a listener may call GoToPanel and its
            // target holds. A drag that falls back to its starting panel also ends here, with both
            // arguments equal.
            int previous = rest_;
            rest_ = target_;
            Arrange();
            onValueChanged.Raise(position_);
            onPanelCentered.Raise(rest_, previous);
            return;
        }
        onValueChanged.Raise(position_);
    }
    // Runs at rest too, so panels switched on or off and a changed width are picked up.
    Arrange();
}

// ---- VirtualJoystick ----

namespace {
// Null when the scene has no engine or the engine has no input system; the joystick then reads 0.
InputSystem* InputOf(const Component& c) {
    Engine* e = c.gameObject().scene().engine();
    return e ? e->Find<InputSystem>() : nullptr;
}
UiSystem* UiOf(const Component& c) {
    Engine* e = c.gameObject().scene().engine();
    return e ? UiSystem::Of(*e) : nullptr;
}
}  // namespace

float VirtualJoystick::Horizontal() const {
    auto* in = InputOf(*this);
    return in ? in->Joystick().horizontal : 0;
}
float VirtualJoystick::Vertical() const {
    auto* in = InputOf(*this);
    return in ? in->Joystick().vertical : 0;
}
Vec2 VirtualJoystick::Direction() const { return {Horizontal(), Vertical()}; }

void VirtualJoystick::Awake() {
    if (auto* ui = UiOf(*this)) ui->JoystickAwoken();
}
void VirtualJoystick::OnEnable() {
    if (auto* ui = UiOf(*this)) ui->Register(*this);
}
void VirtualJoystick::OnDisable() {
    if (auto* ui = UiOf(*this)) ui->Unregister(*this);
}

}  // namespace eng::ui
