#pragma once
// Collider shapes as plain geometry: the world-scaled size of a collider and its pose, with the
// exact queries the physics layer answers itself (ray casts, closest points, bounds). Queries are
// done here rather than through Bullet's convex casts: a ray against a sphere, capsule or box has a
// closed form, and the game casts long rays through crowds every frame.

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

namespace eng::physics {

enum class ShapeKind : uint8_t { Sphere, Capsule, Box };

// A shape in world units (the object's scale applied). A capsule's axis is its local Y.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 half{};            // box half extents
    float radius = 0;       // sphere and capsule
    float halfSegment = 0;  // capsule: half the distance between the centres of its caps
    bool operator==(const ShapeDesc&) const = default;
};

struct Pose {
    Vec3 pos{};
    Quat rot{};
    Vec3 ToWorld(Vec3 local) const { return rot * local + pos; }
    Vec3 ToLocal(Vec3 world) const { return rot.Inverse() * (world - pos); }
    Pose operator*(const Pose& child) const { return {ToWorld(child.pos), (rot * child.rot).Normalized()}; }
    Pose Inverse() const {
        Quat inv = rot.Inverse();
        return {inv * -pos, inv};
    }
};

enum class ColliderType : uint8_t { Sphere, Capsule, Box, MeshBox };
ColliderType TypeOf(const Collider& c);

// The collider's shape and the pose of its centre (its `center` offset applied), from its fields and
// its object's current transform. Sizes are taken as magnitudes and kept above a small minimum, so a
// designer's negative or zero size gives a tiny shape rather than a broken one.
void Describe(ColliderType type, const Collider& c, ShapeDesc& desc, Pose& pose);
inline void Describe(const Collider& c, ShapeDesc& desc, Pose& pose) { Describe(TypeOf(c), c, desc, pose); }

Collider::Bounds AabbOf(const ShapeDesc& s, const Pose& p);

// The point of the solid shape nearest to `world` (the point itself when inside).
Vec3 ClosestPoint(const ShapeDesc& s, const Pose& p, Vec3 world);

// First entry of a ray (unit `dir`) into the shape grown by `inflate`, within [0, maxT]. A ray that
// starts inside the shape does not hit it, as rays leaving a collider should not see it.
bool RayCast(const ShapeDesc& s, const Pose& p, Vec3 origin, Vec3 dir, float maxT, float inflate, float& t,
             Vec3& normal);

}  // namespace eng::physics
