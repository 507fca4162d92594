#pragma once
// Draws a frame description with OpenGL 3.3 core: one instanced draw per shape kind for the opaque
// shapes, then the translucent ones far to near; a sun, ambient light and linear fog.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/RenderWorld.h"

namespace eng::gl {

struct MeshData;

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL 3.3 context. False with a reason when the shaders do not build.
    bool Init(std::string& error);
    void Draw(const FrameDescription& frame, int width, int height);
    // The last drawn picture, top row first, RGBA.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    int drawCalls() const { return drawCalls_; }
    // Waits until the GPU has done everything asked of it (for timing).
    void Finish() const;
    // The GL version and renderer, e.g. "4.5 (Core Profile) Mesa ..., llvmpipe".
    std::string Description() const;

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0, instances = 0;
        int indexCount = 0;
        size_t capacity = 0;  // instances the instance buffer holds
    };
    void Build(Mesh& m, const MeshData& data);
    void Upload(Mesh& m, const void* data, size_t count);
    void DrawMesh(Mesh& m, size_t count, bool grid);

    unsigned program_ = 0;
    int uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uCamPos_ = -1;
    int uFog_ = -1, uFogColor_ = -1, uFogRange_ = -1, uGrid_ = -1;
    Mesh meshes_[kShapeKindCount];
    Mesh coarse_[kShapeKindCount];  // fewer triangles, for shapes small on the screen
    std::vector<ShapeInstance> scratch_, near_, far_;
    int drawCalls_ = 0;
};

}  // namespace eng::gl
