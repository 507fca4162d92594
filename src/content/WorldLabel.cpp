/*
 * Runs a chain of visibility tests after the frame's updates, makes the body match the result, and
 * only for a visible label turns the target's screen point into a position on the root canvas.
 */
#include "content/WorldLabel.h"

#include "core/FightControl.h"
#include "core/StaticObjs.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Widgets.h"

namespace content {

void WorldLabel::LateUpdate() {
    eng::Object* t = target.get();
    eng::Object* b = body.get();
    eng::Camera* cam = eng::Camera::main();
    auto* rt = GetComponent<eng::ui::RectTransform>();
    bool visible = t && t->activeInHierarchy() && cam && rt;
    // Index 0 means the handle was not set, so the test is skipped; one that was set but has lost
    // its object hides the label.
    if (visible && shownWith.Id().index != 0) {
        eng::Object* with = shownWith.get();
        visible = with && with->activeInHierarchy();
    }
    if (visible && fightOnly) {
        game::FightControl* fm = game::StaticObjs::Exists() ? game::StaticObjs::instance()->fightManager.get() : nullptr;
        visible = fm && fm->isFight;
    }
    eng::Vec3 screen{};
    if (visible) {
        screen = cam->WorldToScreenPoint(t->transform().position() + offset);
        visible = screen.z > 0;
    }
    if (b && b->activeSelf() != visible) b->SetActive(visible);
    if (!visible) return;
    eng::ui::Canvas* canvas = rt->rootCanvas();
    if (!canvas) return;
    const eng::RenderWorld& rw = eng::RenderWorld::Of(eng::Engine::Current());
    const float w = float(rw.screenWidth), h = float(rw.screenHeight);
    const float scale = canvas->ScaleFor(w, h);
    if (scale <= 0) return;
    // Measured from the screen's centre in canvas units: x 1440 on a 1920 wide screen at scale 1.5
    // gives 320.
    rt->SetAnchoredPosition({(screen.x - w * 0.5f) / scale, (screen.y - h * 0.5f) / scale});
}

}  // namespace content
