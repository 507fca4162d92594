/*
 * Turns the canvas trees into one flat list of draw items and routes the pointer through that same
 * list, so what is hit is what was last laid out. Build starts at the root canvases, Visit hands
 * transform, clip, alpha and order down to the children, and Emit stores finished items in layers,
 * which are then sorted and joined. A press picks a button and a drag target, a move decides
 * between them, and the release clicks or ends the drag. With buildEachFrame off, a press or wheel
 * event builds the list first.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/render/RenderWorld.h"

namespace eng::ui {
namespace {

// Draw items hold pointers to sprite names, so names that belong to no widget need storage that
// outlives the list.
const std::string kNoSprite;
const std::string kCircle = "circle";
const std::string kRing = "ring";

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Takes the side of each edge on which the point lies: inside, the signs never mix. Either winding
// passes, so a widget mirrored by a negative scale can still be hit, and the tolerance counts
// points on an edge as inside.
bool PointInQuad(Vec2 p, const Vec2 (&q)[4]) {
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = q[i], b = q[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 1e-4f) pos = true;
        if (cross < -1e-4f) neg = true;
    }
    return !(pos && neg);
}

void QuadOf(const Affine2& m, const Rect& r, Vec2 (&q)[4]) {
    q[0] = m.Apply({r.xMin(), r.yMin()});
    q[1] = m.Apply({r.xMax(), r.yMin()});
    q[2] = m.Apply({r.xMax(), r.yMax()});
    q[3] = m.Apply({r.xMin(), r.yMax()});
}

}  // namespace

// What a widget inherits from those above it. Visit works on a copy, so a change reaches the
// widget's own subtree but not its siblings.
struct UiSystem::Ctx {
    Affine2 toScreen;        // local space to screen pixels
    Rect rect;               // local rectangle
    Affine2 canvasToScreen;  // the root canvas's space to screen pixels
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
    int order = 0;
};

// Takes over the pointer if input is already installed, which is why InstallServices adds input
// first.
UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    if (auto* in = engine.Find<InputSystem>()) in->SetPointerTarget(this);
    // Canvases made before the interface system came still draw.
    for (Canvas* c : engine.scene().FindObjectsOfType<Canvas>()) Register(*c);
    // Marking joysticks as seen turns off the default of steering from anywhere on the screen.
    for (VirtualJoystick* j : engine.scene().FindObjectsOfType<VirtualJoystick>()) {
        Register(*j);
        joystickSeen_ = true;
    }
}

UiSystem::~UiSystem() {
    // Input holds a plain pointer to this object, so it has to be cleared before the object goes.
    if (auto* in = engine_.Find<InputSystem>()) in->SetPointerTarget(nullptr);
}

float UiSystem::screenWidth() const { return float(RenderWorld::Of(engine_).screenWidth); }
float UiSystem::screenHeight() const { return float(RenderWorld::Of(engine_).screenHeight); }

void UiSystem::Register(Canvas& c) {
    // A canvas listed twice would be visited and drawn twice. The position in this list also
    // breaks ties between canvases of equal sorting order.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}
void UiSystem::Unregister(Canvas& c) { std::erase(canvases_, &c); }
void UiSystem::Register(VirtualJoystick& j) {
    if (std::find(joysticks_.begin(), joysticks_.end(), &j) == joysticks_.end()) joysticks_.push_back(&j);
}
void UiSystem::Unregister(VirtualJoystick& j) { std::erase(joysticks_, &j); }

// Nested canvases are passed over because only the root's scale applies to the tree. A part under
// no canvas gets 1, so callers can divide by the result.
float UiSystem::CanvasScaleOf(const UiPart& part) const {
    for (const Transform* t = &part.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isRootCanvas())
            return c->ScaleFor(screenWidth(), screenHeight());
    return 1;
}

// Completes an item with what the context decides: its place on the screen, alpha, clip, order and
// whether it may take the pointer. An item with its own clip keeps only the part shared with the
// inherited one. The layer is passed by number because NewLayer may grow the vector and move the
// layers in the middle of a visit.
void UiSystem::Emit(const Ctx& ctx, int layer, DrawItem item) {
    QuadOf(ctx.toScreen, ctx.rect, item.quad);
    item.color.a *= ctx.alpha;
    if (ctx.clipped) {
        item.clip = item.clipped ? Rect::Intersect(item.clip, ctx.clip) : ctx.clip;
        item.clipped = true;
    }
    item.scale = ctx.toScreen.UniformScale();
    item.raycast = item.raycast && ctx.blocks;
    item.sortingOrder = ctx.order;
    layers_[size_t(layer)].items.push_back(item);
}

void UiSystem::Visit(Object& o, RectTransform*, const Ctx& in, int layer) {
    Ctx ctx = in;
    Graphic* graphic = nullptr;
    Slider* slider = nullptr;
    Selectable* selectable = nullptr;
    bool clipsChildren = false;
    // All components are gathered before anything is drawn, so a group affects the graphic beside
    // it whatever their order on the object. Group values combine downwards: alpha 0.5 inside
    // alpha 0.5 gives 0.25, and a child cannot turn interaction back on once a parent has turned
    // it off.
    for (auto& comp : o.components()) {
        auto* p = dynamic_cast<UiPart*>(comp.get());
        if (!p || p->IsDestroyPending() || !p->enabled()) continue;
        switch (p->kind()) {
            case PartKind::Group: {
                auto* g = static_cast<CanvasGroup*>(p);
                ctx.alpha *= g->alpha;
                ctx.interactable = ctx.interactable && g->interactable;
                ctx.blocks = ctx.blocks && g->blocksRaycasts;
                break;
            }
            case PartKind::Mask:
            case PartKind::Scroll:
            case PartKind::Carousel:
                clipsChildren = true;
                break;
            case PartKind::Image:
            case PartKind::Text:
                // One graphic is drawn per object, the first enabled one.
                if (!graphic) graphic = static_cast<Graphic*>(p);
                break;
            case PartKind::Slider:
                slider = static_cast<Slider*>(p);
                selectable = slider;
                break;
            case PartKind::Button:
                selectable = static_cast<Selectable*>(p);
                break;
            case PartKind::Canvas: {
                auto* c = static_cast<Canvas*>(p);
                // The nested canvas and its subtree move to a layer of their own but keep the
                // inherited transform, alpha and clip. With order 5 under a root of order 0, they
                // draw after the root's other widgets, wherever they stand in the tree.
                if (c->overrideSorting && !c->isRootCanvas()) {
                    layer = NewLayer(c->sortingOrder);
                    ctx.order = c->sortingOrder;
                }
                break;
            }
            default:
                break;
        }
    }

    if (graphic) {
        DrawItem it;
        it.owner = graphic;
        it.raycast = graphic->raycastTarget;
        it.color = graphic->color();
        if (selectable) {
            // The disabled tint is tested first, so it wins over the pressed one if a button is
            // disabled while held.
            if (!selectable->interactable || !ctx.interactable)
                it.color = Mul(it.color, selectable->disabledTint);
            else if (selectable == pressedButton_.get())
                it.color = Mul(it.color, selectable->pressedTint);
        }
        if (graphic->clipping()) {
            it.clipped = true;
            // The graphic's clip is given in root canvas units, hence canvasToScreen and not the
            // widget's own toScreen.
            it.clip = ctx.canvasToScreen.Bounds(graphic->clipRect());
        }
        if (graphic->kind() == PartKind::Image) {
            auto* img = static_cast<Image*>(graphic);
            it.kind = DrawItem::Kind::Image;
            // The item borrows the image's string, as it does the text and owner pointers, so the
            // list is valid only while those widgets live.
            it.sprite = &img->sprite;
            it.type = img->type;
            it.fillMethod = img->fillMethod;
            it.fillOrigin = img->fillOrigin;
            it.fillAmount = img->type == ImageType::Filled ? img->fillAmount() : 1.0f;
            it.fillClockwise = img->fillClockwise;
            it.cornerRadius = img->cornerRadius * ctx.toScreen.UniformScale();
            it.preserveAspect = img->preserveAspect;
        } else {
            it.kind = DrawItem::Kind::Text;
            it.text = static_cast<Text*>(graphic);
        }
        Emit(ctx, layer, it);
    }

    if (slider) {
        // Track, fill and handle, drawn from the slider's own colours over its rectangle.
        Rect r = ctx.rect;
        // With a track 200 wide and 20 high at value 0.25, the fill is 50 wide and the handle is a
        // circle of 30 centred on the fill's end, reaching 5 beyond the track above and below.
        // Fill and handle start as copies of the track, so they too take the pointer for the
        // slider.
        float n = slider->normalizedValue();
        float tint = (slider->interactable && ctx.interactable) ? 1.0f : 0.6f;
        DrawItem track;
        track.owner = slider;
        track.raycast = true;
        track.sprite = &kNoSprite;
        track.color = slider->backgroundColor;
        track.cornerRadius = r.height * 0.5f * ctx.toScreen.UniformScale();
        Emit(ctx, layer, track);
        Ctx fc = ctx;
        fc.rect = {r.x, r.y, r.width * n, r.height};
        DrawItem fill = track;
        fill.color = Mul(slider->fillColor, {tint, tint, tint, 1});
        // A sliver of half a unit or less is left out, as at the slider's lowest value.
        if (fc.rect.width > 0.5f) Emit(fc, layer, fill);
        if (slider->showHandle) {
            float d = r.height * 1.5f;
            Ctx hc = ctx;
            hc.rect = {r.x + r.width * n - d / 2, r.y + r.height / 2 - d / 2, d, d};
            DrawItem handle = track;
            handle.sprite = &kCircle;
            handle.preserveAspect = true;
            handle.color = slider->handleColor;
            Emit(hc, layer, handle);
        }
    }

    // Set after the widget's own items are emitted, so a mask clips its children but not its own
    // graphic. The clip is an upright rectangle: a rotated mask clips to its bounding box. Nested
    // masks narrow it further.
    if (clipsChildren) {
        Rect b = ctx.toScreen.Bounds(ctx.rect);
        ctx.clip = ctx.clipped ? Rect::Intersect(ctx.clip, b) : b;
        ctx.clipped = true;
    }

    for (Transform* ch : o.transform().children()) {
        Object& co = ch->gameObject();
        if (!co.activeSelf() || co.IsDestroyPending()) continue;
        auto* crt = co.GetComponent<RectTransform>();
        // Without a RectTransform there is nothing to place, so the child's whole subtree is left
        // out.
        if (!crt) continue;
        Ctx cc = ctx;
        Affine2 m;
        RectTransform::Place(ctx.rect, *crt, cc.rect, m);
        // The child's step is applied first and the parent's after it, so this order of factors
        // matters.
        cc.toScreen = ctx.toScreen * m;
        Visit(co, crt, cc, layer);
    }
}

// Drawn only during a joystick drag, in the colours of the first registered joystick. If none has
// ever been seen, built-in whites are used; if there was one but none is registered now, nothing
// is drawn.
void UiSystem::EmitJoystick() {
    auto* in = engine_.Find<InputSystem>();
    if (!in || !in->drag().active) return;
    const VirtualJoystick* style = joysticks_.empty() ? nullptr : joysticks_.front();
    if (!style && joystickSeen_) return;
    const auto& d = in->drag();
    Color base = style ? style->baseColor : Color(1, 1, 1, 0.18f);
    Color knob = style ? style->knobColor : Color(1, 1, 1, 0.55f);
    Vec2 off = d.current - d.origin;
    float len = off.Length();
    // Keeps the knob's centre within the base while preserving direction: with radius 50, an
    // offset of (60, 80) has length 100 and becomes (30, 40).
    if (len > d.radius) off = off / len * d.radius;
    auto circle = [&](Vec2 c, float r, Color col, const std::string* sprite) {
        DrawItem it;
        it.sprite = sprite;
        it.preserveAspect = true;
        it.color = col;
        it.quad[0] = {c.x - r, c.y - r}, it.quad[1] = {c.x + r, c.y - r};
        it.quad[2] = {c.x + r, c.y + r}, it.quad[3] = {c.x - r, c.y + r};
        // The circles are appended after the sorted layers, so they draw last. They have no owner,
        // so Raycast passes over them.
        it.sortingOrder = 1 << 20;
        items_.push_back(it);
    };
    circle(d.origin, d.radius, base, &kCircle);
    circle(d.origin, d.radius, Color(base.r, base.g, base.b, std::min(1.0f, base.a * 2.5f)), &kRing);
    circle(d.origin + off, d.radius * 0.42f, knob, &kCircle);
}

// Hands out a slot by number, reusing one from an earlier build where possible; clearing the items
// keeps their storage. The sequence number records creation order, so layers of equal sorting
// order draw in the order they were made.
int UiSystem::NewLayer(int order) {
    if (layersUsed_ == layers_.size()) layers_.emplace_back();
    Layer& l = layers_[layersUsed_];
    l.order = order;
    l.seq = int(layersUsed_);
    l.items.clear();
    return int(layersUsed_++);
}

// Empties the previous list first, so references to its items do not survive a build. Slot numbers
// from NewLayer hold only until the layers are sorted below.
void UiSystem::Build() {
    layersUsed_ = 0;
    items_.clear();
    float W = screenWidth(), H = screenHeight();

    // Kept from frame to frame and sorted in place with ties broken by registration (a stable sort
    // would take a buffer from the heap every frame).
    std::vector<std::pair<Canvas*, int>>& roots = roots_;
    roots.clear();
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        if (c->isActiveAndEnabled() && !c->IsDestroyPending() && c->isRootCanvas()) roots.push_back({c, int(i)});
    }
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        return a.first->sortingOrder != b.first->sortingOrder ? a.first->sortingOrder < b.first->sortingOrder
                                                              : a.second < b.second;
    });

    for (auto& [c, idx] : roots) {
        float s = c->ScaleFor(W, H);
        Ctx ctx;
        // Canvas space has its origin at the screen's centre. On a 1280 by 720 screen at scale 2,
        // the rectangle runs from (-320, -180) with size 640 by 360, and canvas point (0, 0) lands
        // on pixel (640, 360).
        ctx.canvasToScreen = Affine2::Translate({W / 2, H / 2}) * Affine2::Scale({s, s});
        ctx.toScreen = ctx.canvasToScreen;
        float cw = W / s, ch = H / s;
        ctx.rect = {-cw / 2, -ch / 2, cw, ch};
        ctx.order = c->sortingOrder;
        Visit(c->gameObject(), c->GetComponent<RectTransform>(), ctx, NewLayer(c->sortingOrder));
    }

    const auto used = layers_.begin() + std::ptrdiff_t(layersUsed_);
    std::sort(layers_.begin(), used, [](const Layer& a, const Layer& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    size_t n = 0;
    for (auto l = layers_.begin(); l != used; ++l) n += l->items.size();
    // The three extra places are for the joystick's circles.
    items_.reserve(n + 3);
    for (auto l = layers_.begin(); l != used; ++l) items_.insert(items_.end(), l->items.begin(), l->items.end());
    EmitJoystick();

    // Pointer speed for flings, from the movement of the last frames.
    float dt = engine_.time().unscaledDeltaTime;
    // Averages the old speed with the new one to smooth out single frames: from rest, a steady 500
    // pixels per second reads 250, then 375, then 437.5. A zero time step leaves the speed as it
    // was instead of dividing by zero.
    if (dt > 0) velocity_ = velocity_ * 0.5f + (moveAccum_ / dt) * 0.5f;
    moveAccum_ = {};
}

// Walks the list backwards because later items are drawn on top. The owner returned may be a plain
// image or text; finding the control it belongs to is left to the callers.
const UiPart* UiSystem::Raycast(Vec2 p) const {
    for (size_t i = items_.size(); i-- > 0;) {
        const DrawItem& it = items_[i];
        if (!it.raycast || !it.owner) continue;
        if (it.clipped && !it.clip.Contains(p)) continue;
        if (PointInQuad(p, it.quad)) return it.owner;
    }
    return nullptr;
}

// Climbs from the hit graphic, so a press on a button's label finds the button. A disabled button
// is passed over and the search goes on above it, while an enabled slider component ends it.
Button* UiSystem::ButtonAt(Vec2 p) const {
    const UiPart* hit = Raycast(p);
    if (!hit) return nullptr;
    for (Transform* t = &hit->transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components()) {
            auto* part = dynamic_cast<UiPart*>(comp.get());
            if (!part || !part->isActiveAndEnabled()) continue;
            if (part->kind() == PartKind::Slider) return nullptr;  // a slider takes the press itself
            if (part->kind() == PartKind::Button) {
                auto* b = static_cast<Button*>(part);
                if (b->IsInteractable()) return b;
            }
        }
    return nullptr;
}

// Undoes the root canvas's placement: at scale 2 on a 1280 by 720 screen, pixel (840, 460) becomes
// (100, 50).
Vec2 UiSystem::ToCanvas(const UiPart& part, Vec2 screen) const {
    float s = CanvasScaleOf(part);
    return (screen - Vec2{screenWidth() / 2, screenHeight() / 2}) / s;
}

bool UiSystem::PointerDown(Vec2 p) {
    if (!buildEachFrame) Build();
    // Cleared before the hit test, so a press on empty space leaves no target from an earlier one.
    pressedButton_.Reset();
    dragTarget_.Reset();
    dragging_ = false;
    const UiPart* hit = Raycast(p);
    if (!hit) return false;
    pressedButton_ = ButtonAt(p);
    // Looks for the drag target separately from the button, since a press on a button in a scroll
    // view may become either a click or a drag. A disabled slider is skipped, which lets a scroll
    // view around it take the drag.
    for (Transform* t = &hit->transform(); t && !dragTarget_; t = t->parent())
        for (auto& comp : t->gameObject().components()) {
            auto* part = dynamic_cast<UiPart*>(comp.get());
            if (!part || !part->isActiveAndEnabled() || !part->WantsDrag()) continue;
            if (part->kind() == PartKind::Slider && !static_cast<Slider*>(part)->IsInteractable()) continue;
            dragTarget_ = part;
            break;
        }
    downPos_ = lastPos_ = p;
    velocity_ = moveAccum_ = {};
    if (UiPart* d = dragTarget_.get(); d && d->kind() == PartKind::Slider && !pressedButton_) {
        dragging_ = true;  // a slider follows the pointer from the press on
        d->OnDragBegin(ToCanvas(*d, p));
    }
    return true;
}

void UiSystem::PointerMove(Vec2 p) {
    Vec2 d = p - lastPos_;
    moveAccum_ = moveAccum_ + d;
    UiPart* target = dragTarget_.get();
    // The distance is measured from the press, not from the last move. With a threshold of 10,
    // moves of 6 and then 5 in one direction start the drag at 11, and the first step delivers all
    // 11, so the content catches up with the pointer. Dropping the button here stops the release
    // from clicking.
    if (!dragging_ && target && (p - downPos_).Length() > dragThreshold) {
        dragging_ = true;
        pressedButton_.Reset();
        target->OnDragBegin(ToCanvas(*target, downPos_));
        d = p - downPos_;
    }
    if (dragging_ && target) target->OnDrag(d / CanvasScaleOf(*target), ToCanvas(*target, p));
    lastPos_ = p;
}

void UiSystem::PointerUp(Vec2 p) {
    // The release may come at a point no move has reported. Handling it as a move first lets it
    // start or extend a drag before the choice between click and drag.
    if (!(p == lastPos_)) PointerMove(p);
    lastClicked_ = false;
    if (dragging_) {
        if (UiPart* target = dragTarget_.get()) target->OnDragEnd(velocity_ / CanvasScaleOf(*target));
    } else if (Button* b = pressedButton_.get()) {
        // Sliding off the button before release cancels the click, even when the movement was too
        // short for a drag.
        if (ButtonAt(p) == b) lastClicked_ = b->Press();
    }
    pressedButton_.Reset();
    dragTarget_.Reset();
    dragging_ = false;
}

void UiSystem::Wheel(Vec2 p, Vec2 notches) {
    if (!buildEachFrame) Build();
    const UiPart* hit = Raycast(p);
    if (!hit) return;
    // Only the nearest active scroll view gets the notches; it does not pass them on to an outer
    // one.
    for (Transform* t = &hit->transform(); t; t = t->parent())
        if (auto* s = t->gameObject().GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) {
            s->OnWheel(Vec2{notches.x, -notches.y} * s->scrollSensitivity);
            return;
        }
}

// With joysticks registered, a press must fall within the bounds of one of them, and the first
// match supplies the radius in pixels. In the other cases the radius is left as the caller set it.
bool UiSystem::JoystickAllowedAt(Vec2 p, float& radius) {
    if (joysticks_.empty()) return !joystickSeen_;
    for (VirtualJoystick* j : joysticks_) {
        auto* rt = j->GetComponent<RectTransform>();
        if (!rt) continue;
        float s = CanvasScaleOf(*j);
        Rect b = rt->CanvasBounds();
        Rect screen{b.x * s + screenWidth() / 2, b.y * s + screenHeight() / 2, b.width * s, b.height * s};
        if (screen.Contains(p)) {
            radius = j->radius * s;
            return true;
        }
    }
    return false;
}

bool UiSystem::ClickAt(Vec2 p) {
    Build();
    // Leaves early because lastClicked_ is only renewed by PointerUp and would still hold the
    // previous click's result.
    if (!PointerDown(p)) return false;
    PointerUp(p);
    return lastClicked_;
}

// Reads the transforms directly and not the draw list, so it needs no build beforehand.
Vec2 UiSystem::ScreenCenterOf(const RectTransform& rt) {
    float s = CanvasScaleOf(rt);
    Vec2 c = rt.LocalToCanvas().Apply(rt.rect().center());
    return c * s + Vec2{screenWidth() / 2, screenHeight() / 2};
}

}  // namespace eng::ui
