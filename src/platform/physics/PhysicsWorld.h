#pragma once
// The physics world: the engine service behind Physics.h. Bullet is inside; no Bullet type here.
//
// Coming into being. The first collider, rigid body or physics call of an engine makes its world
// (PhysicsWorld::Of) and adds it to the engine as a service and a System, so a test that only adds
// colliders has physics. A program may add its own first to choose settings.
//
// One physics step (FixedStep, after every component's FixedUpdate):
//   1. Kinematic bodies and colliders without a body take their object's pose (MovePosition targets
//      first); dynamic bodies moved by code since the last step are teleported there.
//   2. Bullet steps the dynamic bodies; their poses are written back to their transforms.
//   3. Contacts are computed afresh: every pair that overlaps now, plus what a fast mover passed
//      through on its way (see teleportDistance). Triggers compare exact shapes, solids touch within
//      kContactOffset.
//   4. They are delivered to components: trigger exits, enters, stays, then collision exits and
//      enters, each pair in the order of its colliders' registration. Exits come first, so an object
//      that leaves one spot and enters the next in the same step hears the leave first.
//
// Which pairs touch. Two colliders of the same object or of the same rigid body never do. Two
// colliders without any rigid body never do (static scenery does not touch static volumes): give
// what moves a Rigidbody, kinematic when code or navigation moves it. A pair with a trigger reports
// trigger contacts; two solid colliders report collisions only when one of them is a dynamic body.
// Layers that ignore each other (Physics::IgnoreLayerCollision) touch nothing, queries aside.
//
// Deactivation. A collider disabled, deactivated or destroyed while touching stops touching at once:
// no stay after it. A disabled or deactivated one gives its exits in the next step (to the other
// side, and to its own object's components that are still active). A destroyed one gives none:
// nothing could name it in the next step, and calling into objects while they are torn down (the
// whole scene, at the end of a run) is worse than a missing exit. So an exit that waits for the
// next step is dropped if either collider is destroyed meanwhile.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

namespace eng {

class PhysicsWorld : public System {
public:
    // Solid colliders closer than this count as touching (triggers need a true overlap).
    static constexpr float kContactOffset = 0.01f;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's world, made and added on first use.
    static PhysicsWorld& Of(Engine& engine);
    // The current engine's world, or none when it has no physics yet.
    static PhysicsWorld* Current();

    void FixedStep(float fixedDelta) override;
    void Shutdown() override;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const;

    // A trigger (or a body moved with MovePosition, or a dynamic body) that moves further than a
    // quarter of its size in one step touches everything it swept through on the way, so a fast
    // bullet cannot jump over a zombie. A move longer than this is a teleport and touches nothing
    // on the way.
    float teleportDistance = 5;

    // Queries, against the colliders' current poses. `radius` > 0 casts a sphere. `ignore`, when
    // given, is an object whose own colliders are not hit.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers,
                 RaycastHit* hit, float radius = 0, const Object* ignore = nullptr);
    int OverlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers, std::vector<Collider*>& out);

    struct Stats {
        int colliders = 0;
        int bodies = 0;         // rigid bodies, kinematic ones included
        int touchingPairs = 0;  // after the last step
        int broadphasePairs = 0;  // pairs of overlapping bounds the broadphase keeps (touching or not)
        int steps = 0;
        // Manifolds that name an object no longer in the world: always 0 (a check for tests).
        int strayManifolds = 0;
    };
    Stats stats() const;

    // ---- For the components (their OnEnable/OnDisable and Rigidbody calls) ----
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    uint64_t NextEmitterSeed();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
