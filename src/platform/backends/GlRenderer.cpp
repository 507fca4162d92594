#include "platform/backends/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng::gl {
namespace {

static_assert(sizeof(ShapeInstance) == 28 * sizeof(float), "instances are uploaded as they are");
// Round shapes spanning fewer pixels than this use the coarse meshes: llvmpipe's cost is mostly
// per triangle, and at that size the facets do not show.
constexpr float kCoarseBelowPixels = 80;

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCap;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iBlink;
layout(location = 9) in vec4 iParams;  // dissolve, noise scale, glow, capsule stretch
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vBlink;
out vec3 vParams;
out vec3 vLocal;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec3 p = aPos + vec3(0.0, aCap * iParams.w, 0.0);
    vec4 w = M * vec4(p, 1.0);
    vec3 c0 = M[0].xyz, c1 = M[1].xyz, c2 = M[2].xyz;
    // Normals through the inverse scale, without a matrix inverse per vertex.
    vNormal = mat3(M) * (aNormal / vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2)));
    vWorld = w.xyz;
    vColor = iColor;
    vBlink = iBlink;
    vParams = iParams.xyz;
    vLocal = p;
    gl_Position = uViewProj * w;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vBlink;
in vec3 vParams;
in vec3 vLocal;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uGrid;
out vec4 frag;
float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise(vec3 x) {
    vec3 i = floor(x), f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}
void main() {
    vec3 base = vColor.rgb;
    vec3 edge = vec3(0.0);
    if (vParams.x > 0.0) {
        float n = noise(vLocal * vParams.y * 0.08);
        if (n < vParams.x) discard;
        if (n < vParams.x + 0.06) edge = vec3(1.0, 0.45, 0.1);  // the burning rim of a dissolve
    }
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    float diff = max(dot(N, -normalize(uLightDir)), 0.0);
    float sky = 0.5 + 0.5 * N.y;
    if (uGrid == 1) {
        vec2 g = abs(fract(vWorld.xz) - 0.5);
        float line = step(0.47, max(g.x, g.y));
        base *= 1.0 - 0.12 * line;
    }
    vec3 lit = base * (uAmbient * (0.6 + 0.4 * sky) + uLightColor * diff);
    lit = mix(lit, base, vParams.z);
    lit += vBlink.rgb * vBlink.a + edge;
    if (uFog == 1) {
        float d = length(vWorld - uCamPos);
        float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        lit = mix(uFogColor, lit, f);
    }
    frag = vec4(lit, vColor.a);
}
)";

struct Vertex {
    float px, py, pz, nx, ny, nz, cap;
};

}  // namespace

// Declared in the header so the renderer can take it; the mesh builders below fill it.
struct MeshData {
    std::vector<Vertex> v;
    std::vector<uint32_t> i;
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        // Counter-clockwise on screen seen from outside: in this left-handed world that is the
        // order whose cross product points into the shape.
        // A capsule's halves are judged pulled apart, as the shader will draw them.
        const Vertex &A = v[a], &B = v[b], &C = v[c];
        float ay = A.py + A.cap * 0.5f, by = B.py + B.cap * 0.5f, cy_ = C.py + C.cap * 0.5f;
        float ux = B.px - A.px, uy = by - ay, uz = B.pz - A.pz;
        float wx = C.px - A.px, wy = cy_ - ay, wz = C.pz - A.pz;
        float cx = uy * wz - uz * wy, cy = uz * wx - ux * wz, cz = ux * wy - uy * wx;
        float nx = A.nx + B.nx + C.nx, ny = A.ny + B.ny + C.ny, nz = A.nz + B.nz + C.nz;
        if (cx * nx + cy * ny + cz * nz > 0) std::swap(b, c);
        i.insert(i.end(), {a, b, c});
    }
    uint32_t Add(float x, float y, float z, float nx, float ny, float nz, float cap = 0) {
        v.push_back({x, y, z, nx, ny, nz, cap});
        return uint32_t(v.size() - 1);
    }
};

