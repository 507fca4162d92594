#pragma once
// On a zombie's ragdoll: puts the ragdoll back in its rest pose whenever it is shown, and dissolves
// the dead body with its own copy of the material.

#include <cstdint>

#include "platform/loop/Routine.h"
#include "platform/render/Material.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

namespace eng {
class ShapeRenderer;
}

namespace game {

class DissolveMatt : public eng::Component {
public:
    static constexpr float kDissolveSeconds = 10.0f;
    static constexpr float kStartDelay = 1.0f;
    static constexpr float kHideAfter = 5.7f;

    eng::Handle<eng::ShapeRenderer> renderer;  // set in the scene
    uint64_t c = 0;                            // the dissolve routine
    eng::MaterialRef mm;                       // its own copy of the material
    eng::Vec3 ragDollPos{};
    eng::Quat ragDollRot{};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "DissolveMatt"; }

    // A private copy of `shared` (a plain "Dissolve" material without one), made anew or made over
    // from a copy whose body is gone.
    static eng::MaterialRef OwnCopy(const eng::Material* shared);

private:
    eng::Routine Dissolve();
    eng::Transform* RagdollRoot() const;
    eng::tween::Tween dissolve_;
};

}  // namespace game
