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
// Triangles set up between flushes: llvmpipe rasterises a flushed part on its threads while the
// next part is set up on this one.
constexpr size_t kFlushTriangles = 12000;

// The shader sources are put together from these texts with a variant's defines in front.
// FLAT_LIT, for shapes whose faces are flat (boxes, planes): the light is worked out per vertex and
// passed flat, which is exact as a face's vertices share their normal; else it is per pixel.
// VERTEX_FOG, for shapes small on the screen: fog per vertex, as the distance barely changes across
// them; else per pixel. GRID draws the ground's lines, DISSOLVE cuts the noise holes. What is the
// same over a whole shape is passed flat: llvmpipe need not interpolate it.
const char* kVertex = R"(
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
#ifdef FLAT_LIT
flat out vec4 vLit;  // lit colour (with the added light unless GRID), alpha
#ifdef GRID
flat out vec3 vAdded;
#endif
#else
flat out vec4 vColor;
flat out vec4 vExtra;  // added light (blink), unlit share (glow)
#endif
#ifdef VERTEX_FOG
#ifdef FLAT_LIT
out float vFog;  // share of the colour kept by the fog
#else
out vec4 vNormalFog;  // normal, share of the colour kept by the fog
#endif
#else
out vec3 vWorld;
#ifndef FLAT_LIT
out vec3 vNormal;
#endif
#endif
#ifdef DISSOLVE
out vec3 vLocal;
flat out vec2 vDissolve;  // amount, noise scale
#endif
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec3 p = aPos + vec3(0.0, aCap * iParams.w, 0.0);
    vec4 w = M * vec4(p, 1.0);
    vec3 c0 = M[0].xyz, c1 = M[1].xyz, c2 = M[2].xyz;
    // Normals through the inverse scale, without a matrix inverse per vertex.
    vec3 n = mat3(M) * (aNormal / vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2)));
    vec3 added = iBlink.rgb * iBlink.a;
#ifdef FLAT_LIT
    vec3 lit = Shade(iColor.rgb, normalize(n), iParams.z, vec3(0.0));
#ifdef GRID
    vLit = vec4(lit, iColor.a);
    vAdded = added;
#else
    vLit = vec4(lit + added, iColor.a);
#endif
#else
    vColor = iColor;
    vExtra = vec4(added, iParams.z);
#endif
#ifdef VERTEX_FOG
#ifdef FLAT_LIT
    vFog = FogKept(w.xyz);
#else
    vNormalFog = vec4(n, FogKept(w.xyz));
#endif
#else
    vWorld = w.xyz;
#ifndef FLAT_LIT
    vNormal = n;
#endif
#endif
#ifdef DISSOLVE
    vLocal = p;
    vDissolve = iParams.xy;
#endif
    gl_Position = uViewProj * w;
}
)";

// Lighting and fog, shared by both stages.
const char* kCommon = R"(
uniform vec3 uCamPos;
uniform vec3 uToLight;  // unit length, towards the sun
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;  // share kept = clamp(x - distance * y); (1, 0) with no fog
vec3 Shade(vec3 base, vec3 N, float glow, vec3 added) {
    float diff = max(dot(N, uToLight), 0.0);
    // Ambient from a sky above: full facing up, 0.6 facing down.
    vec3 lit = base * (uAmbient * (0.8 + 0.2 * N.y) + uLightColor * diff);
    return mix(lit, base, glow) + added;
}
float FogKept(vec3 world) {
    return clamp(uFog.x - length(world - uCamPos) * uFog.y, 0.0, 1.0);
}
)";