namespace {

MeshData Box() {
    MeshData m;
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& f : n) {
        // Two axes across the face.
        float u[3] = {0, 0, 0}, w[3] = {0, 0, 0};
        if (f[0] != 0)
            u[1] = 1, w[2] = 1;
        else if (f[1] != 0)
            u[0] = 1, w[2] = 1;
        else
            u[0] = 1, w[1] = 1;
        uint32_t base = uint32_t(m.v.size());
        const float st[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (auto& c : st)
            m.Add(f[0] * 0.5f + u[0] * c[0] + w[0] * c[1], f[1] * 0.5f + u[1] * c[0] + w[1] * c[1],
                  f[2] * 0.5f + u[2] * c[0] + w[2] * c[1], f[0], f[1], f[2]);
        m.Tri(base, base + 1, base + 2);
        m.Tri(base, base + 2, base + 3);
    }
    return m;
}

// A sphere of radius 0.5; with `capsule` its two halves are tagged to be pulled apart.
MeshData Sphere(bool capsule, int rings = 8, int segs = 12) {
    MeshData m;
    std::vector<std::vector<uint32_t>> rows;
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * float(r) / float(rings);
        float y = std::cos(phi), s = std::sin(phi);
        int copies = (capsule && r == rings / 2) ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            float cap = capsule ? (r < rings / 2 || (r == rings / 2 && c == 0) ? 1.0f : -1.0f) : 0.0f;
            std::vector<uint32_t> row;
            for (int k = 0; k <= segs; ++k) {
                float th = 2 * kPi * float(k) / float(segs);
                float x = s * std::cos(th), z = s * std::sin(th);
                row.push_back(m.Add(x * 0.5f, y * 0.5f, z * 0.5f, x, y, z, cap));
            }
            rows.push_back(row);
        }
    }
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (int k = 0; k < segs; ++k) {
            uint32_t a = rows[r][size_t(k)], b = rows[r][size_t(k + 1)], c = rows[r + 1][size_t(k + 1)],
                     d = rows[r + 1][size_t(k)];
            if (r != 0) m.Tri(a, b, c);
            if (r + 2 != rows.size()) m.Tri(a, c, d);
        }
    return m;
}

MeshData Cylinder(int segs = 12) {
    MeshData m;
    for (int k = 0; k < segs; ++k) {
        float t0 = 2 * kPi * float(k) / float(segs), t1 = 2 * kPi * float(k + 1) / float(segs);
        float x0 = std::cos(t0), z0 = std::sin(t0), x1 = std::cos(t1), z1 = std::sin(t1);
        uint32_t a = m.Add(x0 * 0.5f, -0.5f, z0 * 0.5f, x0, 0, z0), b = m.Add(x1 * 0.5f, -0.5f, z1 * 0.5f, x1, 0, z1);
        uint32_t c = m.Add(x1 * 0.5f, 0.5f, z1 * 0.5f, x1, 0, z1), d = m.Add(x0 * 0.5f, 0.5f, z0 * 0.5f, x0, 0, z0);
        m.Tri(a, b, c);
        m.Tri(a, c, d);
        for (float y : {0.5f, -0.5f}) {
            uint32_t o = m.Add(0, y, 0, 0, y * 2, 0);
            uint32_t p = m.Add(x0 * 0.5f, y, z0 * 0.5f, 0, y * 2, 0), q = m.Add(x1 * 0.5f, y, z1 * 0.5f, 0, y * 2, 0);
            m.Tri(o, p, q);
        }
    }
    return m;
}

MeshData Plane() {
    MeshData m;
    uint32_t a = m.Add(-0.5f, 0, -0.5f, 0, 1, 0), b = m.Add(0.5f, 0, -0.5f, 0, 1, 0);
    uint32_t c = m.Add(0.5f, 0, 0.5f, 0, 1, 0), d = m.Add(-0.5f, 0, 0.5f, 0, 1, 0);
    m.Tri(a, b, c);
    m.Tri(a, c, d);
    return m;
}

