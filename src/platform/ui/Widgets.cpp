/*
 * Computes a widget's rectangle and its transform to the root canvas from the transform tree on
 * every query, climbing to the root and placing each level inside the one above. The interface
 * system's build uses the same single-level Place, so queries and drawing agree. Canvases derive
 * their size from the screen and ScaleFor, and join or leave the interface system as they are
 * enabled or disabled.
 */
#include "platform/ui/Widgets.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiSystem.h"

namespace eng::ui {
namespace {

// Rotation about z in degrees; interface widgets only turn in the screen's plane.
float ZDegrees(Quat q) {
    // For a turn purely about z, the half angle comes straight from z and w: both at 0.7071 give 2
    // * 45 = 90 degrees. Other rotations go through Euler angles.
    if (std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f) return 2.0f * std::atan2(q.z, q.w) * kRad2Deg;
    return q.EulerAngles().z;
}

// The recursion ends at the root canvas, whose own transform is ignored, or at a widget whose
// direct parent has no RectTransform.
void Resolve(const RectTransform& rt, Rect& rect, Affine2& toCanvas) {
    if (auto* c = rt.GetComponent<Canvas>(); c && c->isRootCanvas()) {
        rect = c->CanvasRect();
        toCanvas = {};
        return;
    }
    RectTransform* parent = rt.parentRect();
    Rect pr;
    Affine2 pm;
    if (parent) Resolve(*parent, pr, pm);
    Affine2 m;
    RectTransform::Place(pr, rt, rect, m);
    toCanvas = pm * m;
}

}  // namespace

// ---- RectTransform ----

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec3 l = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, l.z});
}

// With left 10, right 30 and a central pivot, the size delta is -40 and the position -10. In a
// parent 200 wide spanning -100 to 100, that gives -90 to 70, which are the margins asked for.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(bottom + top)};
    // The pivot sits between the margins' edges.
    SetAnchoredPosition({left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y});
}

// One point serves as both anchors and pivot, so anchor (1, 1) with offset (-10, -10) holds the
// top right corner 10 units inside the parent's.
void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 offset) {
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    SetAnchoredPosition(offset);
}

// The rectangle is expressed around the pivot, which is the child's local origin, so rotation and
// scale turn and grow it about that point. Anchors that differ add the span between them to the
// size: anchors 0 and 1 in a width of 200 with a delta of -40 give 160.
void RectTransform::Place(const Rect& parentRect, const RectTransform& c, Rect& rectOut, Affine2& toParentOut) {
    Vec2 pmin = parentRect.min(), psize = parentRect.size();
    Vec2 amin{pmin.x + c.anchorMin.x * psize.x, pmin.y + c.anchorMin.y * psize.y};
    Vec2 amax{pmin.x + c.anchorMax.x * psize.x, pmin.y + c.anchorMax.y * psize.y};
    Vec2 size = (amax - amin) + c.sizeDelta;
    Vec2 ref{amin.x + (amax.x - amin.x) * c.pivot.x, amin.y + (amax.y - amin.y) * c.pivot.y};
    const Transform& t = c.transform();
    Vec3 lp = t.localPosition();
    Vec3 ls = t.localScale();
    rectOut = {-c.pivot.x * size.x, -c.pivot.y * size.y, size.x, size.y};
    Affine2 m = Affine2::Translate(ref + Vec2{lp.x, lp.y});
    Quat q = t.localRotation();
    if (!(q == Quat())) m = m * Affine2::Rotate(ZDegrees(q));
    if (ls.x != 1 || ls.y != 1) m = m * Affine2::Scale({ls.x, ls.y});
    toParentOut = m;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    Rect r;
    Affine2 m;
    Resolve(*this, r, m);
    return r;
}

Affine2 RectTransform::LocalToCanvas() const {
    Rect r;
    Affine2 m;
    Resolve(*this, r, m);
    return m;
}

// Gives the pivot's position. For a nested canvas the root position is taken back through that
// canvas's own transform, so both must share a root.
Vec2 RectTransform::PositionIn(const Canvas& canvas) const {
    Vec2 p = LocalToCanvas().Apply({0, 0});
    if (canvas.isRootCanvas()) return p;
    auto* crt = canvas.GetComponent<RectTransform>();
    return crt ? crt->LocalToCanvas().Inverse().Apply(p) : p;
}

// Keeps climbing after a match, so the outermost canvas wins; null if there is none.
Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

// ---- Canvas ----

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* found = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

// Blends the width and height ratios by their logarithms, so doubling and halving cancel out:
// ratios 2 and 0.5 at match 0.5 give 1, where a plain average would give 1.25. Unusable sizes
// yield 1, which keeps divisions by the scale valid.
float Canvas::ScaleFor(float w, float h) const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float lw = std::log(w / referenceResolution.x), lh = std::log(h / referenceResolution.y);
    return std::exp(lw + (lh - lw) * mathf::Clamp01(matchWidthOrHeight));
}

float Canvas::CurrentScale() const {
    RenderWorld* w = RenderWorld::Of(*this);
    if (!w) return 1;
    const Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root->ScaleFor(float(w->screenWidth), float(w->screenHeight));
}

Rect Canvas::CanvasRect() const {
    // Size assumed when no render world is available.
    float sw = 1280, sh = 720;
    if (RenderWorld* w = RenderWorld::Of(*this)) sw = float(w->screenWidth), sh = float(w->screenHeight);
    float s = ScaleFor(sw, sh);
    float cw = sw / s, ch = sh / s;
    return {-cw / 2, -ch / 2, cw, ch};
}

void Canvas::OnEnable() {
    Engine* e = gameObject().scene().engine();
    // With no interface system yet, nothing is registered; its constructor collects existing
    // canvases later.
    if (auto* ui = e ? UiSystem::Of(*e) : nullptr) ui->Register(*this);
}

void Canvas::OnDisable() {
    Engine* e = gameObject().scene().engine();
    if (auto* ui = e ? UiSystem::Of(*e) : nullptr) ui->Unregister(*this);
}

// ---- Text ----

const std::vector<TextRun>& Text::runs() const {
    // Parsed on first use and kept until parsed_ is cleared. Empty plain text yields no runs, not
    // one empty run.
    if (!parsed_) {
        if (rich_) {
            runs_ = ParseRichText(text_);
        } else {
            runs_.clear();
            if (!text_.empty()) runs_.push_back({text_});
        }
        parsed_ = true;
    }
    return runs_;
}

// ---- builders ----

Object& CreateWidget(Scene& scene, std::string name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 offset) {
    Object& o = scene.CreateObject(std::move(name), parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.Place(anchor, size, offset);
    return o;
}

Object& CreateCanvas(Scene& scene, std::string name, int sortingOrder) {
    Object& o = scene.CreateObject(std::move(name));
    o.AddComponent<RectTransform>();
    auto& c = o.AddComponent<Canvas>();
    // Can be set after the component is added because Build reads the order afresh each time.
    c.sortingOrder = sortingOrder;
    return o;
}

}  // namespace eng::ui
