// Particles that hit colliders: the flame, the freeze breeze and particle bullets.

#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace eng {

void ParticleEmitter::Awake() {
    if (playOnAwake) Play();
}

// playing_ is left as it is, so an emitter that was playing goes on emitting by itself when its
// steps resume.
void ParticleEmitter::OnDisable() {
    particles_.clear();
    emitDebt_ = 0;
}

void ParticleEmitter::Play() { playing_ = true; }

// Ends emission only: live particles fly on until a hit or their lifetime removes them.
void ParticleEmitter::Stop() {
    playing_ = false;
    emitDebt_ = 0;
}

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int n) {
    if (n > 0) Spawn(n);
}

int ParticleEmitter::particleCount() const { return int(particles_.size()); }

void ParticleEmitter::Spawn(int n) {
    // Seeded at the first spawn from the world's sequence, so that emitters get different random
    // streams; without an engine the seed is 1.
    if (!seeded_) {
        Engine* e = gameObject().scene().engine();
        rng_.Seed(e ? PhysicsWorld::Of(*e).NextEmitterSeed() : 1);
        seeded_ = true;
    }
    const Transform& t = transform();
    Vec3 origin = t.position();
    Quat rot = t.rotation();
    // A spread of 0 gives cosMax 1, so c is 1 and particles leave along local Z; 180 gives -1, the
    // whole sphere.
    float cosMax = std::cos(std::clamp(spreadDegrees, 0.0f, 180.0f) * kDeg2Rad);
    for (int i = 0; i < n; ++i) {
        // Uniform over the cone's cap: cos(angle) uniform between cos(spread) and 1.
        float c = 1 - rng_.Value01() * (1 - cosMax);
        float s = std::sqrt(std::max(0.0f, 1 - c * c));
        float phi = rng_.Value01() * 2 * kPi;
        Vec3 dir = rot * Vec3{s * std::cos(phi), s * std::sin(phi), c};
        particles_.push_back({origin, dir * speed, 0});
    }
}

void ParticleEmitter::FixedUpdate() {
    Engine* e = gameObject().scene().engine();
    if (!e) return;
    float dt = e->time().fixedDeltaTime();
    if (playing_ && rate > 0) {
        // Fractions carry over: rate 20 at a 0.02 step adds 0.4 a step, so the third step reaches
        // 1.2, spawns one and keeps 0.2.
        emitDebt_ += rate * dt;
        int n = int(emitDebt_);
        emitDebt_ -= float(n);
        Spawn(n);
    }
    if (particles_.empty()) return;
    PhysicsWorld& world = PhysicsWorld::Of(*e);
    std::vector<Handle<Object>> hits;
    // Survivors are packed to the front in place; keep never passes i, so no unread particle is
    // overwritten.
    size_t keep = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= lifetime) continue;
        Vec3 step = p.velocity * dt;
        float len = step.Length();
        RaycastHit hit;
        if (len > 0 &&
            world.Raycast(p.position, step, len, collidesWith, QueryTriggers::Ignore, &hit, radius, &gameObject())) {
            hits.push_back(Handle<Object>(hit.gameObject()));
            if (killOnCollision) continue;
            // Rests the centre one radius off the surface. With no velocity its len is 0 from now
            // on, so it is neither cast nor reported again.
            p.position = hit.point + hit.normal * radius;
            p.velocity = {};
        } else {
            p.position += step;
        }
        particles_[keep++] = p;
    }
    particles_.resize(keep);

    // Reported after the particles moved, so a handler may clear or emit freely.
    Object& own = gameObject();
    for (auto& h : hits) {
        Object* other = h.get();
        if (!other) continue;
        for (size_t i = 0; i < own.components().size(); ++i) {
            Component* c = own.components()[i].get();
            if (c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
            Scene::Guard(*c, "OnParticleCollision", [&] { c->OnParticleCollision(*other); });
        }
    }
}

}  // namespace eng
