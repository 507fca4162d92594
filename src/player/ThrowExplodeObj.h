#pragma once
// On a thrown hammer or banana: it explodes on the first zombie it touches, or 1 s after the throw
// when it touches none. The hammer's blast is the large one.

#include "platform/scene/Object.h"

namespace eng {
class Collider;
struct Collision;
}  // namespace eng

namespace game {

class ThrowExplodeObj : public eng::Component {
public:
    static constexpr float kFuse = 1.0f;

    void Explode();
    bool Exploded() const { return exploded_; }

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnCollisionEnter(eng::Collision& other) override;
    std::string_view TypeName() const override { return "ThrowExplodeObj"; }

private:
    bool exploded_ = false;
};

}  // namespace game
