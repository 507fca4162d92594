#pragma once
// Particles that are only seen: sparks, fire, smoke, frost. Each flies from the object along a cone
// about its forward, slows by drag, falls or rises by gravity, and changes size and colour over its
// life until it is gone. Emitted in bursts (`burst` at every enable, or Emit) or at a `rate` while
// emitting; moved every frame in scaled time; drawn as small shapes by the render world. Hiding the
// object removes its particles at once. Directions come from the component's own generator, seeded
// by the render world, so the game's random numbers are never drawn.

#include <vector>

#include "platform/math/Math.h"
#include "platform/random/Random.h"
#include "platform/render/Shape.h"
#include "platform/scene/Object.h"

namespace eng {

class ParticleRenderer : public Component {
public:
    ShapeKind shape = ShapeKind::Sphere;
    int burst = 0;             // emitted each time the component is enabled
    float rate = 0;            // per second while emitting
    bool emitOnEnable = true;  // emitting starts with every enable
    float lifetime = 0.6f;     // seconds
    float lifetimeSpread = 0.3f;   // share of the lifetime drawn off at random
    float speed = 5;
    float speedSpread = 0.5f;      // share of the speed drawn off at random
    float spreadDegrees = 180;     // the cone's half-angle about forward; 180 is every way
    float gravity = 0;             // units/s² downwards (negative rises)
    float drag = 0;                // per second
    float startSize = 0.3f;
    float endSize = 0;
    Color startColor = Color::White();
    Color endColor = Color(1, 1, 1, 0);
    float glow = 1;                // unlit share (fire and sparks give light)
    Vec3 inheritVelocity{};        // added to every new particle (world units/s)

    void Play() { emitting_ = true; }
    void Stop() {
        emitting_ = false;
        debt_ = 0;
    }
    bool isEmitting() const { return emitting_; }
    void Emit(int n);
    void Clear() { particles_.clear(); }
    int aliveCount() const { return int(particles_.size()); }

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float life;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's size and colour now.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    std::string_view TypeName() const override { return "ParticleRenderer"; }

    int renderIndex = -1;  // place in the render world's list; kept by the render world

    // Moves the particles by dt seconds and emits what the rate owes (Update does it with the
    // frame's scaled time).
    void Advance(float dt);

private:
    std::vector<Particle> particles_;
    float debt_ = 0;
    bool emitting_ = false;
    bool seeded_ = false;
    Rng rng_;
};

}  // namespace eng
