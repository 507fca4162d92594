/*
 * Turns colliders into plain world-sized shapes and answers bounds, closest-point and ray
 * questions about them. Describe reads a collider's fields and transform into a ShapeDesc and a
 * Pose, and the query functions work from those two values alone, so they keep no state. Ray and
 * closest-point queries move the input into the shape's local frame, where a box is axis-aligned
 * and a capsule stands along Y, then turn the result back to world space. Since poses hold no
 * scale, distances are the same in both frames.
 */
#include "platform/physics/detail/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::physics {
namespace {

constexpr float kMinSize = 1e-3f;

float AbsMax(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
float Positive(float v) { return std::max(std::fabs(v), kMinSize); }

// Solves t² + 2bt + k = 0, which needs d of unit length. From z = -5 along +Z at a unit sphere: b
// = -5, k = 24, disc = 1, so t = 5 - 1 = 4. t is left untouched on a miss.
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
    Vec3 oc = o - c;
    float b = Vec3::Dot(oc, d);
    float k = oc.LengthSquared() - r * r;
    if (k <= 0) return false;  // starts inside
    float disc = b * b - k;
    if (disc < 0) return false;
    float hit = -b - std::sqrt(disc);
    // Both crossings lie behind the start, since a start between them was turned away above.
    if (hit < 0) return false;
    t = hit;
    return true;
}

// Point of the segment from -h to +h along Y nearest to p (local space).
Vec3 OnSegment(Vec3 p, float h) { return {0, std::clamp(p.y, -h, h), 0}; }

}  // namespace

// Whatever is none of the three tested types is taken for a box, and Describe casts on that
// answer, so a new collider class needs its own case here.
ColliderType TypeOf(const Collider& c) {
    if (dynamic_cast<const SphereCollider*>(&c)) return ColliderType::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return ColliderType::Capsule;
    if (dynamic_cast<const MeshCollider*>(&c)) return ColliderType::MeshBox;
    return ColliderType::Box;
}

// The type is passed in so that a caller who stored it avoids the dynamic casts of TypeOf on each
// sync.
void Describe(ColliderType type, const Collider& c, ShapeDesc& desc, Pose& pose) {
    const Transform& t = c.transform();
    Vec3 scale = t.lossyScale();
    pose.pos = t.TransformPoint(c.center);
    pose.rot = t.rotation();
    desc = {};
    switch (type) {
        case ColliderType::Sphere: {
            auto& s = static_cast<const SphereCollider&>(c);
            desc.kind = ShapeKind::Sphere;
            // A sphere cannot stretch, so the largest scale axis wins: radius 0.5 under scale (1,
            // 2, 3) gives 1.5.
            desc.radius = Positive(s.radius) * std::max(AbsMax(scale.x, scale.y), std::fabs(scale.z));
            break;
        }
        case ColliderType::Capsule: {
            auto& s = static_cast<const CapsuleCollider&>(c);
            float r = Positive(s.radius) * AbsMax(scale.x, scale.z);
            float h = Positive(s.height) * std::fabs(scale.y);
            desc.kind = ShapeKind::Capsule;
            desc.radius = std::max(r, kMinSize);
            // The height includes both caps: height 2 with radius 0.5 leaves a half segment of
            // 0.5. A height below the diameter gives 0, which is a sphere.
            desc.halfSegment = std::max(0.0f, h * 0.5f - desc.radius);
            break;
        }
        case ColliderType::Box:
        case ColliderType::MeshBox: {
            Vec3 size = type == ColliderType::Box ? static_cast<const BoxCollider&>(c).size
                                                  : static_cast<const MeshCollider&>(c).size;
            desc.kind = ShapeKind::Box;
            // The minimum is applied again after scaling, because a scale of 0 would undo the
            // first one.
            desc.half = {std::max(Positive(size.x) * std::fabs(scale.x), kMinSize) * 0.5f,
                         std::max(Positive(size.y) * std::fabs(scale.y), kMinSize) * 0.5f,
                         std::max(Positive(size.z) * std::fabs(scale.z), kMinSize) * 0.5f};
            break;
        }
    }
}

