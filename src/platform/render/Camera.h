#pragma once
// Cameras and the light. The renderer draws through the main camera: the active camera tagged
// "MainCamera" with the highest depth, else the active camera with the highest depth. Switching a
// camera's object off (as the interface does while a store shows its own view) hands the picture
// to the next camera; with none active the screen shows only the clear colour.

#include "platform/math/Math.h"
#include "platform/render/Matrix.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Object.h"

namespace eng {

class Camera : public Component {
public:
    float fieldOfView = 50;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 400;
    Color backgroundColor = Color::Rgb8(70, 96, 120);
    float depth = 0;

    static Camera* main();

    // Projections for the current screen size (Screen::width/height).
    float aspect() const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    // Screen pixels with the origin at the bottom left, as pointer positions are given; z is the
    // distance in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // A ray from the camera through a screen pixel.
    struct Ray {
        Vec3 origin;
        Vec3 direction;
    };
    Ray ScreenPointToRay(Vec2 screen) const;

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "Camera"; }
};

// The sun: one directional light shining along its object's forward direction.
class Light : public Component {
public:
    Color color = Color(1, 0.96f, 0.9f);
    float intensity = 1;

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "Light"; }
};

// Follows a target from a fixed offset, looking at it, smoothed so the target's turns do not shake
// the picture. Runs after every other update (LateUpdate) on scaled time, so it stops when paused.
class FollowCamera : public Component {
public:
    Handle<Object> target;
    Vec3 offset{0, 14, -10};
    Vec3 lookOffset{0, 1, 0};
    float smoothTime = 0.12f;  // seconds to close most of the gap; 0 snaps

    // Jumps to the target at once (after a teleport or when shown).
    void Snap();
    void OnEnable() override { Snap(); }
    void LateUpdate() override;
    std::string_view TypeName() const override { return "FollowCamera"; }
};

}  // namespace eng
