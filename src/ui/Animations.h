#pragma once
// Fixed-purpose interface animations: the pulse that draws the eye to an action button, and the
// tutorial finger that sweeps along a path over the joystick's place. Each owns one running tween.

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

namespace game {

// Every few seconds the button swells a little, a dozen quick beats, then waits and beats again.
class ActionBtnAnim : public eng::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "ActionBtnAnim"; }

private:
    void Beat();
    eng::tween::Tween tw;
};

// Moves its widget through the waypoints (anchored positions) in order on a smooth curve, 1.5 s a
// round in real time, round after round, while it is shown.
class DoPath : public eng::Component {
public:
    std::vector<eng::Vec2> pos;
    float duration = 1.5f;

    // The point of the curve through the waypoints at t (0..1): Catmull-Rom, ends held.
    static eng::Vec2 PointAt(const std::vector<eng::Vec2>& points, float t);

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "DoPath"; }

private:
    eng::tween::Tween tw;
};

}  // namespace game
