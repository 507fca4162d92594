/*
 * Simulates short-lived particles on the CPU: emission appends them with random direction, speed
 * and life, and each step ages, moves and removes them. Enabling registers the component with the
 * render world and fires the burst; disabling unregisters it and drops its particles. The render
 * world reads the live list and asks for size and colour, which are worked out from age and not
 * stored.
 */
#include "platform/render/Particles.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/render/RenderWorld.h"

namespace eng {

void ParticleRenderer::Emit(int n) {
    if (n <= 0) return;
    // Seeded at the first emission and only once, so a component enabled again continues its
    // sequence and does not repeat the same burst.
    if (!seeded_) {
        RenderWorld* w = RenderWorld::Of(*this);
        rng_.Seed(w ? w->NextParticleSeed() : 1);
        seeded_ = true;
    }
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rot = t.rotation();
    // A spread of 180 gives -1, the whole sphere; 0 gives 1, so each direction is exactly forward.
    const float cosMax = std::cos(std::clamp(spreadDegrees, 0.0f, 180.0f) * kDeg2Rad);
    particles_.reserve(particles_.size() + size_t(n));
    for (int i = 0; i < n; ++i) {
        // Uniform over the cone's cap: cos(angle) uniform between cos(spread) and 1.
        const float c = 1 - rng_.Value01() * (1 - cosMax);
        const float s = std::sqrt(std::max(0.0f, 1 - c * c));
        const float phi = rng_.Value01() * 2 * kPi;
        const Vec3 dir = rot * Vec3{s * std::cos(phi), s * std::sin(phi), c};
        const float v = speed * (1 - speedSpread * rng_.Value01());
        // The floor keeps life above zero, because size and colour divide by it.
        const float life = std::max(0.01f, lifetime * (1 - lifetimeSpread * rng_.Value01()));
        particles_.push_back({origin, dir * v + inheritVelocity, 0, life});
    }
}

float ParticleRenderer::SizeOf(const Particle& p) const {
    const float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * k;
}

Color ParticleRenderer::ColorOf(const Particle& p) const {
    const float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
    return {startColor.r + (endColor.r - startColor.r) * k, startColor.g + (endColor.g - startColor.g) * k,
            startColor.b + (endColor.b - startColor.b) * k, startColor.a + (endColor.a - startColor.a) * k};
}

void ParticleRenderer::OnEnable() {
    if (auto* w = RenderWorld::Of(*this)) w->Add(*this);
    emitting_ = emitOnEnable && rate > 0;
    // Drops any fraction owed from before, so an enable starts with the burst alone.
    debt_ = 0;
    Emit(burst);
}

void ParticleRenderer::OnDisable() {
    if (auto* w = RenderWorld::Of(*this)) w->Remove(*this);
    particles_.clear();
    emitting_ = false;
}

void ParticleRenderer::Update() {
    Engine* e = gameObject().scene().engine();
    if (e) Advance(e->time().deltaTime);
}

void ParticleRenderer::Advance(float dt) {
    if (dt <= 0) return;
    // Clamped so that a long step stops a particle and cannot reverse it: drag 5 with dt 0.3 would
    // otherwise give -0.5.
    const float slow = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity = p.velocity * slow;
        p.position = p.position + p.velocity * dt;
    }
    // Removal comes before emission, so new particles start at age 0 and first move on the next
    // step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (emitting_ && rate > 0) {
        // Carries the fraction between steps. At rate 20 and dt 0.016 each step owes 0.32, so the
        // fourth reaches 1.28, emits one and keeps 0.28.
        debt_ += rate * dt;
        const int n = int(debt_);
        debt_ -= float(n);
        Emit(n);
    }
}

}  // namespace eng
