#pragma once
// Physics as the game sees it: colliders on scene objects, rigid bodies, trigger and collision
// contacts delivered to components, ray casts and sphere overlaps by layer mask, explosion force.
// Bullet is inside; no Bullet type appears here.
//
// Contacts are delivered in the physics step, after every component's FixedUpdate, to the active,
// enabled components of both objects (and of the object of each collider's rigid body, when that
// is another one); the argument is the other collider. OnTriggerEnter once when two colliders begin
// to overlap (at least one a trigger), OnTriggerStay every step while they overlap (the step of the
// enter included), OnTriggerExit once when they stop; OnCollisionEnter/Exit for solid contacts.
// A collider that is disabled or deactivated while overlapping gives its exit in the next step, and
// no stay after it; one that is destroyed gives none (see PhysicsWorld.h, which also says which
// pairs can touch: at least one side needs a Rigidbody). A body teleported out of a volume gets its
// exit in the next step; a fast trigger touches what it passed through.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/math/Math.h"
#include "platform/random/Random.h"
#include "platform/scene/Object.h"

namespace eng {

class Rigidbody;
class PhysicsWorld;

// 32 layers; a mask has one bit per layer.
struct LayerMask {
    uint32_t bits = ~0u;
    static constexpr uint32_t kAll = ~0u;
    static LayerMask All() { return {kAll}; }
    static LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((bits >> layer) & 1u); }
    // Layer names are the game's: registered once at start (e.g. "Zombie" = 8).
    static void SetLayerName(int layer, std::string name);
    static int NameToLayer(std::string_view name);  // -1 if unknown
    static std::string LayerToName(int layer);
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };
enum class QueryTriggers { Ignore, Collide };

class Collider : public Component {
public:
    ~Collider() override;
    bool isTrigger = false;
    Vec3 center{};  // local offset of the shape

    // The rigid body this collider belongs to (on this object or a parent), if any.
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned bounds.
    struct Bounds {
        Vec3 min, max;
        Vec3 Center() const { return (min + max) * 0.5f; }
        Vec3 Size() const { return max - min; }
    };
    Bounds bounds() const;
    // The closest point on the collider to a world point (the point itself when inside).
    Vec3 ClosestPoint(Vec3 worldPoint) const;

    // A class deriving from a collider that overrides these must call the base version: they
    // register the collider with the physics world and take it out again.
    void OnEnable() override;
    void OnDisable() override;

    // Implementation handle for the physics world.
    void* impl = nullptr;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
};

// Aligned with the object's local Y axis; height includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
};

// A box that stands in for a mesh's shape (its local bounds).
class MeshCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool freezeRotation = false;

    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool on);

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vec3 w);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // As a blast at `position`: falls off linearly to zero at `radius` (no falloff when the radius
    // is 0), measured to the nearest point of the body's colliders; the push points away from a
    // blast point taken `upwardsModifier` lower, so a positive modifier throws bodies upwards.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    // Kinematic bodies: moved to the pose in the next step, touching what they pass.
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);
    void Sleep();
    void WakeUp();

    // As for colliders: an override must call the base.
    void OnEnable() override;
    void OnDisable() override;

    void* impl = nullptr;

private:
    friend class PhysicsWorld;
    bool kinematic_ = false;
    // Kept while the body is not in a world, and given to it when it joins.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
};

struct Collision {
    Collider* collider = nullptr;  // the other collider
    Rigidbody* rigidbody = nullptr;
    Object* gameObject = nullptr;
    Vec3 point{};
    Vec3 normal{};
    Vec3 relativeVelocity{};
};

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
    Object* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

// Static access to the current engine's physics world.
struct Physics {
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::All(), QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, LayerMask mask = LayerMask::All());
    // Every collider touching the sphere; `out` is cleared first. Returns the count.
    static int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask = LayerMask::All(),
                             QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::All(),
                                                QueryTriggers triggers = QueryTriggers::Collide);
    // Whether bodies of two layers touch at all (triggers included). All pairs do by default.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static Vec3 gravity();
    static void SetGravity(Vec3 g);
};

// Particles that fly from an emitter, collide with colliders of the given layers and report
// OnParticleCollision(other object) to the components of the emitter's object (flame, freeze
// breeze, particle bullets). They move in world space in the physics step (the emitter's
// FixedUpdate), are swept spheres of `radius`, pass through triggers and the emitter's own object,
// and stop where they hit when not killed. Spread directions come from the emitter's own seeded
// generator, so a run repeats exactly.
class ParticleEmitter : public Component {
public:
    float rate = 30;           // particles per second while emitting
    float speed = 10;          // along the emitter's forward
    float spreadDegrees = 10;  // cone half-angle
    float lifetime = 0.5f;
    float radius = 0.1f;
    LayerMask collidesWith = LayerMask::All();
    bool playOnAwake = false;
    bool killOnCollision = true;

    void Play();
    void Stop();  // stops emitting; particles already out live on
    void Clear();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_; }
    // Emits n particles at once.
    void Emit(int n);
    int particleCount() const;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void Spawn(int n);
    std::vector<Particle> particles_;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool seeded_ = false;
    Rng rng_;
};

}  // namespace eng
