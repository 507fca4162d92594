#pragma once
// The hero's flame thrower, or (with isDrone) the drone's freeze breeze: a particle emitter on the
// same object whose particles hurt (or freeze) each zombie they touch. The object exists once,
// keeps StaticObjs pointing at it and is shown by the firing routine.

#include "platform/scene/Object.h"

namespace game {

class Flame : public eng::Component {
public:
    bool isDrone = false;  // the drone's freeze breeze

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnParticleCollision(eng::Object& other) override;
    std::string_view TypeName() const override { return "Flame"; }

private:
    void Register();
};

// A particle-bullet effect: each particle that touches a zombie gives it a rifle hit.
class BulletsImpact : public eng::Component {
public:
    eng::Handle<eng::Object> fxBullets;  // the particle system's object; this one when empty

    void OnParticleCollision(eng::Object& other) override;
    std::string_view TypeName() const override { return "BulletsImpact"; }
};

}  // namespace game
