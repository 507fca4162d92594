// The physics components and the static facade: what game code calls.

#include <array>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/detail/WorldImpl.h"

namespace eng {
using namespace physics;

namespace {

// The table is built on the first call and indexed by layer number. Slots without a name, such as
// 3 at the start, hold empty strings.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

// Makes the world when the engine has none yet, so this is the lookup for enabling. Null only when
// the scene has no engine.
PhysicsWorld* WorldOf(const Component& c) {
    Engine* e = c.gameObject().scene().engine();
    return e ? &PhysicsWorld::Of(*e) : nullptr;
}

// Only looks the world up, so disabling a component cannot bring a new world into being.
PhysicsWorld* ExistingWorldOf(const Component& c) {
    Engine* e = c.gameObject().scene().engine();
    return e ? e->Find<PhysicsWorld>() : nullptr;
}

BodyRec* RecOf(const Rigidbody& rb) { return static_cast<BodyRec*>(rb.impl); }

// Null when the component has no record, is kinematic or has no Bullet body. Callers then fall
// back to stored values or do nothing.
btRigidBody* SimulatedBody(const Rigidbody& rb) {
    BodyRec* b = RecOf(rb);
    if (!b || !b->dynamic || !b->body) return nullptr;
    return b->body.get();
}

// The body with its settings (mass above all) brought up to date, for a force about to be applied.
btRigidBody* ReadyBody(const Rigidbody& rb) {
    btRigidBody* body = SimulatedBody(rb);
    if (body) {
        BodyRec* b = RecOf(rb);
        b->owner->impl().SyncBodySettings(*b, b->dampingDt > 0 ? b->dampingDt : float(TimeState::kFixedStepReal));
    }
    return body;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A NaN or infinity handed to Bullet would spread from this body to whatever it touches, so
// callers return before changing anything.
bool CheckFinite(Vec3 v, const char* what, const Rigidbody& rb) {
    if (Finite(v)) return true;
    Log::Error(std::string("Rigidbody.") + what + " on '" + rb.gameObject().name() + "': value is not finite, ignored");
    return false;
}

}  // namespace

// ---- LayerMask ----

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        Log::Error("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is outside 0 to 31");
        return;
    }
    LayerNames()[size_t(layer)] = std::move(name);
}

// Compares exactly, case included. If two layers share a name, the lowest number wins.
int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots are empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    auto& names = LayerNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return LayerNames()[size_t(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m{0};
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names are skipped without an error. "Default" and "Water" (0 and 4) give 1 | 16
        // = 17. The shift is unsigned so that layer 31 works too.
        if (l >= 0) m.bits |= 1u << l;
    }
    return m;
}

// ---- Collider ----

Collider::~Collider() {
    // Normally OnDisable took it out already; this covers destruction without callbacks.
    if (impl) {
        auto* r = static_cast<ColliderRec*>(impl);
        // Goes through the record's owner, not through the game object and scene as OnDisable
        // does.
        if (PhysicsWorld* w = r->owner) w->impl().RemoveColliderRec(*r, false);
        impl = nullptr;
    }
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = WorldOf(*this)) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (!impl) return;
    if (PhysicsWorld* w = ExistingWorldOf(*this)) w->RemoveCollider(*this);
}

// A registered collider answers from its record, and null there means it has no body. Only an
// unregistered one searches its parents.
Rigidbody* Collider::attachedRigidbody() const {
    if (impl) {
        auto* r = static_cast<const ColliderRec*>(impl);
        return r->rb ? r->rb->rb : nullptr;
    }
    return GetComponentInParent<Rigidbody>();
}

// Describes the component afresh instead of reading its record, so this also works for a collider
// that is not in the world.
Collider::Bounds Collider::bounds() const {
    ShapeDesc d;
    Pose p;
    Describe(*this, d, p);
    return AabbOf(d, p);
}

Vec3 Collider::ClosestPoint(Vec3 worldPoint) const {
    ShapeDesc d;
    Pose p;
    Describe(*this, d, p);
    // The qualifier is needed: inside this class the plain name finds the member function, not the
    // free one.
    return physics::ClosestPoint(d, p, worldPoint);
}

// ---- Rigidbody ----