Collider::Bounds AabbOf(const ShapeDesc& s, const Pose& p) {
    Vec3 ext;
    switch (s.kind) {
        case ShapeKind::Sphere:
            ext = {s.radius, s.radius, s.radius};
            break;
        case ShapeKind::Capsule: {
            Vec3 axis = p.rot * Vec3{0, s.halfSegment, 0};
            ext = {std::fabs(axis.x) + s.radius, std::fabs(axis.y) + s.radius, std::fabs(axis.z) + s.radius};
            break;
        }
        case ShapeKind::Box: {
            // Each world axis gets the summed reach of the three turned half edges: a unit-half
            // box turned 45° about Y reaches about 1.41 along X and Z.
            Vec3 ax = p.rot * Vec3{s.half.x, 0, 0}, ay = p.rot * Vec3{0, s.half.y, 0},
                 az = p.rot * Vec3{0, 0, s.half.z};
            ext = {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                   std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                   std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
            break;
        }
    }
    return {p.pos - ext, p.pos + ext};
}

Vec3 ClosestPoint(const ShapeDesc& s, const Pose& p, Vec3 world) {
    Vec3 l = p.ToLocal(world);
    switch (s.kind) {
        case ShapeKind::Sphere: {
            float d = l.Length();
            // Returning the input itself avoids rounding from a trip through local space, and
            // keeps d = 0 away from the division.
            if (d <= s.radius) return world;
            return p.ToWorld(l * (s.radius / d));
        }
        case ShapeKind::Capsule: {
            Vec3 q = OnSegment(l, s.halfSegment);
            Vec3 off = l - q;
            float d = off.Length();
            if (d <= s.radius) return world;
            return p.ToWorld(q + off * (s.radius / d));
        }
        case ShapeKind::Box:
            return p.ToWorld({std::clamp(l.x, -s.half.x, s.half.x), std::clamp(l.y, -s.half.y, s.half.y),
                              std::clamp(l.z, -s.half.z, s.half.z)});
    }
    return world;
}

bool RayCast(const ShapeDesc& s, const Pose& p, Vec3 origin, Vec3 dir, float maxT, float inflate, float& t,
             Vec3& normal) {
    Vec3 o = p.ToLocal(origin);
    Vec3 d = p.rot.Inverse() * dir;
    float best = std::numeric_limits<float>::infinity();
    Vec3 n{};
    switch (s.kind) {
        case ShapeKind::Sphere: {
            float r = s.radius + inflate;
            if (!RaySphere(o, d, {}, r, best)) return false;
            n = (o + d * best) / r;
            break;
        }
        case ShapeKind::Capsule: {
            float r = s.radius + inflate, h = s.halfSegment;
            if ((o - OnSegment(o, h)).LengthSquared() <= r * r) return false;  // starts inside
            float a = d.x * d.x + d.z * d.z;
            // With almost no motion across the axis the ray runs along it, so only the caps can be
            // entered.
            if (a > 1e-12f) {
                float b = 2 * (o.x * d.x + o.z * d.z);
                float c = o.x * o.x + o.z * o.z - r * r;
                float disc = b * b - 4 * a * c;
                if (disc >= 0) {
                    float hit = (-b - std::sqrt(disc)) / (2 * a);
                    float y = o.y + d.y * hit;
                    // The side is an endless cylinder here; a crossing beyond the cap centres does
                    // not count, and the cap spheres decide there.
                    if (hit >= 0 && y >= -h && y <= h) best = hit;
                }
            }
            float ts;
            // The start is outside the whole capsule, so the earliest entry into side or caps is
            // the entry into the union.
            if (RaySphere(o, d, {0, h, 0}, r, ts) && ts < best) best = ts;
            if (RaySphere(o, d, {0, -h, 0}, r, ts) && ts < best) best = ts;
            if (!std::isfinite(best)) return false;
            Vec3 hp = o + d * best;
            n = (hp - OnSegment(hp, h)).Normalized();
            break;
        }
        case ShapeKind::Box: {
            Vec3 h = s.half + Vec3{inflate, inflate, inflate};
            if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z) return false;
            // Keeps the overlap of the three slab intervals. With half size 1, starting at x = -5
            // along +X: t1 = 4, t2 = 6, so entry is at 4 through the X face with normal -X.
            float tmin = 0, tmax = std::numeric_limits<float>::infinity();
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                float oi = o[i], di = d[i], hi = h[i];
                if (std::fabs(di) < 1e-12f) {
                    if (std::fabs(oi) > hi) return false;
                    continue;
                }
                float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                }
                tmax = std::min(tmax, t2);
                // One slab is left before another is entered, or the box lies behind the start,
                // where tmax falls below 0.
                if (tmin > tmax) return false;
            }
            if (axis < 0) return false;
            best = tmin;
            // The entered face looks against the ray.
            float sign = d[axis] > 0 ? -1.0f : 1.0f;
            n = {axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
            break;
        }
    }
    if (best > maxT) return false;
    t = best;
    normal = p.rot * n;
    return true;
}

}  // namespace eng::physics