const char* kFragment = R"(
#ifdef FLAT_LIT
flat in vec4 vLit;
#ifdef GRID
flat in vec3 vAdded;
#endif
#else
flat in vec4 vColor;
flat in vec4 vExtra;
#endif
#ifdef VERTEX_FOG
#ifdef FLAT_LIT
in float vFog;
#else
in vec4 vNormalFog;
#endif
#else
in vec3 vWorld;
#ifndef FLAT_LIT
in vec3 vNormal;
#endif
#endif
#ifdef DISSOLVE
in vec3 vLocal;
flat in vec2 vDissolve;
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
#endif
out vec4 frag;
void main() {
    vec3 edge = vec3(0.0);
#ifdef DISSOLVE
    float n = noise(vLocal * vDissolve.y * 0.08);
    if (n < vDissolve.x) discard;
    if (n < vDissolve.x + 0.06) edge = vec3(1.0, 0.45, 0.1);  // the burning rim of a dissolve
#endif
#ifdef VERTEX_FOG
#ifdef FLAT_LIT
    float kept = vFog;
#else
    float kept = vNormalFog.w;
#endif
#else
    float kept = FogKept(vWorld);
#endif
#ifdef FLAT_LIT
#ifdef GRID
    // The light is linear in the base colour, so the line's darkening can scale the lit colour.
    vec2 g = abs(fract(vWorld.xz) - 0.5);
    vec3 lit = vLit.rgb * (1.0 - 0.12 * step(0.47, max(g.x, g.y))) + vAdded + edge;
#else
    vec3 lit = vLit.rgb + edge;
#endif
    frag = vec4(mix(uFogColor, lit, kept), vLit.a);
#else
#ifdef VERTEX_FOG
    vec3 N = normalize(vNormalFog.xyz);
#else
    vec3 N = normalize(vNormal);
#endif
    if (!gl_FrontFacing) N = -N;
    frag = vec4(mix(uFogColor, Shade(vColor.rgb, N, vExtra.a, vExtra.rgb + edge), kept), vColor.a);
#endif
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
    // A vertex equal to one already there (a sphere's seam and poles, a cylinder's shared edges)
    // is reused: the vertex stage then shades it once per instance instead of several times.
    uint32_t Add(float x, float y, float z, float nx, float ny, float nz, float cap = 0) {
        const Vertex n{x, y, z, nx, ny, nz, cap};
        auto near = [](float a, float b) { return std::fabs(a - b) < 1e-5f; };
        for (size_t k = 0; k < v.size(); ++k) {
            const Vertex& o = v[k];
            if (near(o.px, n.px) && near(o.py, n.py) && near(o.pz, n.pz) && near(o.nx, n.nx) && near(o.ny, n.ny) &&
                near(o.nz, n.nz) && o.cap == n.cap)
                return uint32_t(k);
        }
        v.push_back(n);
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
    }
    // Each cap a fan from its first rim point: two triangles fewer than a fan from the centre.
    for (float y : {0.5f, -0.5f}) {
        auto rim = [&](int k) {
            float t = 2 * kPi * float(k) / float(segs);
            return m.Add(std::cos(t) * 0.5f, y, std::sin(t) * 0.5f, 0, y * 2, 0);
        };
        uint32_t first = rim(0);
        for (int k = 1; k + 1 < segs; ++k) m.Tri(first, rim(k), rim(k + 1));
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

unsigned Compile(GLenum kind, const std::string& src, std::string& error) {
    unsigned s = glCreateShader(kind);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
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

unsigned Link(const std::string& defines, std::string& error) {
    const std::string head = "#version 330 core\n" + defines + kCommon;
    unsigned vs = Compile(GL_VERTEX_SHADER, head + kVertex, error);
    if (!vs) return 0;
    unsigned fs = Compile(GL_FRAGMENT_SHADER, head + kFragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof(log), nullptr, log);
        error = log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The six planes of the view volume (x, y, z, w with inside where dot(p, xyz) + w >= 0), taken from
// the view-projection matrix's rows.
struct Frustum {
    float plane[6][4];
    explicit Frustum(const Mat4& vp) {
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = plane[i * 2 + sign];
                float s = sign ? -1.0f : 1.0f;
                for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + s * vp.at(i, c);
                float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (int c = 0; c < 4; ++c) p[c] /= len;
            }
    }
    // Whether any of a shape's bounding sphere is inside.
    bool Sees(const ShapeInstance& inst) const {
        const Mat4& m = inst.model;
        // Half the unit shape's extent along each model axis (a capsule's straight part included);
        // the sphere through the corners of that box holds every kind of shape.
        float ax = m.at(0, 0) * m.at(0, 0) + m.at(1, 0) * m.at(1, 0) + m.at(2, 0) * m.at(2, 0);
        float ay = m.at(0, 1) * m.at(0, 1) + m.at(1, 1) * m.at(1, 1) + m.at(2, 1) * m.at(2, 1);
        float az = m.at(0, 2) * m.at(0, 2) + m.at(1, 2) * m.at(1, 2) + m.at(2, 2) * m.at(2, 2);
        float hy = 0.5f + inst.capsuleStretch;
        float r = std::sqrt(0.25f * ax + hy * hy * ay + 0.25f * az);
        float x = m.at(0, 3), y = m.at(1, 3), z = m.at(2, 3);
        for (const auto& p : plane)
            if (p[0] * x + p[1] * y + p[2] * z + p[3] < -r) return false;
        return true;
    }
};

float Distance2(const Mat4& m, Vec3 c) {
    float dx = m.at(0, 3) - c.x, dy = m.at(1, 3) - c.y, dz = m.at(2, 3) - c.z;
    return dx * dx + dy * dy + dz * dz;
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
    for (Program& p : programs_)
        if (p.id) glDeleteProgram(p.id);
}

bool GlRenderer::Init(std::string& error) {
    for (int v = 0; v < kVariantCount; ++v) {
        if ((v & kGrid) && (!(v & kFlatLit) || (v & kVertexFog))) continue;  // the ground: flat, fogged per pixel
        std::string defines;
        if (v & kVertexFog) defines += "#define VERTEX_FOG 1\n";
        if (v & kGrid) defines += "#define GRID 1\n";
        if (v & kDissolve) defines += "#define DISSOLVE 1\n";
        if (v & kFlatLit) defines += "#define FLAT_LIT 1\n";
        Program& p = programs_[v];
        p.id = Link(defines, error);
        if (!p.id) return false;
        p.viewProj = glGetUniformLocation(p.id, "uViewProj");
        p.camPos = glGetUniformLocation(p.id, "uCamPos");
        p.toLight = glGetUniformLocation(p.id, "uToLight");
        p.lightColor = glGetUniformLocation(p.id, "uLightColor");
        p.ambient = glGetUniformLocation(p.id, "uAmbient");
        p.fogColor = glGetUniformLocation(p.id, "uFogColor");
        p.fog = glGetUniformLocation(p.id, "uFog");
    }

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

void GlRenderer::Upload(Mesh& m, const ShapeInstance* data, size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    if (count > m.capacity) m.capacity = count + count / 2 + 16;
    // Fresh storage each time (orphaning), so the driver need not wait for an earlier draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.capacity * sizeof(ShapeInstance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(ShapeInstance)), data);
    if (m.first != 0) {
        glBindVertexArray(m.vao);
        const GLsizei stride = sizeof(ShapeInstance);
        for (int a = 0; a < 7; ++a)
            glVertexAttribPointer(GLuint(3 + a), 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(size_t(a) * 16));
        m.first = 0;
    }
}

int GlRenderer::VariantFor(ShapeKind kind, bool small, bool dissolving) {
    int v = dissolving ? kDissolve : 0;
    if (kind == ShapeKind::Plane) return v | kFlatLit | kGrid;
    if (kind == ShapeKind::Box) v |= kFlatLit;
    return small ? v | kVertexFog : v;
}

void GlRenderer::Use(int v) {
    if (current_ == v) return;
    glUseProgram(programs_[v].id);
    current_ = v;
}

void GlRenderer::DrawMesh(Mesh& m, int v, size_t first, size_t count) {
    Use(v);
    glBindVertexArray(m.vao);
    if (first != m.first) {
        // No base instance in GL 3.3: point the instance attributes at the first one instead.
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        const GLsizei stride = sizeof(ShapeInstance);
        for (int a = 0; a < 7; ++a)
            glVertexAttribPointer(GLuint(3 + a), 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(first * sizeof(ShapeInstance) + size_t(a) * 16));
        m.first = first;
    }
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++drawCalls_;
    binned_ += size_t(m.indexCount / 3) * count;
}

void GlRenderer::FlushIfFull() {
    if (binned_ < kFlushTriangles) return;
    glFlush();
    binned_ = 0;
}

void GlRenderer::DrawSorted(Mesh& m, int v, std::vector<Keyed>& list) {
    if (list.empty()) return;
    // Near to far, so hidden pixels are rejected by depth before they are shaded.
    std::sort(list.begin(), list.end(), [](const Keyed& a, const Keyed& b) { return a.distance2 < b.distance2; });
    scratch_.clear();
    for (const Keyed& k : list) scratch_.push_back(*k.instance);
    Upload(m, scratch_.data(), scratch_.size());
    // In parts that fill the flush budget, so the rasteriser starts on one while the next is set up.
    const size_t perShape = size_t(std::max(1, m.indexCount / 3));
    for (size_t done = 0; done < scratch_.size();) {
        size_t room = binned_ < kFlushTriangles ? (kFlushTriangles - binned_ + perShape - 1) / perShape : 1;
        size_t count = std::min(scratch_.size() - done, room);
        DrawMesh(m, v, done, count);
        done += count;
        FlushIfFull();
    }
}

void GlRenderer::Draw(const FrameDescription& f, int width, int height) {
    drawCalls_ = 0;
    cull_ = {f.InstanceCount(), 0};
    glViewport(0, 0, width, height);
    Color bg = f.clearColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Rasterised on llvmpipe's threads while the shapes are set up.
    glFlush();
    if (!f.hasCamera) return;

    Mat4 vp = f.projection * f.view;
    Vec3 l = f.lightDirection;
    float len = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    Vec3 toLight = len > 0 ? Vec3{-l.x / len, -l.y / len, -l.z / len} : Vec3{0, 1, 0};
    // Fog as a straight line of distance, so the shaders need no branch; no fog keeps it all.
    float fogA = 1, fogB = 0;
    if (f.fog.enabled) {
        fogB = 1 / std::max(f.fog.endDistance - f.fog.startDistance, 0.001f);
        fogA = f.fog.endDistance * fogB;
    }
    for (int v = 0; v < kVariantCount; ++v) {
        const Program& p = programs_[v];
        if (!p.id) continue;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, vp.m);
        glUniform3f(p.camPos, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
        glUniform3f(p.toLight, toLight.x, toLight.y, toLight.z);
        glUniform3f(p.lightColor, f.lightColor.r, f.lightColor.g, f.lightColor.b);
        glUniform3f(p.ambient, f.ambient.r, f.ambient.g, f.ambient.b);
        glUniform3f(p.fogColor, f.fog.color.r, f.fog.color.g, f.fog.color.b);
        glUniform2f(p.fog, fogA, fogB);
    }
    current_ = -1;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // Sort the opaque shapes: the ones covering few pixels take the coarse mesh and are fogged per
    // vertex (at that size the facets do not show, nor the fog's interpolation); dissolving shapes
    // go apart to the variant that cuts holes; what the camera cannot see is left out.
    float pixelsPerUnit = f.projection.at(1, 1) * float(height) * 0.5f;
    const Vec3 cam = f.cameraPosition;
    const Frustum view(vp);
    for (int k = 0; k < kShapeKindCount; ++k) {
        near_[k].clear();
        far_[k].clear();
        meltNear_[k].clear();
        meltFar_[k].clear();
        for (const ShapeInstance& inst : f.opaque[size_t(k)]) {
            if (!view.Sees(inst)) continue;
            ++cull_.drawn;
            const Mat4& m = inst.model;
            float d2 = Distance2(m, cam);
            bool small = false;
            if (ShapeKind(k) != ShapeKind::Plane) {
                float sx = m.at(0, 0) * m.at(0, 0) + m.at(1, 0) * m.at(1, 0) + m.at(2, 0) * m.at(2, 0);
                float sy = m.at(0, 1) * m.at(0, 1) + m.at(1, 1) * m.at(1, 1) + m.at(2, 1) * m.at(2, 1);
                float sz = m.at(0, 2) * m.at(0, 2) + m.at(1, 2) * m.at(1, 2) + m.at(2, 2) * m.at(2, 2);
                float size = std::sqrt(std::max({sx, sy, sz})) * (1 + 2 * inst.capsuleStretch);
                small = size * pixelsPerUnit <= kCoarseBelowPixels * (std::sqrt(d2) + 1e-3f);
            }
            auto& list = inst.dissolve > 0 ? (small ? meltFar_[k] : meltNear_[k]) : (small ? far_[k] : near_[k]);
            list.push_back({d2, &inst});
        }
    }
    // The large shapes first, as they hide the most. Then the ground: drawn last it would shade
    // only what shows, but its pixels, the most costly, would then all be rasterised after the
    // last flush; drawn here they are shaded while the small shapes are still being set up.
    binned_ = 0;
    const int plane = int(ShapeKind::Plane);
    for (int k = 0; k < kShapeKindCount; ++k)
        if (k != plane) DrawSorted(meshes_[k], VariantFor(ShapeKind(k), false, false), near_[k]);
    DrawSorted(meshes_[plane], VariantFor(ShapeKind::Plane, false, false), near_[plane]);
    for (int k = 0; k < kShapeKindCount; ++k) DrawSorted(coarse_[k], VariantFor(ShapeKind(k), true, false), far_[k]);
    for (int k = 0; k < kShapeKindCount; ++k) {
        DrawSorted(meshes_[k], VariantFor(ShapeKind(k), false, true), meltNear_[k]);
        DrawSorted(coarse_[k], VariantFor(ShapeKind(k), true, true), meltFar_[k]);
    }

    if (!f.translucent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Runs of the same shape and variant draw together; the order between runs stays far to near.
        auto variantOf = [](const FrameDescription::Translucent& t) {
            return VariantFor(t.kind, false, t.instance.dissolve > 0);
        };
        size_t i = 0;
        while (i < f.translucent.size()) {
            ShapeKind kind = f.translucent[i].kind;
            int v = variantOf(f.translucent[i]);
            scratch_.clear();
            for (; i < f.translucent.size() && f.translucent[i].kind == kind && variantOf(f.translucent[i]) == v; ++i)
                if (view.Sees(f.translucent[i].instance)) scratch_.push_back(f.translucent[i].instance);
            cull_.drawn += scratch_.size();
            if (scratch_.empty()) continue;
            Upload(meshes_[int(kind)], scratch_.data(), scratch_.size());
            DrawMesh(meshes_[int(kind)], v, 0, scratch_.size());
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    current_ = -1;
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
