// The physics world's registration, representation, synchronisation with the scene and stepping.

#include <algorithm>
#include <cmath>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/BlockPool.h"
#include "platform/log/Log.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/SwapRemove.h"

namespace eng {
namespace physics {
namespace {

// Bullet's memory (proxies, tree nodes, pairs, manifolds, algorithms, arrays) comes from the block
// pool, so bodies going in and out of the world and contacts coming and going reuse their memory.
// Set before main, before any Bullet object exists.
[[maybe_unused]] const bool kBulletPooled = [] {
    btAlignedAllocSetCustom(&PooledAlloc, &PooledFree);
    return true;
}();

constexpr int kAllFilter = -1;
// The broadphase group of an object that can never begin a pair with another such: a solid that
// no step moves (static, or kinematic). Two of them are turned away before their infos are read,
// which in a crowd of kinematic zombies is most overlaps.
constexpr int kStillSolidGroup = Broadphase::kStillSolidGroup;
constexpr int kOtherGroup = 2;

// Triggers go to the other group even when static or kinematic, because they must still find pairs
// with solids that no step moves.
int GroupOf(const ObjInfo& info) {
    return !info.trigger && info.kind != ObjKind::Dynamic ? kStillSolidGroup : kOtherGroup;
}
constexpr float kPoseEpsilon = 1e-5f;

// The dot product is taken as a magnitude because q and -q are the same rotation.
bool SamePose(const Pose& a, const Pose& b) {
    return (a.pos - b.pos).LengthSquared() <= kPoseEpsilon * kPoseEpsilon &&
           std::fabs(Quat::Dot(a.rot, b.rot)) >= 1 - 1e-7f;
}

bool IsIdentity(const Pose& p) { return SamePose(p, Pose{}); }

// A root has depth 0. WriteBack sorts by this so that parents are written before children.
int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

Pose PoseOf(const Transform& t) { return {t.position(), t.rotation()}; }

bool Finite(float v) { return std::isfinite(v) && std::fabs(v) < 1e6f; }
bool Sane(const Pose& p) {
    return Finite(p.pos.x) && Finite(p.pos.y) && Finite(p.pos.z) && Finite(p.rot.x) && Finite(p.rot.y) &&
           Finite(p.rot.z) && Finite(p.rot.w);
}
bool Sane(const ShapeDesc& d) {
    return Finite(d.radius) && Finite(d.halfSegment) && Finite(d.half.x) && Finite(d.half.y) && Finite(d.half.z);
}

// Bullet must never see a broken number: the object keeps its last good pose instead, with one log
// line until it is good again.
bool CheckSane(bool& reported, const Object& o, const ShapeDesc* d, const Pose& p) {
    if (Sane(p) && (!d || Sane(*d))) {
        // Clearing the flag arms the log again, so a later bad spell gets its own line.
        reported = false;
        return true;
    }
    if (!reported)
        Log::Error("Physics: '" + o.name() + "' has a position, rotation or size that is not finite or too large; " +
                   "its collider keeps its last good one");
    reported = true;
    return false;
}

// For a box this is the smallest half edge; it sets the collision margin and the thresholds for
// continuous collision.
float MinExtent(const ShapeDesc& d) {
    switch (d.kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            return d.radius;
        case ShapeKind::Box:
            return std::min(d.half.x, std::min(d.half.y, d.half.z));
    }
    return d.radius;
}

}  // namespace

// Turns the child index of a contact into a collider. RebuildBody adds children to the compound in
// list order, so the index fits the list; a body with one bare shape has no meaningful index and
// falls back to its first child. Null means a body without solid colliders, which uses the empty
// shape.
ColliderRec* ChildFor(const ObjInfo& info, int index) {
    if (info.collider) return info.collider;
    if (!info.body || info.body->children.empty()) return nullptr;
    auto& ch = info.body->children;
    return index >= 0 && size_t(index) < ch.size() ? ch[size_t(index)] : ch[0];
}

// Runs for pairs the cache already holds. The ownership and kind rules were applied when the pair
// was made, so only what can change meanwhile, layers and activity, is asked again.
bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    const ObjInfo* ia = InfoOf(a);
    const ObjInfo* ib = InfoOf(b);
    if (!ia || !ib) return false;
    if (!w_.InfoLayersCollide(*ia, *ib)) return false;
    // Triggers are recomputed every step, so their pairs always run; resting solids may sleep.
    if (ia->trigger || ib->trigger) return true;
    return a->isActive() || b->isActive();
}

// Asked when a pair is about to be made, not at each step. A pair refused here is not offered
// again while the boxes rest, so a newly allowed layer needs its proxies refreshed, as Refilter
// does.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (p0->m_collisionFilterGroup & p1->m_collisionFilterGroup & kStillSolidGroup) return false;
    const ObjInfo* a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjInfo* b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && w_.InfoLayersCollide(*a, *b) && PhysicsWorld::Impl::PairAllowed(*a, *b);
}

namespace {

// Makes a pair of a still solid and every seeker whose box overlaps its own, as Bullet's own look
// does (the pair cache's filter decides which pairs it keeps).
struct Seek : btDbvt::ICollide {
    btDbvtBroadphase* bp;
    btDbvtProxy* self;
    void Process(const btDbvtNode* n) override {
        auto* other = static_cast<btDbvtProxy*>(n->data);
        if (other == self) return;
        btDbvtProxy* a = self;
        btDbvtProxy* b = other;
        // One fixed order, whichever of the two did the looking.
        if (a > b) std::swap(a, b);
        bp->m_paircache->addOverlappingPair(a, b);
        // Bullet takes this count into account when it decides how many pairs to check for
        // cleanup.
        ++bp->m_newpairs;
    }
};

}  // namespace

