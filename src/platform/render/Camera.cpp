/*
 * Turns a camera's transform and lens fields into matrices, screen points and rays, and moves a
 * following camera after its target. Cameras and lights enter the render world's lists when
 * enabled and leave them when disabled. The screen size comes from that same world, with a fixed
 * 16:9 fallback when the component has none.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/render/RenderWorld.h"

namespace eng {
Camera* Camera::main() { return RenderWorld::Current().MainCamera(); }

float Camera::aspect() const {
    RenderWorld* w = RenderWorld::Of(*this);
    if (!w || w->screenHeight <= 0) return 16.0f / 9.0f;
    return float(w->screenWidth) / float(w->screenHeight);
}

Mat4 Camera::ViewMatrix() const { return Mat4::View(transform().position(), transform().rotation()); }

Mat4 Camera::ProjectionMatrix() const { return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    RenderWorld* w = RenderWorld::Of(*this);
    float sw = w ? float(w->screenWidth) : 1280, sh = w ? float(w->screenHeight) : 720;
    Vec3 local = ViewMatrix().MultiplyPoint(world);
    Vec3 ndc = ProjectionMatrix().MultiplyPoint(local);
    if (local.z < 0) ndc = {-ndc.x, -ndc.y, ndc.z};  // behind: the divide by a negative w mirrors
    return {(ndc.x * 0.5f + 0.5f) * sw, (ndc.y * 0.5f + 0.5f) * sh, local.z};
}

Camera::Ray Camera::ScreenPointToRay(Vec2 screen) const {
    RenderWorld* w = RenderWorld::Of(*this);
    float sw = w ? float(w->screenWidth) : 1280, sh = w ? float(w->screenHeight) : 720;
    float nx = screen.x / sw * 2 - 1, ny = screen.y / sh * 2 - 1;
    float f = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // The point lies on the plane one unit ahead, where half the picture's height is f. At
    // 1280x720, pixel (640, 360) gives nx = ny = 0, so the ray is the camera's forward direction.
    Vec3 dirLocal{nx * f * aspect(), ny * f, 1};
    return {transform().position(), (transform().rotation() * dirLocal).Normalized()};
}

void Camera::OnEnable() {
    if (auto* w = RenderWorld::Of(*this)) w->Add(*this);
}
void Camera::OnDisable() {
    if (auto* w = RenderWorld::Of(*this)) w->Remove(*this);
}
void Light::OnEnable() {
    if (auto* w = RenderWorld::Of(*this)) w->Add(*this);
}
void Light::OnDisable() {
    if (auto* w = RenderWorld::Of(*this)) w->Remove(*this);
}

void FollowCamera::Snap() {
    Object* t = target.get();
    if (!t) return;
    // Both offsets start at the target, so its position cancels out. The defaults give (0, -13,
    // 10): forward and steeply down.
    transform().SetPositionAndRotation(t->transform().position() + offset, Quat::LookRotation(lookOffset - offset));
}

void FollowCamera::LateUpdate() {
    Object* t = target.get();
    if (!t) return;
    float dt = Time::deltaTime();
    Vec3 goal = t->transform().position() + offset;
    Vec3 pos = transform().position();
    // Handled apart because the smoothing below divides by smoothTime.
    if (smoothTime <= 0) {
        pos = goal;
    } else {
        // Exponential approach: frame-rate independent, no overshoot.
        float k = 1.0f - std::exp(-dt / smoothTime);
        // When dt equals smoothTime, k is about 0.63; when dt is 0, k is 0 and the camera holds
        // its place.
        pos = Vec3::Lerp(pos, goal, k);
    }
    // The view direction is fixed by the offsets, so the picture never swings with the smoothing.
    transform().SetPositionAndRotation(pos, Quat::LookRotation(lookOffset - offset));
}

}  // namespace eng
