/*
 * Works out the clip rectangle from the mask's place in the root canvas and sets it on the
 * picture, first in Initialize and again when this object's own size changes.
 */
#include "core/ClipRectToTarget.h"

#include "core/Invariant.h"

namespace game {

eng::ui::Rect ClipRectToTarget::ClipFor(const eng::ui::Rect& w, eng::Vec2 pos) {
    // The shift moves both edges: xMin -100, width 400 and pos.x 50 give a clip from 149 to 549.
    return {w.xMin() + pos.x + 199.0f, w.yMin() + pos.y, w.width, w.height};
}

bool ClipRectToTarget::Apply() {
    // A failure leaves the picture unclipped (and is reported).
    try {
        eng::ui::Graphic* g = canvasRendererToClip.get();
        eng::ui::Canvas* c = rootCanvas.get();
        eng::ui::RectTransform* m = maskRectTransform.get();
        if (!g || !c || !m) return false;
        g->SetClipRect(ClipFor(m->rect(), m->PositionIn(*c)));
        return true;
    } catch (...) {
        Ignored("ClipRectToTarget.Apply");
        return false;
    }
}

void ClipRectToTarget::Initialize(eng::ui::Canvas* canvas, eng::ui::RectTransform* mask, eng::ui::Graphic* renderer) {
    rootCanvas = canvas;
    maskRectTransform = mask;
    canvasRendererToClip = renderer;
    initialized = Apply();
    if (auto* own = GetComponent<eng::ui::RectTransform>()) lastSize_ = own->size();
}

void ClipRectToTarget::LateUpdate() {
    auto* own = GetComponent<eng::ui::RectTransform>();
    if (!own) return;
    eng::Vec2 size = own->size();
    if (size == lastSize_) return;
    lastSize_ = size;
    // After a failed Initialize, size changes are only remembered; another Initialize is needed to
    // clip.
    if (initialized) Apply();
}

}  // namespace game
