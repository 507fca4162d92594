// Contacts: which pairs touch after a step, what changed since the last one, and the callbacks.
//
// Trigger pairs are computed afresh every step: their Bullet manifolds are emptied before the step,
// because a manifold kept from earlier steps holds stale points while one shape is deep inside the
// other, and the exit then comes late. Solid pairs keep theirs (the solver warm-starts from them).

#include <algorithm>

#include "platform/physics/detail/WorldImpl.h"

namespace eng {
using namespace physics;

namespace {

// Calls `f` on every active, enabled component of the collider's object and, when its rigid body
// lives on another object, of that one too. An object destroyed later in the frame still hears.
template <class F>
void ForEachListener(Collider& self, const char* what, F&& f) {
    auto visit = [&](Object& o) {
        if (!o.activeInHierarchy()) return;
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (!c->isActiveAndEnabled()) continue;
            Scene::Guard(*c, what, [&] { f(*c); });
        }
    };
    Object& own = self.gameObject();
    Rigidbody* rb = self.attachedRigidbody();
    Object* rbObj = rb ? &rb->gameObject() : nullptr;
    visit(own);
    if (rbObj && rbObj != &own) visit(*rbObj);
}

Vec3 VelocityOf(const Collider& c) {
    auto* r = static_cast<const ColliderRec*>(c.impl);
    if (!r) return {};
    if (r->compound && r->compound->body) return FromBt(r->compound->body->getLinearVelocity());
    if (r->rb) return r->rb->kinVelocity;
    return {};
}

void DeliverCollision(Collider& self, Collider& other, Vec3 point, Vec3 normal, bool enter) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = &other.gameObject();
    col.point = point;
    col.normal = normal;
    col.relativeVelocity = VelocityOf(self) - VelocityOf(other);
    if (enter)
        ForEachListener(self, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(col); });
    else
        ForEachListener(self, "OnCollisionExit", [&](Component& c) { c.OnCollisionExit(col); });
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld::Impl* w = nullptr;
    ColliderRec* mover = nullptr;
    const ObjInfo* moverInfo = nullptr;
    bool triggersOnly = false;
    std::vector<PairHit>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjInfo* i = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!i || i == moverInfo) return false;
        if (triggersOnly && !i->trigger) return false;
        if (!moverInfo->trigger && !i->trigger) return false;  // sweeps only find trigger contacts
        // Layers first: an object the mover can never touch costs no shape cast.
        if (i->layer >= 0 && !w->LayersCollide(mover->layer, i->layer)) return false;
        return PhysicsWorld::Impl::PairAllowed(*moverInfo, *i);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        const ObjInfo* i = InfoOf(r.m_hitCollisionObject);
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* other = i ? ChildFor(*i, child) : nullptr;
        if (other && other != mover && w->LayersCollide(mover->layer, other->layer)) {
            PairHit h;
            h.key = PairKey(mover->serial, other->serial);
            bool moverFirst = mover->serial < other->serial;
            h.a = moverFirst ? mover : other;
            h.b = moverFirst ? other : mover;
            h.trigger = true;
            h.distance = 0;
            h.point = FromBt(r.m_hitPointLocal);
            Vec3 n = FromBt(r.m_hitNormalLocal);
            h.normalOnB = moverFirst ? n : -n;
            out->push_back(h);
        }
        return m_closestHitFraction;  // unchanged: every hit along the way counts
    }
};

}  // namespace

void PhysicsWorld::Impl::ClearTriggerManifolds() {
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const ObjInfo* a = InfoOf(m->getBody0());
        const ObjInfo* b = InfoOf(m->getBody1());
        if ((a && a->trigger) || (b && b->trigger)) m->clearManifold();
    }
}