Broadphase::~Broadphase() { seekerTree_.clear(); }

// The leaf is kept in the ObjInfo behind the object's user pointer, so that pointer must be set
// before the object enters the world. An object without one stays out of the seekers' tree.
btDbvtNode** Broadphase::SeekerLeaf(btBroadphaseProxy* p) {
    ObjInfo* info = InfoOf(static_cast<const btCollisionObject*>(p->m_clientObject));
    return info ? &info->seekerLeaf : nullptr;
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    btBroadphaseProxy* p =
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    // Bullet's own call has added the proxy to its trees. Those outside the still-solid group are
    // entered a second time here, which lets a moved still solid search a tree without its own
    // kind.
    if (btDbvtNode** leaf = SeekerLeaf(p)) {
        *leaf = nullptr;
        if (group != kStillSolidGroup) *leaf = seekerTree_.insert(static_cast<btDbvtProxy*>(p)->leaf->volume, p);
    }
    return p;
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Done while the proxy is still alive, since Bullet's call below frees it and the leaf points
    // at it.
    if (btDbvtNode** leaf = SeekerLeaf(proxy); leaf && *leaf) {
        seekerTree_.remove(*leaf);
        *leaf = nullptr;
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

// A seeker takes Bullet's normal path and then copies its new tree box to the seekers' tree. A
// still solid updates its box with Bullet's search switched off and searches the seekers' tree
// itself, so a crowd of still solids does not walk over one another.
void Broadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    auto* dp = static_cast<btDbvtProxy*>(proxy);
    if (proxy->m_collisionFilterGroup != kStillSolidGroup) {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        btDbvtNode** slot = SeekerLeaf(proxy);
        btDbvtNode* leaf = slot ? *slot : nullptr;
        const btDbvtVolume& v = dp->leaf->volume;
        // The tree box is larger than the object, so small moves often leave it unchanged and need
        // no update.
        if (leaf && (leaf->volume.Mins() != v.Mins() || leaf->volume.Maxs() != v.Maxs())) {
            btDbvtVolume moved = v;  // update reinserts the leaf: the volume is copied first
            seekerTree_.update(leaf, moved);
        }
        return;
    }
    // Bullet's update of the trees and stages, without its look for pairs; when the tree box moved,
    // the look goes through the seekers' tree instead.
    const btDbvtNode* leafBefore = dp->leaf;
    // Taken as a copy, because the update may change the leaf's volume in place.
    const btDbvtVolume before = dp->leaf->volume;
    const int stageBefore = dp->stage;
    const bool deferred = m_deferedcollide;
    // Makes Bullet skip its search during the call; the former setting is put back right after.
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = deferred;
    const btDbvtVolume& after = dp->leaf->volume;
    // A search is also due when the proxy got a new leaf, or came back from Bullet's set of
    // resting proxies, even if its box has the same numbers.
    const bool moved = dp->leaf != leafBefore || stageBefore == STAGECOUNT || after.Mins() != before.Mins() ||
                       after.Maxs() != before.Maxs();
    if (moved) SeekFrom(dp);
}

// Searches with the enlarged tree box rather than the exact one, so pairs exist before the objects
// touch.
void Broadphase::SeekFrom(btDbvtProxy* stillSolid) {
    if (!seekerTree_.m_root) return;
    Seek seek;
    seek.bp = this;
    seek.self = stillSolid;
    seekerTree_.collideTV(seekerTree_.m_root, stillSolid->leaf->volume, seek);
}

// Predictive manifolds, which Bullet makes for fast bodies, point at both objects and would dangle
// once one is freed. The loop runs backwards because removal swaps in the last entry, which has
// then already been looked at.
void DynamicsWorld::ReleasePredictedContactsOf(const btCollisionObject* o) {
    for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
        btPersistentManifold* m = m_predictiveManifolds[i];
        if (m->getBody0() != o && m->getBody1() != o) continue;
        m_dispatcher1->releaseManifold(m);
        m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
        m_predictiveManifolds.pop_back();
    }
}

// The predicted contacts go first, while the object is still whole and the dispatcher can release
// them.
void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
    ReleasePredictedContactsOf(o);
    btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    ReleasePredictedContactsOf(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

}  // namespace physics

using namespace physics;

// Counts contact manifolds that name an object no longer in either tree. The live objects are
// sorted by address so that each manifold costs two binary searches.
int PhysicsWorld::Impl::CountStrayManifolds() const {
    std::vector<const btCollisionObject*> live;
    for (const auto& r : colliders)
        if (r->object && r->object->getBroadphaseHandle()) live.push_back(r->object.get());
    for (const auto& b : bodies)
        if (b->body && b->body->isInWorld()) live.push_back(b->body.get());
    std::sort(live.begin(), live.end());
    auto isLive = [&](const btCollisionObject* o) { return std::binary_search(live.begin(), live.end(), o); };
    int stray = 0;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (!isLive(m->getBody0()) || !isLive(m->getBody1())) ++stray;
    }
    return stray;
}

// The rules run from ownership to kind. A static trigger and a static floor never pair; a
// kinematic trigger and a static wall do; two kinematic solids do not; a dynamic solid pairs with
// other solids unless they share its object or rigidbody.
bool PhysicsWorld::Impl::PairAllowed(const ObjInfo& a, const ObjInfo& b) {
    if (a.owner == b.owner) return false;
    // Null means no rigidbody, so two static colliders must not count as parts of the same one.
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;
    if (!a.rigidbody && !b.rigidbody) return false;  // static scenery never touches static volumes
    if (a.trigger || b.trigger) return true;
    return a.kind == ObjKind::Dynamic || b.kind == ObjKind::Dynamic;
}