Rigidbody::~Rigidbody() {
    if (impl) {
        auto* b = static_cast<BodyRec*>(impl);
        if (b->owner) b->owner->RemoveBody(*this);
        impl = nullptr;
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = WorldOf(*this)) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (!impl) return;
    if (PhysicsWorld* w = ExistingWorldOf(*this)) w->RemoveBody(*this);
}

void Rigidbody::SetKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    BodyRec* b = RecOf(*this);
    if (!b) return;
    PhysicsWorld::Impl& w = b->owner->impl();
    // The velocities must be read before DropBodyObject below. They wait in the component until
    // the body turns dynamic again.
    if (on && b->body) {
        velocity_ = FromBt(b->body->getLinearVelocity());
        angularVelocity_ = FromBt(b->body->getAngularVelocity());
    }
    b->dynamic = !on;
    w.dynamicOrderDirty = true;
    if (on) w.DropBodyObject(*b);
    std::vector<ColliderRec*>& attached = w.attachedScratch;
    // Works on a copy, so the loop does not depend on b->attached staying unchanged while Place
    // runs.
    attached.assign(b->attached.begin(), b->attached.end());
    for (ColliderRec* c : attached) w.Place(*c);
    if (!on) {
        // Hands back the kept velocities: a body that turned kinematic at 3 m/s gets 3 m/s again,
        // unless SetVelocity stored another value meanwhile.
        if (b->body) {
            b->body->setLinearVelocity(Bt(velocity_));
            b->body->setAngularVelocity(Bt(angularVelocity_));
        }
        w.RebuildBody(*b);
    }
    b->hasLastPos = false;
}

// Three sources in order: Bullet for a simulated body, the record's kinVelocity for any other
// registered one, the stored value when there is no record.
Vec3 Rigidbody::velocity() const {
    if (btRigidBody* body = SimulatedBody(*this)) return FromBt(body->getLinearVelocity());
    if (BodyRec* b = RecOf(*this)) return b->kinVelocity;
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!CheckFinite(v, "SetVelocity", *this)) return;
    // Stored even when nothing is simulated. On a kinematic body it takes effect only after
    // SetKinematic(false), and velocity() does not report it until then.
    velocity_ = v;
    if (btRigidBody* body = SimulatedBody(*this)) {
        body->setLinearVelocity(Bt(v));
        // Bullet does not move a sleeping body, so a new velocity must wake it. Setting zero
        // leaves a sleeper asleep.
        if (v.LengthSquared() > 0) body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* body = SimulatedBody(*this)) return FromBt(body->getAngularVelocity());
    // A registered body that is not simulated reports zero, even while it is being turned.
    return RecOf(*this) ? Vec3{} : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!CheckFinite(w, "SetAngularVelocity", *this)) return;
    angularVelocity_ = w;
    if (btRigidBody* body = SimulatedBody(*this)) {
        body->setAngularVelocity(Bt(w));
        if (w.LengthSquared() > 0) body->activate(true);
    }
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!CheckFinite(force, "AddForce", *this)) return;
    btRigidBody* body = ReadyBody(*this);
    if (!body) return;  // kinematic or not in a world: forces do nothing, as on a kinematic body
    // Bullet keeps the inverse mass, where 0 stands for infinite mass; the test avoids dividing by
    // it.
    float m = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(Bt(force));
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels Bullet's division: acceleration 3 on mass 4 is force
            // 12, and 12 / 4 = 3.
            body->applyCentralForce(Bt(force * m));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(Bt(force));
            break;
        case ForceMode::VelocityChange:
            // Takes effect at once whatever the mass: 10 adds 10 m/s, while an impulse of 10 on
            // mass 2 adds 5.
            body->setLinearVelocity(body->getLinearVelocity() + Bt(force));
            break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!CheckFinite(torque, "AddTorque", *this)) return;
    btRigidBody* body = ReadyBody(*this);
    if (!body) return;
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(Bt(torque));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(Bt(torque));
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // These ignore the inertia: give the change to the angular velocity itself.
            btVector3 w = Bt(torque) * body->getAngularFactor();
            if (mode == ForceMode::Acceleration) {
                // Applied over the coming step, like a force.
                btMatrix3x3 inertia = body->getInvInertiaTensorWorld();
                btScalar det = inertia.determinant();
                // The variable holds the inverse tensor, so inverting it gives the real inertia,
                // and Bullet's own multiplication then leaves w as the acceleration. A determinant
                // near zero has no usable inverse, so no torque is applied.
                if (std::fabs(det) > 1e-12f) body->applyTorque(inertia.inverse() * w);
            } else {
                // Changes the spin at once. The angular factor is already in w, so an axis locked
                // with factor 0 gets nothing.
                body->setAngularVelocity(body->getAngularVelocity() + w);
            }
            break;
        }
    }
    body->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) || !Finite(position)) {
        Log::Error("Rigidbody.AddExplosionForce on '" + gameObject().name() + "': values are not finite, ignored");
        return;
    }
    btRigidBody* body = ReadyBody(*this);
    if (!body) return;
    // The record exists here, because ReadyBody returned a body.
    BodyRec& b = *RecOf(*this);
    Vec3 centre = ObjectPoseOf(b).pos;
    // The falloff counts from the nearest point of the body's colliders, so a big body touching
    // the blast feels it fully whatever the distance to its centre.
    float dist = (centre - position).Length();
    for (ColliderRec* c : b.children)
        dist = std::min(dist, (physics::ClosestPoint(c->desc, c->pose, position) - position).Length());
    // A radius of zero or less means unlimited reach without falloff.
    if (radius > 0 && dist > radius) return;
    // Linear falloff: force 100 with radius 10 and the nearest point 4 away gives 100 * 0.6 = 60.
    float falloff = radius > 0 ? 1 - dist / radius : 1;
    // Lowers the source for the direction only; the distance above keeps the true position. A
    // blast 3 m to the side with modifier 4 pushes along (3, 4) / 5, so 0.6 sideways and 0.8 up.
    Vec3 from = position - Vec3::Up() * upwardsModifier;
    Vec3 dir = (centre - from).Normalized();
    // With the centre exactly at the source there is no direction, so the push goes straight up.
    if (dir.LengthSquared() == 0) dir = Vec3::Up();
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(Vec3 p) {
    if (!CheckFinite(p, "MovePosition", *this)) return;
    if (BodyRec* b = RecOf(*this)) {
        // Only recorded here and applied by a physics step; of several calls before it, the last
        // wins. Without a record the transform moves at once.
        b->hasMovePos = true;
        b->movePos = p;
    } else {
        transform().SetPosition(p);
    }
}