void PhysicsWorld::Impl::CollectManifolds() {
    hits.clear();
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const ObjInfo* ia = InfoOf(m->getBody0());
        const ObjInfo* ib = InfoOf(m->getBody1());
        if (!ia || !ib) continue;
        bool trigger = ia->trigger || ib->trigger;
        float threshold = trigger ? 0.0f : PhysicsWorld::kContactOffset;
        ColliderRec *lastA = nullptr, *lastB = nullptr;
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            float d = pt.getDistance();
            if (d > threshold) continue;
            ColliderRec* ca = ChildFor(*ia, pt.m_index0);
            ColliderRec* cb = ChildFor(*ib, pt.m_index1);
            if (!ca || !cb || ca == cb || (ca == lastA && cb == lastB)) continue;
            lastA = ca;
            lastB = cb;
            if (!LayersCollide(ca->layer, cb->layer)) continue;
            PairHit h;
            h.key = PairKey(ca->serial, cb->serial);
            h.trigger = trigger;
            h.distance = d;
            Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
            if (ca->serial < cb->serial) {
                h.a = ca;
                h.b = cb;
                h.point = FromBt(pt.getPositionWorldOnB());
                h.normalOnB = normal;
            } else {
                h.a = cb;
                h.b = ca;
                h.point = FromBt(pt.getPositionWorldOnA());
                h.normalOnB = -normal;
            }
            hits.push_back(h);
        }
    }
}

void PhysicsWorld::Impl::SweepShape(ColliderRec& mover, const btConvexShape& shape, const Pose& from, const Pose& to,
                                    bool triggersOnly) {
    SweepCallback cb;
    cb.w = this;
    cb.mover = &mover;
    cb.moverInfo = mover.compound ? &mover.compound->info : &mover.info;
    cb.triggersOnly = triggersOnly;
    cb.out = &hits;
    world->convexSweepTest(&shape, Bt(from), Bt(to), cb, 0);
}

void PhysicsWorld::Impl::CollectSweeps() {
    float teleport = self->teleportDistance;
    for (auto& rp : colliders) {
        ColliderRec& r = *rp;
        // A collider on a layer that touches nothing (a laser's target) finds nothing on its way.
        if (r.object && r.hasStepPose && (r.trigger || r.sweepNext) && layerMatrix[r.layer & 31] != 0) {
            float d = (r.pose.pos - r.stepPose.pos).Length();
            float size = r.desc.kind == ShapeKind::Box ? std::min(r.desc.half.x, std::min(r.desc.half.y, r.desc.half.z))
                                                       : r.desc.radius;
            if (d > 0.5f * size && d <= teleport)
                SweepShape(r, *static_cast<btConvexShape*>(r.shape.get()), r.stepPose, r.pose, !r.trigger);
        }
    }
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.dynamic || !b.body || !b.body->isInWorld()) continue;
        Pose now = ObjectPoseOf(b);
        float d = (now.pos - b.preStep.pos).Length();
        if (d <= 1e-4f || d > teleport) continue;
        for (ColliderRec* c : b.children) {
            if (layerMatrix[c->layer & 31] == 0) continue;
            float size = c->desc.kind == ShapeKind::Box
                             ? std::min(c->desc.half.x, std::min(c->desc.half.y, c->desc.half.z))
                             : c->desc.radius;
            if (d > 0.5f * size)
                SweepShape(*c, *static_cast<btConvexShape*>(c->shape.get()), b.preStep * c->childLocal, c->pose, true);
        }
    }
    for (auto& rp : colliders) {
        rp->stepPose = rp->pose;
        rp->hasStepPose = true;
        rp->sweepNext = false;
    }
}

void PhysicsWorld::Impl::DeliverExit(const PendingExit& e) {
    // Both must still exist: an exit whose other side was destroyed meanwhile is dropped.
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    if (e.trigger) {
        ForEachListener(*a, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*b); });
        ForEachListener(*b, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*a); });
    } else {
        Vec3 p = (a->transform().position() + b->transform().position()) * 0.5f;
        Vec3 n = (a->transform().position() - b->transform().position()).Normalized();
        DeliverCollision(*a, *b, p, n, false);
        DeliverCollision(*b, *a, p, -n, false);
    }
}

