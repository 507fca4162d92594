#pragma once
// A 4x4 matrix for the renderer and the camera's screen projections. Column-major, as OpenGL
// takes it: m[col * 4 + row]. World and camera spaces follow Math.h (Y up, +Z forward, X right);
// the camera looks along its +Z, so the projection needs no mirror.

#include <cmath>

#include "platform/math/Math.h"

namespace eng {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rw = 0; rw < 4; ++rw) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rw, k) * o.at(k, c);
                r.at(rw, c) = s;
            }
        return r;
    }
    Vec3 MultiplyPoint(Vec3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        if (std::fabs(w) > 1e-12f && w != 1.0f) return {x / w, y / w, z / w};
        return {x, y, z};
    }

    // Translation, then rotation, then scale, applied to a point in that reverse order.
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) {
        Vec3 ax = q * Vec3{s.x, 0, 0}, ay = q * Vec3{0, s.y, 0}, az = q * Vec3{0, 0, s.z};
        Mat4 r;
        r.at(0, 0) = ax.x, r.at(1, 0) = ax.y, r.at(2, 0) = ax.z;
        r.at(0, 1) = ay.x, r.at(1, 1) = ay.y, r.at(2, 1) = ay.z;
        r.at(0, 2) = az.x, r.at(1, 2) = az.y, r.at(2, 2) = az.z;
        r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
        return r;
    }
    // World to camera space for a camera at `pos` turned by `rot` (no scale).
    static Mat4 View(Vec3 pos, Quat rot) {
        Quat inv = rot.Inverse();
        Vec3 t = inv * (-pos);
        return TRS(t, inv, Vec3::One());
    }
    // Perspective for a camera looking along +Z: depth maps near..far to -1..1.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
        float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
        Mat4 r;
        r.m[0] = f / aspect;
        r.m[5] = f;
        r.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
        r.at(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
        r.at(3, 2) = 1;
        r.at(3, 3) = 0;
        return r;
    }
};

}  // namespace eng
