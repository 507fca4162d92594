#include "ui/Animations.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Widgets.h"

namespace game {

using eng::Vec2;
using eng::tween::Ease;

void ActionBtnAnim::OnEnable() { Beat(); }

void ActionBtnAnim::Beat() {
    transform().SetLocalScale({0.76f, 0.76f, 0.76f});
    eng::Handle<eng::Object> self = &gameObject();
    tw = eng::tween::Scale(transform(), 1.02f, 0.095f)
             .SetDelay(2.5f)
             .SetEase(Ease::InOutSine)
             .SetLoops(12, eng::tween::LoopType::Yoyo)
             .OnComplete([this, self] {
                 if (self && self->activeInHierarchy()) Beat();
             });
}

void ActionBtnAnim::OnDisable() { tw.Kill(); }

Vec2 DoPath::PointAt(const std::vector<Vec2>& p, float t) {
    if (p.empty()) return {};
    if (p.size() == 1) return p[0];
    t = std::clamp(t, 0.0f, 1.0f);
    const float f = t * float(p.size() - 1);
    const size_t i = std::min(size_t(f), p.size() - 2);
    const float u = f - float(i);
    const Vec2 p0 = p[i == 0 ? 0 : i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(i + 2, p.size() - 1)];
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

void DoPath::OnEnable() {
    auto* rect = GetComponent<eng::ui::RectTransform>();
    if (!rect || pos.size() < 2) return;
    eng::Handle<eng::ui::RectTransform> r = rect;
    std::vector<Vec2> points = pos;
    rect->SetAnchoredPosition(points.front());
    tw = eng::tween::Float(0.0f, 1.0f, duration,
                           [r, points](float t) {
                               if (r) r->SetAnchoredPosition(PointAt(points, t));
                           })
             .SetEase(Ease::Linear)
             .SetUnscaled(true)
             .SetLoops(-1, eng::tween::LoopType::Restart)
             .SetTarget(*rect);
}

void DoPath::OnDisable() { tw.Kill(); }

}  // namespace game
