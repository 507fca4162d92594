// Ray casts and sphere overlaps: Bullet's broadphase finds the candidates, the exact tests of
// Shapes.cpp decide. Queries first bring moved colliders up to date, so they see the poses of now.

#include <cmath>

#include "platform/physics/detail/WorldImpl.h"

namespace eng {
using namespace physics;

namespace {

// ignore is compared with the collider's own object, not its parents, so colliders on child
// objects of the ignored one still count.
bool Accepts(const ColliderRec& r, LayerMask mask, QueryTriggers triggers, const Object* ignore) {
    if (!mask.Contains(r.layer)) return false;
    if (r.trigger && triggers == QueryTriggers::Ignore) return false;
    return !ignore || &r.collider->gameObject() != ignore;
}

// A proxy stands either for one collider or for a dynamic body that several solid colliders share.
// The body is opened into its children so that each is judged by its own layer, shape and pose.
template <class F>
void ForEachCollider(const btCollisionObject* o, F&& f) {
    const ObjInfo* info = InfoOf(o);
    if (!info) return;
    if (info->collider) {
        f(*info->collider);
    } else if (info->body) {
        for (ColliderRec* c : info->body->children) f(*c);
    }
}

struct RayCallback : btBroadphaseRayCallback {
    Vec3 origin, dir;
    // Starts at the ray's length and shrinks with each nearer hit; passed to RayCast as its limit,
    // it turns farther shapes away.
    float best;
    float radius;
    LayerMask mask;
    QueryTriggers triggers;
    const Object* ignore;
    ColliderRec* hit = nullptr;
    Vec3 normal{};

    bool process(const btBroadphaseProxy* proxy) override {
        ForEachCollider(static_cast<const btCollisionObject*>(proxy->m_clientObject), [&](ColliderRec& r) {
            if (!Accepts(r, mask, triggers, ignore)) return;
            float t;
            Vec3 n;
            // Equal distances keep the earlier-registered collider, so results do not depend on tree order.
            if (RayCast(r.desc, r.pose, origin, dir, best, radius, t, n) &&
                (t < best || (t == best && hit && r.serial < hit->serial))) {
                best = t;
                hit = &r;
                normal = n;
            }
        });
        return true;
    }
};

struct OverlapCallback : btBroadphaseAabbCallback {
    Vec3 center;
    float radius;
    LayerMask mask;
    QueryTriggers triggers;
    std::vector<Collider*>* out;

    bool process(const btBroadphaseProxy* proxy) override {
        ForEachCollider(static_cast<const btCollisionObject*>(proxy->m_clientObject), [&](ColliderRec& r) {
            if (!Accepts(r, mask, triggers, nullptr)) return;
            // A centre inside the collider comes back unchanged or nearly so, at a distance of
            // about 0, so a collider that contains the sphere's centre counts as overlapping.
            Vec3 p = ClosestPoint(r.desc, r.pose, center);
            if ((p - center).LengthSquared() <= radius * radius) out->push_back(r.collider);
        });
        return true;
    }
};

}  // namespace

// One callback walks both trees, so the best hit of the first limits the second. The direction
// need not be unit length: it is normalised here, and distances are in world units.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers,
                           RaycastHit* hit, float radius, const Object* ignore) {
    Impl& w = *impl_;
    Vec3 dir = direction.Normalized();
    // The negated comparison also turns away a maxDistance that is not a number.
    if (dir.LengthSquared() == 0 || !(maxDistance > 0) || std::isnan(origin.x + origin.y + origin.z)) return false;
    // An endless ray stops at a distance no level reaches, so the broadphase gets finite numbers.
    float length = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    radius = std::max(radius, 0.0f);
    w.SyncForQueries();

    RayCallback cb;
    cb.origin = origin;
    cb.dir = dir;
    cb.best = length;
    cb.radius = radius;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.ignore = ignore;
    for (int i = 0; i < 3; ++i) {
        float d = dir[i];
        // A zero component gets a large finite inverse instead of a division by zero.
        cb.m_rayDirectionInverse[i] = d == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d;
    }
    cb.m_signs[0] = cb.m_rayDirectionInverse[0] < 0;
    cb.m_signs[1] = cb.m_rayDirectionInverse[1] < 0;
    cb.m_signs[2] = cb.m_rayDirectionInverse[2] < 0;
    cb.m_lambda_max = length;
    // The tree boxes are widened by the ray's radius, or a thick ray passing just beside a box
    // would never reach the exact test.
    btVector3 grow(radius, radius, radius);
    w.broadphase->rayTest(Bt(origin), Bt(origin + dir * length), cb, -grow, grow);
    w.queryBroadphase->rayTest(Bt(origin), Bt(origin + dir * length), cb, -grow, grow);
    if (!cb.hit) return false;
    if (hit) {
        hit->distance = cb.best;
        hit->normal = cb.normal;
        // At the hit, the swept sphere's centre is at the ray's end, so the contact lies one
        // radius back along the normal. With radius 0.5 along Z against a unit sphere at z = 10:
        // distance 8.5, point z = 9.
        hit->point = origin + dir * cb.best - cb.normal * radius;
        hit->collider = cb.hit->collider;
    }
    return true;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers,
                                std::vector<Collider*>& out) {
    // Cleared before the checks, so a negative or broken radius leaves an empty list rather than
    // old results.
    out.clear();
    if (!(radius >= 0) || std::isnan(center.x + center.y + center.z)) return 0;
    Impl& w = *impl_;
    w.SyncForQueries();
    OverlapCallback cb;
    cb.center = center;
    cb.radius = radius;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.out = &out;
    btVector3 r(radius, radius, radius);
    w.broadphase->aabbTest(Bt(center) - r, Bt(center) + r, cb);
    w.queryBroadphase->aabbTest(Bt(center) - r, Bt(center) + r, cb);
    return int(out.size());
}

}  // namespace eng