unsigned Compile(GLenum kind, const char* src, std::string& error) {
    unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlRenderer::~GlRenderer() {
    for (Mesh* set : {meshes_, coarse_})
        for (int k = 0; k < kShapeKindCount; ++k) {
            Mesh& m = set[k];
            if (m.vao) glDeleteVertexArrays(1, &m.vao);
            unsigned bufs[3] = {m.vbo, m.ibo, m.instances};
            glDeleteBuffers(3, bufs);
        }
    if (program_) glDeleteProgram(program_);
}

bool GlRenderer::Init(std::string& error) {
    unsigned vs = Compile(GL_VERTEX_SHADER, kVertex, error);
    if (!vs) return false;
    unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragment, error);
    if (!fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program_, sizeof(log), nullptr, log);
        error = log;
        return false;
    }
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uLightDir_ = glGetUniformLocation(program_, "uLightDir");
    uLightColor_ = glGetUniformLocation(program_, "uLightColor");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uCamPos_ = glGetUniformLocation(program_, "uCamPos");
    uFog_ = glGetUniformLocation(program_, "uFog");
    uFogColor_ = glGetUniformLocation(program_, "uFogColor");
    uFogRange_ = glGetUniformLocation(program_, "uFogRange");
    uGrid_ = glGetUniformLocation(program_, "uGrid");

    MeshData fine[kShapeKindCount] = {Box(), Cylinder(), Sphere(true), Sphere(false), Plane()};
    MeshData coarse[kShapeKindCount] = {Box(), Cylinder(10), Sphere(true, 4, 6), Sphere(false, 4, 6), Plane()};
    for (int k = 0; k < kShapeKindCount; ++k) {
        Build(meshes_[k], fine[k]);
        Build(coarse_[k], coarse[k]);
    }
    glBindVertexArray(0);
    return true;
}

void GlRenderer::Build(Mesh& m, const MeshData& data) {
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.v.size() * sizeof(Vertex)), data.v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, cap)));
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.i.size() * sizeof(uint32_t)), data.i.data(), GL_STATIC_DRAW);
    m.indexCount = int(data.i.size());
    glGenBuffers(1, &m.instances);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const GLsizei stride = sizeof(ShapeInstance);
    for (int a = 0; a < 7; ++a) {
        glEnableVertexAttribArray(GLuint(3 + a));
        glVertexAttribPointer(GLuint(3 + a), 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(a) * 16));
        glVertexAttribDivisor(GLuint(3 + a), 1);
    }
}