PhysicsWorld::Impl::Impl(Engine& e) : engine(&e) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
    broadphase = std::make_unique<Broadphase>();
    // A moving object's tree box reaches half its size further ahead, so a walker looks for new
    // overlaps every few steps rather than every step (each look is a walk down both trees, and a
    // crowd's queries bring every walker up to date between steps). Contacts are exact whatever
    // the box.
    broadphase->m_prediction = 0.5f;
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<PairFilter>(*this);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // Query-only objects need a tree but no pairs, so this cache stores none.
    queryPairs = std::make_unique<btNullPairCache>();
    queryBroadphase = std::make_unique<btDbvtBroadphase>(queryPairs.get());
    queryBroadphase->m_deferedcollide = true;  // moves never look for pairs, and nothing steps it
    // Static objects sleep and are updated here when they move; Bullet updates the rest.
    world->setForceUpdateAllAabbs(false);
    world->setGravity({0, -9.81f, 0});
    // Every bit set: all layers collide with each other until told otherwise.
    std::fill(std::begin(layerMatrix), std::end(layerMatrix), ~0u);
}

PhysicsWorld::Impl::~Impl() {
    // Components may outlive the world only in odd teardown orders: leave them unregistered.
    for (auto& r : colliders) {
        // Objects leave Bullet's world before they are freed, as the world holds plain pointers to
        // them.
        if (r->object) TakeOutOwnObject(*r);
        r->object.reset();
        r->collider->impl = nullptr;
    }
    for (auto& b : bodies) {
        if (b->body && b->body->isInWorld()) world->removeRigidBody(b->body.get());
        // With impl cleared, a later RemoveBody returns at once instead of following a pointer to
        // a freed record.
        b->rb->impl = nullptr;
    }
    colliders.clear();
    bodies.clear();
}

// The caller owns the result. Bullet's capsule takes the distance between the cap centres, not the
// full height, hence twice the half segment.
btCollisionShape* PhysicsWorld::Impl::MakeShape(const ShapeDesc& d) {
    switch (d.kind) {
        case ShapeKind::Sphere:
            return new btSphereShape(d.radius);
        case ShapeKind::Capsule:
            return new btCapsuleShape(d.radius, 2 * d.halfSegment);
        case ShapeKind::Box: {
            // A smallest half edge of 0.1 gives a margin of 0.02; from 0.2 upwards the limit of
            // 0.04 holds.
            auto* box = new btBoxShape(Bt(d.half));
            // Bullet rounds a box's corners by its margin; keep that small against small boxes.
            box->setMargin(std::min(0.04f, 0.2f * MinExtent(d)));
            return box;
        }
    }
    return new btSphereShape(d.radius);
}

// The nearest rigidbody from the collider's own object upwards wins. One whose impl is null is not
// registered and is passed over, so its colliders belong to the next body up, or to none.
BodyRec* PhysicsWorld::Impl::FindBodyFor(const Collider& c, const Rigidbody* skip) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
        if (rb && rb != skip && rb->impl) return static_cast<BodyRec*>(rb->impl);
    }
    return nullptr;
}

// Taken out before it is freed, because the tree and the contacts point at it.
void PhysicsWorld::Impl::DropOwnObject(ColliderRec& r) {
    if (!r.object) return;
    TakeOutOwnObject(r);
    r.object.reset();
}

void PhysicsWorld::Impl::InsertOwnObject(ColliderRec& r) {
    btCollisionObject& o = *r.object;
    // A layer that collides with nothing goes into the query tree alone: rays and overlaps still
    // find it, but it costs no pairs in a step.
    r.queryOnly = TouchesNothing(r.layer);
    if (!r.queryOnly) {
        world->addCollisionObject(&o, GroupOf(r.info), kAllFilter);
        // A sleeping static does not keep a pair alive in needsCollision, while a kinematic stays
        // active so that Bullet updates its bounds in each step.
        o.forceActivationState(r.info.kind == ObjKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        return;
    }
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // The world did not add this object, so its proxy is made and stored by hand.
    o.setBroadphaseHandle(queryBroadphase->createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, kAllFilter,
                                                       kAllFilter, dispatcher.get()));
}

void PhysicsWorld::Impl::TakeOutOwnObject(ColliderRec& r) {
    btCollisionObject& o = *r.object;
    // The stored flag, not the current layer, tells which tree holds the object: the layer or the
    // matrix may have changed since it was put in.
    if (!r.queryOnly) {
        world->removeCollisionObject(&o);
        return;
    }
    if (btBroadphaseProxy* p = o.getBroadphaseHandle()) queryBroadphase->destroyProxy(p, dispatcher.get());
    o.setBroadphaseHandle(nullptr);
    r.queryOnly = false;
}

// Valid only for an object in the query tree, as its proxy belongs to that broadphase.
void PhysicsWorld::Impl::UpdateQueryBounds(ColliderRec& r) {
    btCollisionObject& o = *r.object;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    queryBroadphase->setAabb(o.getBroadphaseHandle(), lo, hi, dispatcher.get());
}

// Takes the body out of the world but keeps it, so its velocities survive until RebuildBody puts
// it back.
void PhysicsWorld::Impl::DropBodyObject(BodyRec& b) {
    if (b.body && b.body->isInWorld()) world->removeRigidBody(b.body.get());
}

// Does nothing for a collider that is in no compound. Otherwise the body stays out of the world
// until the next sync rebuilds it without this child.
void PhysicsWorld::Impl::LeaveCompound(ColliderRec& r) {
    BodyRec* b = r.compound;
    if (!b) return;
    std::erase(b->children, &r);
    r.compound = nullptr;
    // The body's shape may still point at this collider's shape: keep Bullet off it until rebuilt.
    b->shapeDirty = true;
    DropBodyObject(*b);
}

