#pragma once
// The bridge of the opening scene: whole until the intro's bomb goes off, then broken, throwing the
// zombies and crates near it into the air; what it threw shrinks away 5 s later.

#include <vector>

#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
}

namespace game {

class IntroBridge : public eng::Component {
public:
    static constexpr uint32_t kBlastMask = 65;  // layers 0 and 6
    static constexpr float kShrinkDelay = 5, kShrinkSeconds = 1;

    // ---- set in the scene ----
    eng::Handle<eng::Object> fullBridge, halfBridge;
    std::vector<eng::Handle<eng::Rigidbody>> rocks;  // only the parent of the first is used
    eng::Handle<eng::Object> explosionPos;
    float exForce = 700, exRadious = 10, exUpward = 3;

    // The bomb reached the bridge: broken bridge, falling rocks, and a blast on what stands near.
    void ExplodeBridge();

    void Start() override;
    std::string_view TypeName() const override { return "IntroBridge"; }
};

}  // namespace game