void Rigidbody::MoveRotation(Quat q) {
    if (BodyRec* b = RecOf(*this)) {
        b->hasMoveRot = true;
        b->moveRot = q.Normalized();
    } else {
        transform().SetRotation(q);
    }
}

void Rigidbody::Sleep() {
    if (btRigidBody* body = SimulatedBody(*this)) {
        // Clears the motion first, or the body would carry on with its old velocity when woken.
        body->setLinearVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
        body->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = SimulatedBody(*this)) body->activate(true);
}

// ---- Physics ----

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    // Reset first, so a miss or an engine without physics leaves no result from an earlier cast.
    hit = RaycastHit{};
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, maxDistance, mask, triggers, &hit);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a hit record the answer is only yes or no, and triggers count as hits.
    return w && w->Raycast(origin, direction, maxDistance, mask, QueryTriggers::Collide, nullptr);
}

int Physics::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                           QueryTriggers triggers) {
    // Cleared even when there is no world, so a reused vector holds no colliders from an earlier
    // query.
    out.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(center, radius, mask, triggers, out) : 0;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, mask, triggers);
    return out;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // A setting makes the world if needed, so it is not lost when it comes before the first
    // collider. Queries use Current() and make none.
    if (Engine* e = Engine::CurrentOrNull()) PhysicsWorld::Of(*e).IgnoreLayerCollision(a, b, ignore);
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Reading gravity makes no world; it answers with this default instead.
    return w ? w->gravity() : Vec3{0, -9.81f, 0};
}

void Physics::SetGravity(Vec3 g) {
    if (Engine* e = Engine::CurrentOrNull()) PhysicsWorld::Of(*e).SetGravity(g);
}

}  // namespace eng
