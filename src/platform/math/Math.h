/*
 * Supplies vector, rotation and colour arithmetic as small value types that the engine passes by
 * copy. AngleAxis is the base of the rotations: Euler multiplies three of them, while LookRotation
 * goes through a matrix. Rotating a vector, inverting and reading Euler angles rely on unit length
 * and do not restore it. Euler and EulerAngles are inverses of each other, so a change to the
 * rotation order or a sign in one must be matched in the other.
 */
#pragma once
// Small vector, quaternion and colour types for the game and the engine layer.
// Conventions: Y is up, +Z is forward, angles are in degrees, Euler angles apply Z, then X, then Y
// (so a yaw about Y is the outermost rotation), as level designers think of them.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    // Index 0 is x, 1 is y, and every other value reads z; there is no range check.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    // A vector no longer than 1e-5 becomes zero instead of being divided by a tiny length.
    // LookRotation relies on that zero to detect a missing direction.
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-5f ? *this / l : Vec3{};
    }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // t is not clamped, so values outside 0..1 extrapolate past a or b.
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
        Vec3 d = to - from;
        float l = d.Length();
        // Returning the target itself avoids overshoot and lets callers test for arrival with ==.
        // From x = 0 towards x = 10 with a step of 3 the results are 3, 6, 9, then 10.
        if (l <= maxStep || l < 1e-6f) return to;
        return from + d / l * maxStep;
    }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {}; }
    constexpr bool operator==(const Quat&) const = default;

    // The axis may have any usable length, as it is normalised first. A quaternion stores half the
    // angle: 90 degrees about Y gives h = 45 degrees, so y and w are both about 0.707.
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // The product applies the right-hand rotation first, which is why Euler lists yaw, pitch, roll
    // to apply them in the reverse order.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Equals q * v * inverse(q) for a unit quaternion, with two cross products instead of two full
    // products. For 90 degrees about Y and v = +Z, t is (1.414, 0, 0), v + t * w is (1, 0, 1), and
    // the last term removes z, leaving +X.
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    // The conjugate, which is the inverse only at unit length.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Identity();
    }
    static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // Euler angles in degrees, applied Z, then X, then Y.
    static Quat Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vec3::Up()) * AngleAxis(ex, Vec3::Right()) * AngleAxis(ez, Vec3::Forward());
    }
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    Vec3 EulerAngles() const;  // each in [0, 360)

    // Rotation that turns +Z towards forward, keeping up as close to `up` as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat Slerp(Quat a, Quat b, float t);
    // The dot product is the cosine of half the angle, hence the doubling. fabs makes q and -q,
    // which are the same rotation, measure 0 apart, and min keeps rounding above 1 out of acos.
    static float Angle(Quat a, Quat b) {
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        return 2.0f * std::acos(d) * kRad2Deg;
    }
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
        float angle = Angle(from, to);
        if (angle <= maxDegrees || angle < 1e-4f) return to;
        // The fraction of the way that covers maxDegrees: 30 out of 90 degrees gives t = 1/3.
        return Slerp(from, to, maxDegrees / angle);
    }
};

inline Quat Quat::Slerp(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    // Negating b keeps its rotation but picks the shorter of the two arcs.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below roughly 3.6 degrees of rotation sin(th) nears zero and the division loses precision,
    // so a straight blend, renormalised, stands in for the arc.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

inline Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.LengthSquared() < 1e-8f) return Identity();
    // The order of both cross products matters: up x forward gives right, so Y x Z = X, and f x r
    // then gives an up perpendicular to both.
    Vec3 r = Vec3::Cross(up, f);
    if (r.LengthSquared() < 1e-8f) r = Vec3::Cross(Vec3::Forward(), f);  // looking straight up or down
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times the component it solves from the diagonal, chosen so that
    // this is not near zero. With no rotation tr is 3, s is 4 and w is 1; a half turn about Y has
    // tr = -1, takes the m11 branch and gives y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

inline Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    Vec3 fwd = (*this) * Vec3::Forward();
    Vec3 upv = (*this) * Vec3::Up();
    // Pitch is negated because a positive turn about X tips +Z downwards. The clamp keeps rounding
    // errors from turning asin into NaN.
    float ex = std::asin(std::clamp(-fwd.y, -1.0f, 1.0f));
    float ey, ez;
    if (std::fabs(fwd.y) < 0.9999f) {
        ey = std::atan2(fwd.x, fwd.z);
        Vec3 right = (*this) * Vec3::Right();
        ez = std::atan2(right.y, upv.y);
    } else {  // gimbal lock: put everything into yaw
        Vec3 right = (*this) * Vec3::Right();
        // Looking straight up or down, yaw and roll turn about the same line and only their
        // combination can be recovered. Euler(90, 50, 20) reads back as pitch 90, yaw 30, roll 0,
        // which is the same rotation.
        ey = std::atan2(-right.z, right.x);
        ez = 0;
    }
    auto wrap = [](float deg) {
        float r = std::fmod(deg, 360.0f);
        if (r < 0) r += 360.0f;
        // Adding 360 to a tiny negative angle can round to 360 itself, so values this close snap
        // to 0 and the result stays below 360.
        if (r >= 359.9995f) r = 0;
        return r;
    };
    return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Maps 0..255 linearly onto 0..1 with no gamma conversion; 51 becomes 0.2.
    static constexpr Color Rgb8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

namespace mathf {
inline constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Rounds half to even, as the game's displays expect for counted texts.
inline float RoundToEven(float v) { return std::nearbyint(v); }
// The signed shortest turn from current to target, within -180..180. From 350 to 10 the difference
// is -340, which becomes 20; fmod first removes whole turns, so one correction by 360 is enough.
inline float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}
}  // namespace mathf

}  // namespace eng
