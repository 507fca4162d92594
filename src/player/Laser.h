#pragma once
// The hero's beam: while its object is shown (the firing routine shows it every laser round) a ray
// from the hero's chest along the hero's forward finds the first zombie on the zombies' laser
// layer and hurts it every frame; the line and the impact spark end on it. With no zombie in the
// line there is no visible beam. The object exists once and keeps StaticObjs pointing at it.

#include "core/Layers.h"
#include "platform/scene/Object.h"

namespace eng {
class LineRenderer;
}

namespace game {

class Laser : public eng::Component {
public:
    static constexpr int kLaserLayer = layers::LaserTarget;  // the only layer the ray tests
    static constexpr float kRange = 2500;

    // ---- set in the scene ----
    eng::Handle<eng::Object> fxImpact, fxMuzzle;
    eng::Handle<eng::LineRenderer> ln;

    // The zombie hit in the last frame, if any (read by the state and tests).
    eng::Handle<eng::Object> lastHit;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "Laser"; }

private:
    void Register();
    void ShowFx(bool on);
};

}  // namespace game
