#pragma once
// The render world: the shapes, lines, cameras and lights that are active, the scene-wide render
// settings (fog, ambient light), the screen size, and the frame description that a renderer draws.
// Data only: the OpenGL renderer in backends/ turns a FrameDescription into pixels, and tests read
// the same description headless.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Matrix.h"
#include "platform/render/Shape.h"

namespace eng {

class Engine;
class ParticleRenderer;

// Linear fog by distance from the camera, as the game switches it on for fights and the endless mode.
struct FogSettings {
    bool enabled = false;
    Color color = Color::Rgb8(128, 128, 140);
    float startDistance = 0;
    float endDistance = 300;
};

// One shape to draw. Sizes already folded into the model matrix, except a capsule's height, which
// the shader needs apart so its caps stay round.
struct ShapeInstance {
    Mat4 model;
    Color color;                   // renderer colour x material colour
    Color blink = Color::Clear();  // rgb added light, a its strength
    float dissolve = 0;            // 0..1
    float noiseScale = 50;
    float glow = 0;            // 0..1 unlit share
    float capsuleStretch = 0;  // capsule: half the straight part, in units of the radius
};

struct FrameDescription {
    // Opaque instances per shape kind (including dissolving ones: those cut holes, not blend).
    std::array<std::vector<ShapeInstance>, kShapeKindCount> opaque;
    // Translucent instances (alpha < 1), far to near, with their kind.
    struct Translucent {
        ShapeKind kind;
        ShapeInstance instance;
        float distance;
    };
    std::vector<Translucent> translucent;

    bool hasCamera = false;
    Vec3 cameraPosition{};
    Mat4 view, projection;
    Color clearColor = Color::Rgb8(70, 96, 120);

    Vec3 lightDirection{-0.4f, -1, 0.3f};  // towards which the light travels
    Color lightColor = Color::White();     // colour x intensity; black with no light
    Color ambient = Color(0.45f, 0.47f, 0.52f);
    FogSettings fog;

    size_t InstanceCount() const;
    void Clear();
};

class RenderWorld {
public:
    // Scene-wide settings, read every frame.
    FogSettings fog;
    Color ambientLight = Color(0.45f, 0.47f, 0.52f);

    // Screen size in pixels; the window sets it, headless runs keep 1280x720.
    int screenWidth = 1280;
    int screenHeight = 720;

    void Add(ShapeRenderer& r);
    void Remove(ShapeRenderer& r);
    void Add(LineRenderer& r);
    void Remove(LineRenderer& r);
    void Add(ParticleRenderer& r);
    void Remove(ParticleRenderer& r);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Light& l);
    void Remove(Light& l);

    size_t ShapeCount() const { return shapes_.size(); }
    // The particles alive in every shown particle renderer.
    size_t ParticleCount() const;
    // A seed for the next particle renderer's own generator.
    uint64_t NextParticleSeed() { return ++particleSeeds_ * 0x9E3779B97F4A7C15ull; }
    Camera* MainCamera() const;
    Light* Sun() const;

    // Fills `out` with what the main camera sees this frame (reusing its storage).
    void Describe(FrameDescription& out) const;

    // The current engine's render world, made on first use.
    static RenderWorld& Of(Engine& engine);
    static RenderWorld& Current();
    // The render world of the engine that owns the component's scene; none for a bare scene.
    static RenderWorld* Of(const Component& c);

private:
    std::vector<ShapeRenderer*> shapes_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleRenderer*> particles_;
    uint64_t particleSeeds_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
};

// Static access as game code reads it (RenderSettings.fog = true ...).
struct RenderSettings {
    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(Color c);
    static float fogStartDistance();
    static void SetFogStartDistance(float d);
    static float fogEndDistance();
    static void SetFogEndDistance(float d);
    static Color ambientLight();
    static void SetAmbientLight(Color c);
};

struct Screen {
    static int width();
    static int height();
};

}  // namespace eng
