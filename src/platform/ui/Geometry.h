#pragma once
// Rectangles and 2D affine transforms for the interface layout. Interface space is y up, like the
// screen space of pointer positions (pixels, origin at the bottom left).

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace eng::ui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect MinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;

    // The overlap; an empty rectangle (zero size) when they do not overlap.
    static Rect Intersect(const Rect& a, const Rect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        if (x1 < x0) x1 = x0;
        if (y1 < y0) y1 = y0;
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// p' = (a x + c y + tx, b x + d y + ty)
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float degrees) {
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this after o: (this * o)(p) = this(o(p))
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    Affine2 Inverse() const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The scale of lengths (for font sizes and corner radii).
    float UniformScale() const { return std::sqrt(std::fabs(Determinant())); }
    // The bounding box of a rectangle after this transform.
    Rect Bounds(const Rect& r) const {
        Vec2 p[4] = {Apply(r.min()), Apply({r.xMax(), r.y}), Apply(r.max()), Apply({r.x, r.yMax()})};
        Vec2 mn = p[0], mx = p[0];
        for (auto& q : p) {
            mn = {std::min(mn.x, q.x), std::min(mn.y, q.y)};
            mx = {std::max(mx.x, q.x), std::max(mx.y, q.y)};
        }
        return Rect::MinMax(mn, mx);
    }
};

// A turned rectangle taken apart: its centre, the angle of its bottom edge (radians, counter-clockwise
// in y-up space) and the same rectangle upright on that centre.
struct UprightQuad {
    Vec2 center{};
    float radians = 0;
    Vec2 quad[4];  // bottom-left, bottom-right, top-right, top-left
};

// Takes a quad (bottom-left, bottom-right, top-right, top-left, y up) apart into its upright
// rectangle and its turn. False for a quad of no size or a mirrored one, which have no such turn.
inline bool Unrotate(const Vec2 (&q)[4], UprightQuad& out) {
    const Vec2 e = q[1] - q[0], up = q[3] - q[0];
    const float w = e.Length(), h = up.Length();
    if (w < 1e-4f || h < 1e-4f || e.x * up.y - e.y * up.x <= 0) return false;
    out.center = (q[0] + q[2]) * 0.5f;
    out.radians = std::atan2(e.y, e.x);
    const Vec2 c = out.center;
    out.quad[0] = {c.x - w / 2, c.y - h / 2};
    out.quad[1] = {c.x + w / 2, c.y - h / 2};
    out.quad[2] = {c.x + w / 2, c.y + h / 2};
    out.quad[3] = {c.x - w / 2, c.y + h / 2};
    return true;
}

}  // namespace eng::ui
