#pragma once
// Clips a store button's picture to the scrolling window it sits in.

#include "platform/scene/Object.h"
#include "platform/ui/Widgets.h"

namespace game {

class ClipRectToTarget : public eng::Component {
public:
    eng::Handle<eng::ui::Graphic> canvasRendererToClip;
    eng::Handle<eng::ui::Canvas> rootCanvas;
    eng::Handle<eng::ui::RectTransform> maskRectTransform;
    bool initialized = false;

    // Keeps the three references and applies the clip; `initialized` only when that worked.
    void Initialize(eng::ui::Canvas* canvas, eng::ui::RectTransform* mask, eng::ui::Graphic* renderer);

    // The clip of a window: its own rectangle moved to its place in the root canvas, with the
    // left edge 199 units further right.
    static eng::ui::Rect ClipFor(const eng::ui::Rect& windowRect, eng::Vec2 windowPositionInCanvas);

    // A change of this component's rectangle size re-applies the clip once initialised.
    void LateUpdate() override;

private:
    bool Apply();
    eng::Vec2 lastSize_{-1, -1};
};

}  // namespace game