void PhysicsWorld::Impl::MakeOwnObject(ColliderRec& r) {
    // A trigger below a dynamic body also lands here: it becomes a kinematic object of its own
    // that follows its transform.
    ObjKind kind = r.rb ? ObjKind::Kinematic : ObjKind::Static;
    const void* rbId = r.rb ? r.rb->rb : nullptr;
    // Nothing that shapes the Bullet object has changed, so placing a collider again is cheap.
    if (r.object && r.info.kind == kind && r.info.trigger == r.trigger && r.info.rigidbody == rbId &&
        r.queryOnly == TouchesNothing(r.layer))
        return;
    // The shape outlives this call, so a collider that leaves a compound reuses the one it had
    // there.
    DropOwnObject(r);
    if (!r.shape) r.shape.reset(MakeShape(r.desc));
    r.info = ObjInfo{&r, nullptr, kind, r.trigger, rbId, &r.collider->gameObject(), r.layer};
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.shape.get());
    obj->setWorldTransform(Bt(r.pose));
    obj->setInterpolationWorldTransform(Bt(r.pose));
    int flags = kind == ObjKind::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Overlaps are still found, but the solver does not push anything apart.
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setUserPointer(&r.info);
    r.object = std::move(obj);
    // Comes last: insertion reads the group from the info, the bounds from the shape and pose, and
    // the seekers' leaf through the user pointer.
    InsertOwnObject(r);
}

// Decides how a collider is represented, from its nearest body and its trigger flag. A solid below
// a dynamic body becomes a child of that body's shape; the rest get an object of their own. Call
// it again whenever either input changes.
void PhysicsWorld::Impl::Place(ColliderRec& r) {
    BodyRec* b = FindBodyFor(*r.collider);
    if (r.rb != b) {
        // attached lists all colliders of a body, triggers included; children lists just the
        // solids that make up its shape.
        if (r.rb) std::erase(r.rb->attached, &r);
        r.rb = b;
        if (b) b->attached.push_back(&r);
    }
    if (b && b->dynamic && !r.trigger) {
        DropOwnObject(r);
        if (r.compound != b) {
            LeaveCompound(r);
            r.compound = b;
            b->children.push_back(&r);
            // The rebuild waits for the next sync, so adding several colliders at once costs one
            // rebuild.
            b->shapeDirty = true;
            DropBodyObject(*b);
        }
    } else {
        LeaveCompound(r);
        MakeOwnObject(r);
    }
}

// Makes the Bullet body afresh from the current children and puts it into the world. The Bullet
// object itself is reused if there is one, which keeps its velocities.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    b.shapeDirty = false;
    if (!b.dynamic) {
        // A kinematic body has no Bullet body: its colliders are separate kinematic objects.
        DropBodyObject(b);
        return;
    }
    Rigidbody& rb = *b.rb;
    Pose bodyPose = PoseOf(rb.transform());
    // Must happen before the shapes below are replaced, as the body in the world still points at
    // them.
    DropBodyObject(b);
    if (!CheckSane(b.badReported, rb.gameObject(), nullptr, bodyPose)) {
        b.shapeDirty = true;  // out of the world until its pose is good again
        return;
    }
    b.compound.reset();
    b.shapeOffset = Pose{};
    b.offsetShape = false;

    btCollisionShape* shape = nullptr;
    // Ends as the children's common layer, or as -1 when they differ, which Refilter takes as
    // touched by any layer change.
    int layer = rb.gameObject().layer();
    float minExtent = 1e9f;
    for (ColliderRec* c : b.children) {
        // Fresh poses and sizes: the body is out of Bullet's hands, so shapes may be replaced.
        ShapeDesc d;
        Pose p;
        Describe(c->type, *c->collider, d, p);
        if (!CheckSane(c->badReported, c->collider->gameObject(), &d, p)) continue;
        c->pose = p;
        if (!(d == c->desc)) {
            c->desc = d;
            c->shape.reset(MakeShape(d));
        }
        // Kept to tell later whether the collider moved within its body, and to place it after
        // each step.
        c->childLocal = bodyPose.Inverse() * c->pose;
        minExtent = std::min(minExtent, MinExtent(c->desc));
        if (c->layer != b.children.front()->layer) layer = -1;
    }
    if (!b.children.empty() && layer >= 0) layer = b.children.front()->layer;
    if (b.children.empty()) {
        // A body without solid colliders still has to fall and move, so it gets a small
        // stand-alone sphere.
        if (!b.empty) b.empty = std::make_unique<btSphereShape>(0.05f);
        shape = b.empty.get();
        minExtent = 0.05f;
    } else if (b.children.size() == 1 && (IsIdentity(b.children[0]->childLocal) || rb.freezeRotation)) {
        // A single collider needs no compound. Off-centre it may still use its bare shape if
        // rotation is frozen, because then it makes no difference that Bullet's centre of mass
        // sits at the collider; shapeOffset keeps the distance for converting poses.
        shape = b.children[0]->shape.get();
        b.offsetShape = !IsIdentity(b.children[0]->childLocal);
        if (b.offsetShape) b.shapeOffset = b.children[0]->childLocal;
    } else {
        // Above four children the compound keeps its own tree for finding the touched ones.
        b.compound = std::make_unique<btCompoundShape>(b.children.size() > 4);
        for (ColliderRec* c : b.children) b.compound->addChildShape(Bt(c->childLocal), c->shape.get());
        shape = b.compound.get();
    }

    // Bullet takes a mass of 0 as static, so the mass is kept above it.
    float mass = std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        // Given only to a new Bullet body: the component's stored velocity carries over from an
        // earlier registration or from before the first build.
        b.body->setLinearVelocity(Bt(rb.velocity_));
        b.body->setAngularVelocity(Bt(rb.angularVelocity_));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    b.mass = mass;
    // -1 equals neither 0 nor 1, so SyncBodySettings below sees a difference and hands each
    // setting over again.
    b.useGravity = -1;  // settings are given again below
    b.freezeRotation = -1;
    b.dampingDt = -1;
    b.body->setWorldTransform(BulletPoseOf(b, bodyPose));
    // Both transforms are set, or Bullet would take the jump between them for motion.
    b.body->setInterpolationWorldTransform(BulletPoseOf(b, bodyPose));
    b.body->updateInertiaTensor();
    // Continuous collision against scenery for bodies that move more than their size in a step.
    b.body->setCcdMotionThreshold(minExtent * 0.5f);
    // With a smallest extent of 0.5, sweeping begins at 0.25 of motion a step and uses a sphere of
    // 0.2, which fits within the body.
    b.body->setCcdSweptSphereRadius(minExtent * 0.4f);
    // Replaces the whole info, its tree leaf included, which is right only because the body was
    // taken out of the world above.
    b.info = ObjInfo{nullptr, &b, ObjKind::Dynamic, false, &rb, &rb.gameObject(), layer};
    b.body->setUserPointer(&b.info);
    world->addRigidBody(b.body.get(), kOtherGroup, kAllFilter);
    // Marks the current transform as known, so SyncDynamicBody does not take it for a teleport.
    b.syncedVersion = rb.transform().version();
    SyncBodySettings(b, float(TimeState::kFixedStepReal));
}

