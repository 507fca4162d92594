#pragma once
// Inside the physics world: the records kept per collider and per rigid body, and the Bullet objects
// that stand for them. Only the physics module's own sources include this.
//
// Representation. Every collider is its own Bullet collision object, except the solid colliders of a
// dynamic rigid body: those are the shape (single, or a compound) of that body's btRigidBody. So a
// kinematic body's colliders are kinematic objects that follow their transforms, a dynamic body's
// triggers follow its transform too, and colliders without a body are static objects.
//
// A collider on a layer that touches nothing (the zombies' laser targets) is only ever found by
// queries: its own object is kept in a second broadphase that never looks for pairs, outside
// Bullet's world, so a crowd of them costs the pair search nothing. It moves to the world when its
// layer comes to touch something, and back.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/Shapes.h"

namespace eng::physics {

enum class ObjKind : uint8_t { Static, Kinematic, Dynamic };

struct ColliderRec;
struct BodyRec;

// What a Bullet collision object stands for; its user pointer.
struct ObjInfo {
    ColliderRec* collider = nullptr;  // the own object of one collider
    BodyRec* body = nullptr;          // a dynamic body, with one or more colliders
    ObjKind kind = ObjKind::Static;
    bool trigger = false;
    const void* rigidbody = nullptr;  // the attached Rigidbody, as an identity
    const Object* owner = nullptr;
    int layer = 0;
    btDbvtNode* seekerLeaf = nullptr;  // its leaf in the broadphase's tree of seekers, if it is one
};

struct ColliderRec {
    PhysicsWorld* owner = nullptr;
    Collider* collider = nullptr;
    Handle<Collider> handle;
    uint32_t serial = 0;  // registration order: sorts pairs, so delivery order is reproducible
    size_t index = 0;     // in Impl::colliders
    ColliderType type = ColliderType::Box;
    ShapeDesc desc;
    Pose pose;      // the shape's centre, now
    Pose stepPose;  // ... at the end of the last step (where a sweep starts)
    bool hasStepPose = false;
    uint32_t syncedVersion = 0;
    bool synced = false;
    bool trigger = false;
    int layer = 0;
    BodyRec* rb = nullptr;        // the attached rigid body's record, of any kind
    BodyRec* compound = nullptr;  // the dynamic body whose shape this collider is part of
    Pose childLocal;              // its pose in that body's frame
    bool sweepNext = false;       // moved by MovePosition: sweep even when solid
    bool badReported = false;     // a broken pose was logged
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object, when not part of a dynamic body
    bool queryOnly = false;                     // that object is in the query broadphase
    ObjInfo info;
};

struct BodyRec {
    PhysicsWorld* owner = nullptr;
    Rigidbody* rb = nullptr;
    size_t index = 0;
    uint32_t serial = 0;
    int depth = 0;  // in the hierarchy: parents write their pose back before their children
    bool dynamic = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;  // a body without colliders still falls
    ObjInfo info;
    std::vector<ColliderRec*> children;  // solid colliders in its shape, in child order
    std::vector<ColliderRec*> attached;  // every collider whose rigid body this is
    bool shapeDirty = true;
    // A body that cannot turn, of one solid collider off its origin (the hero's capsule), is that
    // collider's shape alone, placed at the collider: Bullet's pose is the object's times this.
    // Others are at their origin (a compound for an offset, whose collision allocates every step).
    Pose shapeOffset;
    bool offsetShape = false;
    uint32_t syncedVersion = 0;
    // Settings last given to Bullet.
    float mass = -1, drag = -1, angularDrag = -1, dampingDt = -1;
    int useGravity = -1, freezeRotation = -1;
    // MovePosition / MoveRotation for the next step.
    bool hasMovePos = false, hasMoveRot = false;
    Vec3 movePos{};
    Quat moveRot{};
    // Kinematic bodies: velocity measured from the last two steps.
    Vec3 kinVelocity{};
    Vec3 lastPos{};
    bool hasLastPos = false;
    Pose preStep;  // dynamic: the pose before the step, where a sweep starts
    bool badReported = false;
};

// One touching pair found in a step, colliders ordered by serial.
struct PairHit {
    uint64_t key = 0;
    ColliderRec* a = nullptr;
    ColliderRec* b = nullptr;
    bool trigger = false;
    float distance = 0;
    Vec3 point{};
    Vec3 normalOnB{};  // from b towards a
};

struct ActivePair {
    uint64_t key = 0;
    Handle<Collider> a, b;
    bool trigger = false;
    bool entered = false;  // its enter was delivered
    bool removed = false;  // one side left the world; exit queued or dropped
    Vec3 point{}, normalOnB{};
};

struct PendingExit {
    Handle<Collider> a, b;
    bool trigger = false;
};

class Dispatcher;
class PairFilter;

// Bullet's tree broadphase, where solids that no step moves (static ones and kinematic ones: the
// zombies) never look through its trees for pairs. Pairs with them can only begin with a trigger or
// a dynamic body (two still solids never touch): those few "seekers" are also kept in a small tree
// of their own, and a still solid whose tree box moves looks through that one alone. A seeker looks
// through both big trees itself, as Bullet does. Bullet's own look on every move of a walker out of
// its box was a walk down a tree full of other walkers (most of a horde's frame).
class Broadphase : public btDbvtBroadphase {
public:
    // The broadphase group of a still solid: they never look, and two of them are never a pair.
    static constexpr int kStillSolidGroup = 1;
    ~Broadphase() override;
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    int seekers() const { return seekerTree_.m_leaves; }

private:
    // A leaf per seeker, its data the seeker's proxy; the object's info holds the leaf.
    btDbvt seekerTree_;
    static btDbvtNode** SeekerLeaf(btBroadphaseProxy* p);
    void SeekFrom(btDbvtProxy* stillSolid);
};

// Bullet's world, with removals that take every manifold naming the object with them. Bullet's own
// removal cleans the object's pairs from the pair cache (and so their manifolds), but the contacts
// it predicts for fast bodies (continuous collision) live outside the pair cache until the start of
// the next step; an object removed between two steps would leave them pointing at freed memory,
// read by the next step's trigger clearing. Every removal, from whatever caller, comes through here.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void removeCollisionObject(btCollisionObject* o) override;
    void removeRigidBody(btRigidBody* body) override;

private:
    void ReleasePredictedContactsOf(const btCollisionObject* o);
};

}  // namespace eng::physics

