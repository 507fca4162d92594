#pragma once
// Draws a frame description with OpenGL 3.3 core: instanced draws per shape kind for the opaque
// shapes, then the translucent ones far to near; a sun, ambient light and linear fog.
//
// Shapes small on the screen take a coarse mesh fogged per vertex; larger ones are fogged per pixel.
// Dissolving shapes and the ground's grid have their own shader variants, so the common shader
// carries no noise, no discard (which would turn off early depth rejection) and no grid. Shapes
// outside the view are left out. The frame is flushed every few thousand triangles: under
// llvmpipe the threads rasterise one part while this thread sets up the next.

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
    // Shapes of the last frame: handed to Draw, and kept by its view-volume culling.
    struct CullCount {
        size_t handed = 0, drawn = 0;
    };
    CullCount cullCount() const { return cull_; }
    // Waits until the GPU has done everything asked of it (for timing).
    void Finish() const;
    // The GL version and renderer, e.g. "4.5 (Core Profile) Mesa ..., llvmpipe".
    std::string Description() const;

    // Shader variants, as flags. VertexFog: fog per vertex (else per pixel). Grid: the ground's
    // lines. Dissolve: the noise cut. FlatLit: light per vertex, for shapes with flat faces (else
    // per pixel).
    enum VariantFlag { kVertexFog = 1, kGrid = 2, kDissolve = 4, kFlatLit = 8, kVariantCount = 16 };
    static int VariantFor(ShapeKind kind, bool small, bool dissolving);

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0, instances = 0;
        int indexCount = 0;
        size_t capacity = 0;  // instances the instance buffer holds
        size_t first = 0;     // the instance the instance attributes point at
    };
    struct Program {
        unsigned id = 0;
        int viewProj = -1, camPos = -1, toLight = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1;
    };
    // Instances waiting to be drawn with one mesh and one variant, with their distance for sorting.
    struct Keyed {
        float distance2;
        const ShapeInstance* instance;
    };
    void Build(Mesh& m, const MeshData& data);
    void Upload(Mesh& m, const ShapeInstance* data, size_t count);
    void DrawSorted(Mesh& m, int variant, std::vector<Keyed>& list);
    void DrawMesh(Mesh& m, int variant, size_t first, size_t count);
    void FlushIfFull();
    void Use(int variant);

    Program programs_[kVariantCount];
    int current_ = -1;
    Mesh meshes_[kShapeKindCount];
    Mesh coarse_[kShapeKindCount];  // fewer triangles, for shapes small on the screen
    // Opaque instances by kind: near (fine mesh), far (coarse mesh), dissolving near and far.
    std::vector<Keyed> near_[kShapeKindCount], far_[kShapeKindCount], meltNear_[kShapeKindCount],
        meltFar_[kShapeKindCount];
    std::vector<ShapeInstance> scratch_;
    int drawCalls_ = 0;
    CullCount cull_;
    size_t binned_ = 0;  // triangles drawn since the last flush
};

}  // namespace eng::gl
