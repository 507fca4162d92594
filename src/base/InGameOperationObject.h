#pragma once
// The look of an interaction spot: tinted while the hero stands on it, shrunk away while a fight
// runs and grown back 2.7 s after it ends.

#include <cstdint>

#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Object.h"

namespace eng {
class ShapeRenderer;
}

namespace game {

class InGameOperationObject : public eng::Component {
public:
    static constexpr float kShrinkSeconds = 0.5f;
    static constexpr float kGrowDelay = 2.7f;
    static constexpr float kGrowSeconds = 0.75f;

    // ---- set in the scene ----
    eng::Handle<eng::ShapeRenderer> imgHighlight;  // the spot's floor mark
    eng::Handle<eng::Object> operationObjs;        // the spot's visuals
    eng::Color colHighLight = eng::Color::Rgb8(120, 230, 120);

    bool highlighted = false;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "InGameOperationObject"; }

private:
    eng::Subscriptions listening_;
    void OnFightStart(bool);
    void OnFightEnd(bool);
    void Shrink();
    void Tint(eng::Color c);
    uint64_t growWait_ = 0;
};

}  // namespace game