namespace eng {

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e);
    ~Impl();

    Engine* engine;
    PhysicsWorld* self = nullptr;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<physics::Dispatcher> dispatcher;
    std::unique_ptr<physics::Broadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<physics::DynamicsWorld> world;
    std::unique_ptr<physics::PairFilter> filter;
    // Colliders that touch nothing, for queries only: a broadphase that makes no pairs.
    std::unique_ptr<btNullPairCache> queryPairs;
    std::unique_ptr<btDbvtBroadphase> queryBroadphase;

    std::vector<std::unique_ptr<physics::ColliderRec>> colliders;
    std::vector<std::unique_ptr<physics::BodyRec>> bodies;
    // Records of colliders and bodies that left, cleared and kept for the next to come, so objects
    // shown and hidden in a fight (pickups, ragdolls, bullets' looks) take nothing from the heap.
    std::vector<std::unique_ptr<physics::ColliderRec>> spareColliders;
    std::vector<std::unique_ptr<physics::BodyRec>> spareBodies;
    std::vector<physics::ColliderRec*> attachedScratch;  // a body's colliders while they are placed anew
    std::vector<Collider*> collidersScratch;             // the colliders below a body joining the world
    std::unique_ptr<physics::ColliderRec> NewColliderRec();
    std::unique_ptr<physics::BodyRec> NewBodyRec();
    void Recycle(std::unique_ptr<physics::ColliderRec> r);
    void Recycle(std::unique_ptr<physics::BodyRec> b);
    std::vector<physics::BodyRec*> dynamicOrder;  // dynamic bodies, parents first
    bool dynamicOrderDirty = false;
    uint32_t nextSerial = 1;
    uint32_t layerMatrix[32];
    // Layers whose objects may now touch what they ignored before: their broadphase pairs are made
    // again before the next step (the filter never made them, and resting objects do not look).
    uint32_t layersToRefilter = 0;
    // Layers that came to touch something, or stopped touching anything: their colliders change
    // broadphase before the next step.
    uint32_t layersToReplace = 0;
    uint64_t emitterSeeds = 0x9e3779b97f4a7c15ull;
    int steps = 0;

    std::vector<physics::ActivePair> active;  // sorted by key
    std::vector<physics::PendingExit> pendingExits;
    // Scratch of one step, kept from step to step so that a steady scene allocates nothing.
    std::vector<physics::PairHit> hits;
    std::vector<physics::ActivePair> nextActive;        // the touching pairs after the step
    std::vector<physics::PendingExit> stepExits;        // the pairs the step ended
    std::vector<physics::PendingExit> deliveringExits;  // the exits queued before it, being delivered
    bool delivering = false;
    uint64_t querySyncFrame = ~0ull;

    // Registration and representation (World.cpp).
    physics::BodyRec* FindBodyFor(const Collider& c, const Rigidbody* skip = nullptr) const;
    void Place(physics::ColliderRec& r);
    void MakeOwnObject(physics::ColliderRec& r);
    void DropOwnObject(physics::ColliderRec& r);
    // A collider's own object into the world, or into the query broadphase when its layer touches
    // nothing; and out again. Bounds of one in the query broadphase follow its pose by hand.
    void InsertOwnObject(physics::ColliderRec& r);
    void TakeOutOwnObject(physics::ColliderRec& r);
    void UpdateQueryBounds(physics::ColliderRec& r);
    bool TouchesNothing(int layer) const { return layerMatrix[layer & 31] == 0; }
    void LeaveCompound(physics::ColliderRec& r);
    void RebuildBody(physics::BodyRec& b);
    void DropBodyObject(physics::BodyRec& b);
    void RemoveColliderRec(physics::ColliderRec& r, bool destroying);
    void UpdateShape(physics::ColliderRec& r);
    btCollisionShape* MakeShape(const physics::ShapeDesc& d);

    // Sync and step (World.cpp).
    void SyncBeforeStep(float dt);
    void SyncForQueries();
    bool SyncCollider(physics::ColliderRec& r, bool forStep);
    void SyncBodySettings(physics::BodyRec& b, float dt);
    // A dynamic body rebuilt when its shape changed, and moved to its transform when code moved it.
    void SyncDynamicBody(physics::BodyRec& b);
    void WriteBack();

    // Contacts (Contacts.cpp).
    void ClearTriggerManifolds();
    void CollectManifolds();
    void CollectSweeps();
    void SweepShape(physics::ColliderRec& mover, const btConvexShape& shape, const physics::Pose& from,
                    const physics::Pose& to, bool triggersOnly);
    void DiffAndDeliver();
    void DeliverExit(const physics::PendingExit& e);
    void DropPairsOf(physics::ColliderRec& r, bool destroying);

    bool LayersCollide(int a, int b) const { return (layerMatrix[a & 31] >> (b & 31)) & 1u; }
    // Layers of two objects, either of which may be -1 (a body of colliders on several layers).
    bool InfoLayersCollide(const physics::ObjInfo& a, const physics::ObjInfo& b) const {
        return a.layer < 0 || b.layer < 0 || LayersCollide(a.layer, b.layer);
    }
    void Refilter();
    static bool PairAllowed(const physics::ObjInfo& a, const physics::ObjInfo& b);
    // Manifolds naming an object that is not in the world (Stats::strayManifolds).
    int CountStrayManifolds() const;
};

namespace physics {

inline btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Bt(const Pose& p) { return btTransform(Bt(p.rot), Bt(p.pos)); }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }
// Where a dynamic body's object is, from Bullet's pose of it; and the other way.
inline Pose ObjectPoseOf(const BodyRec& b) { return FromBt(b.body->getWorldTransform()) * b.shapeOffset.Inverse(); }
inline btTransform BulletPoseOf(const BodyRec& b, const Pose& objectPose) { return Bt(objectPose * b.shapeOffset); }
inline uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }
inline ObjInfo* InfoOf(const btCollisionObject* o) { return static_cast<ObjInfo*>(o->getUserPointer()); }
ColliderRec* ChildFor(const ObjInfo& info, int index);

class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& w) : btCollisionDispatcher(config), w_(w) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    PhysicsWorld::Impl& w_;
};

// Decides which overlapping bounds become pairs of the pair cache: only pairs that can ever touch
// (layers that collide, see PairAllowed), so a crowd on layers that ignore each other costs no
// pairs, no manifolds and no narrowphase.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld::Impl& w) : w_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    const PhysicsWorld::Impl& w_;
};

}  // namespace physics
}  // namespace eng