void GlRenderer::Upload(Mesh& m, const void* data, size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    size_t bytes = count * sizeof(ShapeInstance);
    if (count > m.capacity) {
        m.capacity = count + count / 2 + 16;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.capacity * sizeof(ShapeInstance)), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draw.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.capacity * sizeof(ShapeInstance)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

void GlRenderer::DrawMesh(Mesh& m, size_t count, bool grid) {
    glUniform1i(uGrid_, grid ? 1 : 0);
    glBindVertexArray(m.vao);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++drawCalls_;
}

void GlRenderer::Draw(const FrameDescription& f, int width, int height) {
    drawCalls_ = 0;
    glViewport(0, 0, width, height);
    Color bg = f.clearColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!f.hasCamera) return;

    glUseProgram(program_);
    Mat4 vp = f.projection * f.view;
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, vp.m);
    glUniform3f(uLightDir_, f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
    glUniform3f(uLightColor_, f.lightColor.r, f.lightColor.g, f.lightColor.b);
    glUniform3f(uAmbient_, f.ambient.r, f.ambient.g, f.ambient.b);
    glUniform3f(uCamPos_, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
    glUniform1i(uFog_, f.fog.enabled ? 1 : 0);
    glUniform3f(uFogColor_, f.fog.color.r, f.fog.color.g, f.fog.color.b);
    glUniform2f(uFogRange_, f.fog.startDistance, f.fog.endDistance);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Shapes that cover few pixels take the coarse mesh; each set is drawn near to far, so hidden
    // pixels are rejected by depth before they are shaded.
    float pixelsPerUnit = f.projection.at(1, 1) * float(height) * 0.5f;
    for (int k = 0; k < kShapeKindCount; ++k) {
        const auto& list = f.opaque[size_t(k)];
        if (list.empty()) continue;
        near_.clear();
        far_.clear();
        if (ShapeKind(k) == ShapeKind::Box || ShapeKind(k) == ShapeKind::Plane) {
            near_.assign(list.begin(), list.end());  // one mesh: boxes and planes are already cheap
        } else {
            for (const ShapeInstance& inst : list) {
                const Mat4& m = inst.model;
                float dx = m.at(0, 3) - f.cameraPosition.x, dy = m.at(1, 3) - f.cameraPosition.y,
                      dz = m.at(2, 3) - f.cameraPosition.z;
                float dist = std::sqrt(dx * dx + dy * dy + dz * dz) + 1e-3f;
                float sx = m.at(0, 0) * m.at(0, 0) + m.at(1, 0) * m.at(1, 0) + m.at(2, 0) * m.at(2, 0);
                float sy = m.at(0, 1) * m.at(0, 1) + m.at(1, 1) * m.at(1, 1) + m.at(2, 1) * m.at(2, 1);
                float sz = m.at(0, 2) * m.at(0, 2) + m.at(1, 2) * m.at(1, 2) + m.at(2, 2) * m.at(2, 2);
                float size = std::sqrt(std::max({sx, sy, sz})) * (1 + 2 * inst.capsuleStretch);
                (size * pixelsPerUnit / dist > kCoarseBelowPixels ? near_ : far_).push_back(inst);
            }
        }
        auto nearer = [&](const ShapeInstance& a, const ShapeInstance& b) {
            auto d2 = [&](const Mat4& m) {
                float dx = m.at(0, 3) - f.cameraPosition.x, dy = m.at(1, 3) - f.cameraPosition.y,
                      dz = m.at(2, 3) - f.cameraPosition.z;
                return dx * dx + dy * dy + dz * dz;
            };
            return d2(a.model) < d2(b.model);
        };
        std::sort(near_.begin(), near_.end(), nearer);
        std::sort(far_.begin(), far_.end(), nearer);
        if (!near_.empty()) {
            Upload(meshes_[k], near_.data(), near_.size());
            DrawMesh(meshes_[k], near_.size(), ShapeKind(k) == ShapeKind::Plane);
        }
        if (!far_.empty()) {
            Upload(coarse_[k], far_.data(), far_.size());
            DrawMesh(coarse_[k], far_.size(), false);
        }
    }

    if (!f.translucent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Runs of the same shape draw together; the order between runs stays far to near.
        size_t i = 0;
        while (i < f.translucent.size()) {
            ShapeKind kind = f.translucent[i].kind;
            scratch_.clear();
            while (i < f.translucent.size() && f.translucent[i].kind == kind)
                scratch_.push_back(f.translucent[i++].instance);
            Upload(meshes_[int(kind)], scratch_.data(), scratch_.size());
            DrawMesh(meshes_[int(kind)], scratch_.size(), kind == ShapeKind::Plane);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void GlRenderer::Finish() const { glFinish(); }

std::string GlRenderer::Description() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + ", " + str(GL_RENDERER);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads bottom row first; images are written top row first.
    std::vector<uint8_t> flipped(px.size());
    size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(px.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row), row,
                    flipped.begin() + std::ptrdiff_t(size_t(y) * row));
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

}  // namespace eng::gl