// Compares each setting with the value last given and calls Bullet on a difference, so an
// unchanged body costs a few comparisons a step.
void PhysicsWorld::Impl::SyncBodySettings(BodyRec& b, float dt) {
    if (!b.body) return;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    float mass = std::max(rb.mass, 1e-4f);
    if (mass != b.mass) {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        b.mass = mass;
    }
    int gravity = rb.useGravity ? 1 : 0;
    if (gravity != b.useGravity) {
        b.useGravity = gravity;
        if (gravity) {
            // The flag decides whether the world hands its own gravity to the body; without it,
            // adding the body to the world would switch gravity back on.
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world->getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity({0, 0, 0});
        }
    }
    int freeze = rb.freezeRotation ? 1 : 0;
    if (freeze != b.freezeRotation) {
        // Free to turn again (or no longer): an offset collider's body changes representation.
        if (b.freezeRotation >= 0 && (b.offsetShape || b.compound) && b.children.size() == 1) b.shapeDirty = true;
        b.freezeRotation = freeze;
        body.setAngularFactor(freeze ? 0.0f : 1.0f);
        // The zero angular factor blocks new turning impulses, but spin the body already has must
        // be stopped here.
        if (freeze) body.setAngularVelocity({0, 0, 0});
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingDt) {
        // Drag slows by (1 - drag × dt) a step; Bullet damps by (1 - d)^dt: match them at this step.
        auto damping = [dt](float drag) {
            float keep = std::clamp(1 - std::max(drag, 0.0f) * dt, 0.0f, 1.0f);
            // Drag 2 at a 0.02 step keeps 0.96 of the speed; the damping is 1 - 0.96^50, about
            // 0.87, and Bullet's 0.13^0.02 gives 0.96 again. When drag × dt reaches 1 the body
            // stops outright.
            return keep <= 0 ? 1.0f : std::clamp(1 - std::pow(keep, 1 / dt), 0.0f, 1.0f);
        };
        body.setDamping(damping(rb.drag), damping(rb.angularDrag));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dampingDt = dt;
    }
}

// Expects r.desc and r.pose to hold the new values already.
void PhysicsWorld::Impl::UpdateShape(ColliderRec& r) {
    if (BodyRec* b = r.compound) {
        b->shapeDirty = true;
        // The body leaves the world before the shape is freed, because its own shape or compound
        // points at this one.
        DropBodyObject(*b);
        r.shape.reset(MakeShape(r.desc));
        return;
    }
    if (r.object) {
        // A new shape needs new collision algorithms: take the object out and put it back.
        TakeOutOwnObject(r);
        r.shape.reset(MakeShape(r.desc));
        r.object->setCollisionShape(r.shape.get());
        r.object->setWorldTransform(Bt(r.pose));
        InsertOwnObject(r);
    } else {
        r.shape.reset(MakeShape(r.desc));
    }
}