void PhysicsWorld::Impl::DiffAndDeliver() {
    std::sort(hits.begin(), hits.end(), [](const PairHit& x, const PairHit& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    hits.erase(std::unique(hits.begin(), hits.end(), [](const PairHit& x, const PairHit& y) { return x.key == y.key; }),
               hits.end());

    std::vector<ActivePair>& next = nextActive;
    std::vector<PendingExit>& exits = stepExits;
    next.clear();
    next.reserve(hits.size());
    exits.clear();
    size_t i = 0, j = 0;
    auto fresh = [&](const PairHit& h) {
        ActivePair p;
        p.key = h.key;
        p.a = h.a->handle;
        p.b = h.b->handle;
        p.trigger = h.trigger;
        p.point = h.point;
        p.normalOnB = h.normalOnB;
        return p;
    };
    while (i < active.size() || j < hits.size()) {
        if (i < active.size() && active[i].removed) {
            ++i;
            continue;
        }
        if (j >= hits.size() || (i < active.size() && active[i].key < hits[j].key)) {
            exits.push_back({active[i].a, active[i].b, active[i].trigger});
            ++i;
        } else if (i >= active.size() || hits[j].key < active[i].key) {
            next.push_back(fresh(hits[j]));
            ++j;
        } else {
            ActivePair p = active[i];
            if (p.trigger != hits[j].trigger) {
                // A collider became (or stopped being) a trigger: one kind of contact ends, the other starts.
                exits.push_back({p.a, p.b, p.trigger});
                next.push_back(fresh(hits[j]));
            } else {
                p.point = hits[j].point;
                p.normalOnB = hits[j].normalOnB;
                next.push_back(p);
            }
            ++i;
            ++j;
        }
    }
    active.swap(next);
    next.clear();  // keeps the old pairs' buffer for the next step

    delivering = true;
    // Exits queued while these are delivered wait for the next step.
    std::vector<PendingExit>& pending = deliveringExits;
    pending.clear();
    pending.swap(pendingExits);
    for (auto& e : pending)
        if (e.trigger) DeliverExit(e);
    for (auto& e : exits)
        if (e.trigger) DeliverExit(e);
    // Enters, then stays (an enter's step has its stay too).
    for (size_t k = 0; k < active.size(); ++k) {
        if (!active[k].trigger || active[k].entered || active[k].removed) continue;
        active[k].entered = true;
        Collider* a = active[k].a.get();
        Collider* b = active[k].b.get();
        if (!a || !b) continue;
        ForEachListener(*a, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*b); });
        ForEachListener(*b, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*a); });
    }
    for (size_t k = 0; k < active.size(); ++k) {
        if (!active[k].trigger || !active[k].entered || active[k].removed) continue;
        Collider* a = active[k].a.get();
        Collider* b = active[k].b.get();
        if (!a || !b) continue;
        ForEachListener(*a, "OnTriggerStay", [&](Component& c) { c.OnTriggerStay(*b); });
        if (active[k].removed) continue;
        ForEachListener(*b, "OnTriggerStay", [&](Component& c) { c.OnTriggerStay(*a); });
    }
    for (auto& e : pending)
        if (!e.trigger) DeliverExit(e);
    for (auto& e : exits)
        if (!e.trigger) DeliverExit(e);
    for (size_t k = 0; k < active.size(); ++k) {
        if (active[k].trigger || active[k].entered || active[k].removed) continue;
        active[k].entered = true;
        Collider* a = active[k].a.get();
        Collider* b = active[k].b.get();
        if (!a || !b) continue;
        Vec3 p = active[k].point, n = active[k].normalOnB;
        DeliverCollision(*a, *b, p, n, true);
        DeliverCollision(*b, *a, p, -n, true);
    }
    delivering = false;
    pending.clear();
    exits.clear();
    std::erase_if(active, [](const ActivePair& p) { return p.removed; });
}

void PhysicsWorld::Impl::DropPairsOf(ColliderRec& r, bool destroying) {
    for (auto& p : active) {
        if (p.removed) continue;
        uint32_t lo = uint32_t(p.key >> 32), hi = uint32_t(p.key);
        if (lo != r.serial && hi != r.serial) continue;
        p.removed = true;
        // Never announced, or going away for good: nothing to end. A destroyed collider could not
        // be named in the next step, and delivering its exit now would call into objects being torn
        // down (the whole scene, at the end of a run).
        if (!p.entered || destroying) continue;
        pendingExits.push_back({p.a, p.b, p.trigger});
    }
    if (!delivering) std::erase_if(active, [](const ActivePair& p) { return p.removed; });
}

}  // namespace eng