// Brings one record up to date with its component and tells whether the pose changed. The trigger
// flag and the layer come first, as they decide which object or tree the new pose goes to. forStep
// means that a step follows and will update active objects' bounds itself.
bool PhysicsWorld::Impl::SyncCollider(ColliderRec& r, bool forStep) {
    Collider& c = *r.collider;
    if (c.isTrigger != r.trigger) {
        r.trigger = c.isTrigger;
        Place(r);
    }
    // Masked to 0 to 31, so that it can index the matrix and shift a bit.
    int layer = c.gameObject().layer() & 31;
    if (layer != r.layer) {
        r.layer = layer;
        if (r.object) {
            r.info.layer = layer;
            if (r.queryOnly != TouchesNothing(layer)) {
                TakeOutOwnObject(r);
                InsertOwnObject(r);
            } else if (!r.queryOnly) {
                // Pairs the old layer was filtered out of are made afresh.
                world->refreshBroadphaseProxy(r.object.get());
            }
        }
        if (r.compound) r.compound->shapeDirty = true;  // its mixed-layer summary changes
    }
    ShapeDesc d;
    Pose p;
    Describe(r.type, c, d, p);
    // Stored even when the pose is refused below, so a record that was synced before is not
    // examined by each query until its transform changes again.
    r.syncedVersion = c.transform().version();
    // A body's colliders and the body share one report.
    if (!CheckSane(r.compound ? r.compound->badReported : r.badReported, c.gameObject(), &d, p)) return false;
    if (!(d == r.desc)) {
        r.desc = d;
        // Set first, because UpdateShape puts the object back at r.pose.
        r.pose = p;
        UpdateShape(r);
    }
    bool moved = !r.synced || !SamePose(p, r.pose);
    r.pose = p;
    r.synced = true;
    if (r.compound) {
        // A child collider moved within its body (not with it): the compound must change.
        if (r.compound->body && !r.compound->shapeDirty) {
            // When the whole body moved, its pose times the stored local pose still gives the
            // collider's pose, and the compound can stay.
            Pose expected = PoseOf(r.compound->rb->transform()) * r.childLocal;
            if (!SamePose(expected, p)) {
                r.compound->shapeDirty = true;
                DropBodyObject(*r.compound);
            }
        }
        return moved;
    }
    // Between steps a kinematic object's bounds are also updated at once, or a query would search
    // its old box.
    if (r.object && moved) {
        r.object->setWorldTransform(Bt(p));
        // Kinematic objects are active: the step updates their bounds; static ones sleep.
        if (r.queryOnly)
            UpdateQueryBounds(r);
        else if (!forStep || r.info.kind == ObjKind::Static)
            world->updateSingleAabb(r.object.get());
    }
    return moved;
}

// Carries the scene into Bullet in three passes: move targets first, so colliders read the new
// transforms; then colliders, which may mark a body's shape as changed; then dynamic bodies, which
// rebuild where marked.
void PhysicsWorld::Impl::SyncBeforeStep(float dt) {
    // Kinematic bodies: MovePosition targets become their poses; their velocity is measured.
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        Transform& t = b.rb->transform();
        if (b.hasMovePos || b.hasMoveRot) {
            if (b.hasMovePos) t.SetPosition(b.movePos);
            if (b.hasMoveRot) t.SetRotation(b.moveRot);
            b.hasMovePos = b.hasMoveRot = false;
            for (ColliderRec* c : b.attached) c->sweepNext = true;
        }
        if (!b.dynamic) {
            Vec3 pos = t.position();
            // Moving 0.1 in a 0.02 step gives 5 units a second. The first step has no earlier
            // position and gives 0 rather than a leap.
            b.kinVelocity = b.hasLastPos && dt > 0 ? (pos - b.lastPos) / dt : Vec3{};
            b.lastPos = pos;
            b.hasLastPos = true;
        }
    }
    for (auto& r : colliders) SyncCollider(*r, true);
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.dynamic) continue;
        SyncDynamicBody(b);
        SyncBodySettings(b, dt);
        // The pose before the step, taken after teleports and rebuilds so that these do not count
        // as motion of the step.
        b.preStep = ObjectPoseOf(b);
    }
}

// Applies the layer changes that IgnoreLayerCollision gathered since the last step. Objects that
// must change trees go first; then those in the world get fresh pairs.
void PhysicsWorld::Impl::Refilter() {
    uint32_t replace = layersToReplace;
    layersToReplace = 0;
    // Compared with the present matrix, so a layer switched off and on again between steps costs
    // nothing.
    for (auto& r : colliders)
        if (r->object && ((replace >> (r->layer & 31)) & 1u) && r->queryOnly != TouchesNothing(r->layer)) {
            TakeOutOwnObject(*r);
            InsertOwnObject(*r);
        }
    uint32_t mask = layersToRefilter;
    layersToRefilter = 0;
    if (!mask) return;
    // A negative layer is a body with mixed layers: one of its children may be affected, so it is
    // always refreshed.
    auto affected = [mask](int layer) { return layer < 0 || ((mask >> (layer & 31)) & 1u); };
    for (auto& r : colliders)
        if (r->object && !r->queryOnly && r->object->getBroadphaseHandle() && affected(r->info.layer))
            world->refreshBroadphaseProxy(r->object.get());
    for (auto& b : bodies)
        if (b->body && b->body->isInWorld() && affected(b->info.layer)) world->refreshBroadphaseProxy(b->body.get());
}

void PhysicsWorld::Impl::SyncDynamicBody(BodyRec& b) {
    // Covers a body not yet built, one taken out by a change of its colliders, and one that was
    // left out for a bad pose.
    if (b.shapeDirty || !b.body || !b.body->isInWorld()) RebuildBody(b);
    Transform& t = b.rb->transform();
    uint32_t v = t.version();
    // WriteBack and RebuildBody store the version they leave behind, so a difference means other
    // code moved the object. If the rebuild gave up on a bad pose, this check fails as well, and a
    // null body is not touched.
    if (v != b.syncedVersion && CheckSane(b.badReported, b.rb->gameObject(), nullptr, PoseOf(t))) {
        // Moved by code since the last step: a teleport.
        btTransform tr = BulletPoseOf(b, PoseOf(t));
        b.body->setWorldTransform(tr);
        b.body->setInterpolationWorldTransform(tr);
        // A sleeping body would otherwise hang in the air at its new place.
        b.body->activate(true);
        world->updateSingleAabb(b.body.get());
        b.syncedVersion = v;
    }
}

// Makes both trees match the scene between steps. Synced colliders whose transform version is
// unchanged cost one comparison.
void PhysicsWorld::Impl::SyncForQueries() {
    for (auto& bp : bodies)
        if (bp->dynamic) SyncDynamicBody(*bp);
    for (auto& r : colliders) {
        if (r->synced && r->collider->transform().version() == r->syncedVersion) continue;
        SyncCollider(*r, false);
    }
    // The collider pass may have taken bodies out of the world; without a second rebuild this
    // query would miss them.
    for (auto& bp : bodies)
        if (bp->dynamic && bp->shapeDirty) RebuildBody(*bp);
}

// Carries the simulated poses back to the scene.
void PhysicsWorld::Impl::WriteBack() {
    if (dynamicOrderDirty) {
        dynamicOrder.clear();
        for (auto& b : bodies)
            if (b->dynamic) dynamicOrder.push_back(b.get());
        // Parents first, else in the order of the bodies (sorted in place: no buffer from the heap).
        std::sort(dynamicOrder.begin(), dynamicOrder.end(), [](const BodyRec* a, const BodyRec* b) {
            // Writing a parent also moves its children's transforms, so a child body written
            // earlier would be shifted off its simulated pose. The index breaks ties, as std::sort
            // does not keep equal items in order.
            return a->depth != b->depth ? a->depth < b->depth : a->index < b->index;
        });
        dynamicOrderDirty = false;
    }
    for (BodyRec* b : dynamicOrder) {
        if (!b->body || !b->body->isInWorld()) continue;
        Pose p = ObjectPoseOf(*b);
        Transform& t = b->rb->transform();
        // A resting body is not written, so its transform is not marked as changed.
        if (!SamePose(p, PoseOf(t))) t.SetPositionAndRotation(p.pos, p.rot);
        // Read after the write, or the next sync would take the body's own motion for a teleport.
        b->syncedVersion = t.version();
        for (ColliderRec* c : b->children) {
            // The children moved with the body; storing pose and version lets queries skip them.
            c->pose = p * c->childLocal;
            c->syncedVersion = c->collider->transform().version();
        }
    }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) { impl_->self = this; }
PhysicsWorld::~PhysicsWorld() = default;

// Creates the world on first use and hands it to the engine, so callers need no setup.
PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (auto* w = engine.Find<PhysicsWorld>()) return *w;
    return engine.Add(std::make_unique<PhysicsWorld>(engine));
}

// Never creates a world: null when there is no current engine or nothing has asked for physics
// yet.
PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Find<PhysicsWorld>() : nullptr;
}

// The order matters: scene changes and new layer rules enter Bullet before it steps, and
// transforms are written back before contacts are collected and delivered.
void PhysicsWorld::FixedStep(float fixedDelta) {
    Impl& w = *impl_;
    if (fixedDelta <= 0) return;
    w.SyncBeforeStep(fixedDelta);
    w.Refilter();
    w.ClearTriggerManifolds();
    // With 0 substeps Bullet takes exactly one step of this length, without saving up time or
    // interpolating.
    w.world->stepSimulation(fixedDelta, 0, fixedDelta);
    w.WriteBack();
    w.CollectManifolds();
    w.CollectSweeps();
    w.DiffAndDeliver();
    ++w.steps;
}

// Forgets the touching pairs and the exits still to be delivered. Colliders and bodies stay
// registered until they are removed or the world is destroyed.
void PhysicsWorld::Shutdown() {
    impl_->pendingExits.clear();
    impl_->active.clear();
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->world->setGravity(Bt(g));
    // Bullet hands new gravity to awake bodies only; this makes the sleeping ones get it too.
    for (auto& b : impl_->bodies) b->useGravity = -1;  // given again at the next step
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    // The matrix is kept symmetric, one row at a time: for layers 3 and 5, bit 5 of row 3 and bit
    // 3 of row 5 change together.
    auto set = [&](int x, int y) {
        bool touchedNothing = impl_->layerMatrix[x] == 0;
        if (ignore) {
            impl_->layerMatrix[x] &= ~(1u << y);
        } else {
            // Only newly allowed layers need fresh pairs. A pair that is no longer allowed is
            // turned away by needsCollision while it is still in the cache.
            if (!((impl_->layerMatrix[x] >> y) & 1u)) impl_->layersToRefilter |= 1u << x;
            impl_->layerMatrix[x] |= 1u << y;
        }
        // The row became empty or stopped being so, which means the layer's objects belong in the
        // other tree.
        if (touchedNothing != (impl_->layerMatrix[x] == 0)) impl_->layersToReplace |= 1u << x;
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return impl_->LayersCollide(a, b); }

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    s.colliders = int(impl_->colliders.size());
    s.bodies = int(impl_->bodies.size());
    s.touchingPairs = int(impl_->active.size());
    s.broadphasePairs = impl_->world->getPairCache()->getNumOverlappingPairs();
    s.steps = impl_->steps;
    // Sorts all live objects on each call, so this is a figure for diagnosis rather than for each
    // frame.
    s.strayManifolds = impl_->CountStrayManifolds();
    return s;
}

// Unsigned arithmetic wraps around by definition. The sequence depends on the number of calls
// alone, so emitters that first spawn in the same order get the same seeds.
uint64_t PhysicsWorld::NextEmitterSeed() {
    impl_->emitterSeeds = impl_->emitterSeeds * 6364136223846793005ull + 1442695040888963407ull;
    return impl_->emitterSeeds;
}

// Spare records were reset by Recycle, so a reused one starts like a new one.
std::unique_ptr<ColliderRec> PhysicsWorld::Impl::NewColliderRec() {
    if (spareColliders.empty()) return std::make_unique<ColliderRec>();
    std::unique_ptr<ColliderRec> r = std::move(spareColliders.back());
    spareColliders.pop_back();
    return r;
}

std::unique_ptr<BodyRec> PhysicsWorld::Impl::NewBodyRec() {
    if (spareBodies.empty()) return std::make_unique<BodyRec>();
    std::unique_ptr<BodyRec> b = std::move(spareBodies.back());
    spareBodies.pop_back();
    return b;
}

// The record's Bullet object and shape are freed by the reset before it, so the caller must have
// taken them out of the world.
void PhysicsWorld::Impl::Recycle(std::unique_ptr<ColliderRec> r) {
    *r = ColliderRec{};
    spareColliders.push_back(std::move(r));
}

void PhysicsWorld::Impl::Recycle(std::unique_ptr<BodyRec> b) {
    // The lists keep their room.
    std::vector<ColliderRec*> children = std::move(b->children), attached = std::move(b->attached);
    *b = BodyRec{};
    // clear keeps the capacity, so the next body to use this record can fill its lists without
    // allocating.
    children.clear();
    attached.clear();
    b->children = std::move(children);
    b->attached = std::move(attached);
    spareBodies.push_back(std::move(b));
}

namespace {

// The active, enabled colliders of `o` and of its active children, in hierarchy order.
void CollidersBelow(const Object& o, std::vector<Collider*>& out) {
    // An inactive object ends its whole branch.
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (!c->IsDestroyPending())
            if (auto* col = dynamic_cast<Collider*>(c.get())) out.push_back(col);
    for (Transform* ch : o.transform().children()) CollidersBelow(ch->gameObject(), out);
}

}  // namespace

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& w = *impl_;
    // Already registered: a second call changes nothing.
    if (c.impl) return;
    std::unique_ptr<ColliderRec> rec = w.NewColliderRec();
    ColliderRec& r = *rec;
    r.owner = this;
    r.collider = &c;
    r.handle = Handle<Collider>(c);
    // Serials follow the order of registration and settle equal ray distances. The index cannot,
    // as it changes when records are removed.
    r.serial = w.nextSerial++;
    r.index = w.colliders.size();
    r.type = TypeOf(c);
    r.trigger = c.isTrigger;
    r.layer = c.gameObject().layer() & 31;
    Describe(r.type, c, r.desc, r.pose);
    // A new collider has no last good pose to keep, so it starts as a tiny sphere at the origin
    // until its numbers are sane.
    if (!CheckSane(r.badReported, c.gameObject(), &r.desc, r.pose)) {
        r.desc = ShapeDesc{ShapeKind::Sphere, {}, 0.01f, 0};
        r.pose = Pose{};
    }
    r.syncedVersion = c.transform().version();
    r.synced = true;
    r.shape.reset(w.MakeShape(r.desc));
    c.impl = &r;
    w.colliders.push_back(std::move(rec));
    // Needs the shape, pose and trigger flag set above, since it may put the object into the world
    // at once.
    w.Place(r);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!c.impl) return;
    impl_->RemoveColliderRec(*static_cast<ColliderRec*>(c.impl), c.IsDestroyPending());
}

void PhysicsWorld::Impl::RemoveColliderRec(ColliderRec& r, bool destroying) {
    // The touching pairs go first, while the record still has its collider and body; then the
    // Bullet side, then the links, and last the record itself.
    DropPairsOf(r, destroying);
    LeaveCompound(r);
    DropOwnObject(r);
    if (r.rb) std::erase(r.rb->attached, &r);
    r.rb = nullptr;
    r.collider->impl = nullptr;
    // The last record takes the freed slot and its index is corrected, so removal does not shift
    // the rest of the list.
    Recycle(SwapRemove(colliders, r.index, &ColliderRec::index));
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& w = *impl_;
    if (rb.impl) return;
    std::unique_ptr<BodyRec> rec = w.NewBodyRec();
    BodyRec& b = *rec;
    b.owner = this;
    b.rb = &rb;
    b.index = w.bodies.size();
    b.serial = w.nextSerial++;
    b.depth = DepthOf(rb.transform());
    b.dynamic = !rb.isKinematic();
    // Must be set before the colliders are placed, because FindBodyFor passes over a rigidbody
    // without it.
    rb.impl = &b;
    w.bodies.push_back(std::move(rec));
    w.dynamicOrderDirty = true;
    // Colliders already in the world below this body now belong to it.
    std::vector<Collider*>& below = w.collidersScratch;
    below.clear();
    // Colliders below a nested rigidbody are listed too; Place gives each to its nearest body, so
    // those stay where they were.
    CollidersBelow(rb.gameObject(), below);
    for (Collider* c : below)
        if (c->impl) w.Place(*static_cast<ColliderRec*>(c->impl));
    // Built at once even with no colliders, so that the body has a Bullet object from here on.
    if (b.dynamic) w.RebuildBody(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& w = *impl_;
    if (!rb.impl) return;
    BodyRec& b = *static_cast<BodyRec*>(rb.impl);
    if (b.body) {
        // Saved in the component, from where RebuildBody gives them to the next Bullet body if
        // this one is added again.
        rb.velocity_ = FromBt(b.body->getLinearVelocity());
        rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
    }
    w.DropBodyObject(b);
    // Cleared before the loop, so that Place no longer finds this body.
    rb.impl = nullptr;
    std::vector<ColliderRec*>& attached = w.attachedScratch;
    // A copy, since the loop takes entries out of b.attached.
    attached.assign(b.attached.begin(), b.attached.end());
    for (ColliderRec* c : attached) {
        if (c->collider->isActiveAndEnabled() && !c->collider->gameObject().IsDestroyPending()) {
            w.Place(*c);  // to a body further up, or static
        } else {
            // Going away with this object: its own OnDisable takes it out.
            w.LeaveCompound(*c);
            w.DropOwnObject(*c);
            std::erase(b.attached, c);
            c->rb = nullptr;
        }
    }
    // By now no collider record refers to b, so it can be reset and used again.
    w.Recycle(SwapRemove(w.bodies, b.index, &BodyRec::index));
    // dynamicOrder may still hold a pointer to the removed record and must be built again before
    // it is walked.
    w.dynamicOrderDirty = true;
}

}  // namespace eng
