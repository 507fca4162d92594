/*
 * Draws a text either as its own glyphs or as one quad over a picture of them kept in the font
 * atlas. Emit hashes the glyphs relative to a whole-pixel origin and looks the hash up; a text met
 * again soon enough goes to Render, which draws it into a private framebuffer, reads it back and
 * uploads it into the atlas. Place hands out space in shelves, and when it runs out NewFrame
 * empties the region at the start of the next frame. NewFrame has to run before the frame's first
 * Emit, and rendering needs a current GL context.
 */
#include "platform/backends/TextCache.h"

#include <imgui.h>

// Has to come before the include, which declares the GL functions only when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace eng::imgui {
namespace {

// The kept region: room for a few dozen lines of interface text, and still inside a 1024-wide atlas.
constexpr int kRegionW = 1000, kRegionH = 400;

// The glyphs as ImGui's own shader draws them, into the cache's target.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScale;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    // Rows down from the top, as on the screen, so edges through pixel centres fall the same way.
    gl_Position = vec4(aPos.x * uScale.x - 1.0, 1.0 - aPos.y * uScale.y, 0.0, 1.0);
}
)";
const char* kFragment = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 frag;
void main() { frag = vColor * texture(uTexture, vUv); }
)";

// Returns 0 on a compile error, with the shader already deleted, so the caller has only non-zero
// names to release.
unsigned Compile(GLenum kind, const char* src) {
    unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct Hash {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    void Add(const void* data, size_t n) {
        auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        // Hashes the raw bytes, so T must have no padding: stray bytes there would give equal
        // values different keys.
        Add(&v, sizeof(v));
    }
};

// Appends `g`'s vertices and indices to `out` as they are.
void Append(ImDrawList& out, const ImDrawList& g) {
    const int nv = g.VtxBuffer.Size, ni = g.IdxBuffer.Size;
    out.PrimReserve(ni, nv);
    // Read after PrimReserve, which may start a new vertex offset and set the current index back
    // to 0. Indices in `g` count from its own first vertex, so with a base of 100 its index 3
    // becomes 103.
    const unsigned base = out._VtxCurrentIdx;
    std::memcpy(out._VtxWritePtr, g.VtxBuffer.Data, size_t(nv) * sizeof(ImDrawVert));
    for (int i = 0; i < ni; ++i) out._IdxWritePtr[i] = ImDrawIdx(base + g.IdxBuffer[i]);
    out._VtxWritePtr += nv;
    out._IdxWritePtr += ni;
    out._VtxCurrentIdx += unsigned(nv);
}

}  // namespace

// Objects that InitGl never made are still 0, and glDeleteBuffers ignores zeros. The context that
// made the others has to be current.
TextCache::~TextCache() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (target_) glDeleteTextures(1, &target_);
    unsigned bufs[2] = {vbo_, ibo_};
    glDeleteBuffers(2, bufs);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

int TextCache::Reserve(ImFontAtlas& atlas) { return atlas.AddCustomRectRegular(kRegionW, kRegionH); }

TextCache::TextCache(int rect) : rect_(rect), regionW_(kRegionW), regionH_(kRegionH) {}

void TextCache::NewFrame() {
    ++frame_;
    hits_ = renders_ = 0;
    if (resetPending_) {
        // The region is full: start it again (no quad of this frame points into it yet).
        for (auto& [key, e] : entries_) e.ready = false;
        // The entries keep their lastFrame, so a text drawn in the previous frame still counts as
        // steady and is rendered again at its next Emit.
        shelfX_ = shelfY_ = shelfH_ = 0;
        resetPending_ = false;
    }
    // At frame 512 an entry last seen at 391 goes and one from 392 stays. Above 4096 entries they
    // are erased whatever their age until 4096 are left; a live text lost this way is drawn as
    // glyphs until it is steady again. Erasing gives no space back to the region, only a reset
    // does.
    if (frame_ % 256 == 0 || entries_.size() > 4096)
        for (auto it = entries_.begin(); it != entries_.end();)
            it = it->second.lastFrame + 120 < frame_ || entries_.size() > 4096 ? entries_.erase(it) : std::next(it);
}

void TextCache::Emit(ImDrawList& out, const ImDrawList& g) {
    if (g.VtxBuffer.Size == 0 || g.IdxBuffer.Size == 0) return;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const bool push = out._CmdHeader.TextureId != atlas->TexID;
    if (push) out.PushTextureID(atlas->TexID);

    // The text's box, a pixel wider on each side, from a whole pixel: the same glyphs at the same
    // fractions of a pixel give the same picture anywhere.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const ImDrawVert& v : g.VtxBuffer) {
        minX = std::min(minX, v.pos.x), minY = std::min(minY, v.pos.y);
        maxX = std::max(maxX, v.pos.x), maxY = std::max(maxY, v.pos.y);
    }
    const float ox = std::floor(minX) - 1, oy = std::floor(minY) - 1;
    // For x from 10.3 to 20.6, ox is 9 and w is 13, so the box runs from 9 to 22.
    const int w = int(std::ceil(maxX) - ox) + 1, h = int(std::ceil(maxY) - oy) + 1;
    Hash key;
    key.Add(w), key.Add(h);
    for (const ImDrawVert& v : g.VtxBuffer) {
        // Positions relative to the box let a text moved by whole pixels keep its key, while a
        // move by half a pixel makes a new one.
        float px = v.pos.x - ox, py = v.pos.y - oy;
        key.Add(px), key.Add(py), key.Add(v.uv), key.Add(v.col);
    }
    key.Add(g.IdxBuffer.Data, size_t(g.IdxBuffer.Size) * sizeof(ImDrawIdx));

    auto [it, fresh] = entries_.try_emplace(key.h);
    Entry& e = it->second;
    // True when the text was last drawn in the previous frame or earlier in this one: at frame 10
    // a lastFrame of 9 passes and 8 does not. It has to be worked out before lastFrame is
    // overwritten. An entry that is already ready is used even after a gap.
    const bool steady = !fresh && e.lastFrame + 1 >= frame_;
    e.lastFrame = frame_;
    if (steady && !e.ready && !e.uncacheable && rect_ >= 0 && Render(g, ox, oy, w, h, e)) ++renders_;
    if (e.ready) {
        const ImFontAtlasCustomRect* r = atlas->GetCustomRectByIndex(rect_);
        const float tw = float(atlas->TexWidth), th = float(atlas->TexHeight);
        const ImVec2 uv0{float(r->X + e.x) / tw, float(r->Y + e.y) / th};
        const ImVec2 uv1{float(r->X + e.x + w) / tw, float(r->Y + e.y + h) / th};
        out.PrimReserve(6, 4);
        // The colours are already in the picture, so the quad is white to leave them unchanged.
        out.PrimRectUV({ox, oy}, {ox + float(w), oy + float(h)}, uv0, uv1, IM_COL32_WHITE);
        ++hits_;
    } else {
        Append(out, g);
    }
    if (push) out.PopTextureID();
}

// Fills shelves from left to right, each as high as its tallest text. In a region 1000 wide, a
// 600x20 text goes to (0,0) and a following 500x30 one no longer fits beside it, so it goes to
// (0,20). `w` must not exceed the region's width, which Render checks first; on false, x and y are
// left unset.
bool TextCache::Place(int w, int h, int& x, int& y) {
    if (shelfX_ + w > regionW_) {
        shelfY_ += shelfH_;
        shelfX_ = shelfH_ = 0;
    }
    if (shelfY_ + h > regionH_) return false;
    x = shelfX_, y = shelfY_;
    shelfX_ += w;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

bool TextCache::InitGl() {
    // Setup is tried once. A non-zero program_ marks success, so a failure is remembered and texts
    // stay as glyphs.
    if (glTried_) return program_ != 0;
    glTried_ = true;
    unsigned vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (vs && fs) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        int ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) glDeleteProgram(program_), program_ = 0;
    }
    // A linked program no longer needs its shader objects, so they can go whether linking worked
    // or not.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program_) return false;
    uScale_ = glGetUniformLocation(program_, "uScale");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding, so it is made while vao_ is bound; Render then gets
    // the index buffer back by binding vao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(ImDrawVert);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glGenTextures(1, &target_);
    glBindTexture(GL_TEXTURE_2D, target_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, regionW_, regionH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Clearing program_ makes this and later calls report failure; the other objects wait for
        // the destructor.
        glDeleteProgram(program_);
        program_ = 0;
    }
    return program_ != 0;
}

bool TextCache::Render(const ImDrawList& g, float ox, float oy, int w, int h, Entry& e) {
    if (w > regionW_ || h > regionH_) {
        // Marks the entry so that Emit stops trying; a reset of the region would not help a text
        // larger than all of it.
        e.uncacheable = true;
        return false;
    }
    if (!InitGl()) return false;
    int x = 0, y = 0;
    if (!Place(w, h, x, y)) {
        // The reset waits for the next frame because quads already emitted in this one may point
        // into the region.
        resetPending_ = true;
        return false;
    }
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const GLuint font = GLuint(reinterpret_cast<intptr_t>(atlas->TexID));
    int viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    // The glyphs from the target's top left corner, blended as on the screen for the colour and as
    // coverage for the alpha: the target then holds the text premultiplied, over nothing.
    std::vector<ImDrawVert> verts(g.VtxBuffer.begin(), g.VtxBuffer.end());
    for (ImDrawVert& v : verts) v.pos.x -= ox, v.pos.y -= oy;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, regionW_, regionH_);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom while the text sits at the top, so a 20-high text in a
    // 400-high target starts at row 380. The scissor also limits the clear to this box.
    glScissor(0, regionH_ - h, w, h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha uses a source factor of one so that coverage adds up properly: two layers of 0.5 give
    // 0.5 + 0.5 x 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uScale_, 2.0f / float(regionW_), 2.0f / float(regionH_));
    glActiveTexture(GL_TEXTURE0);
    // The glyphs are read from the atlas while drawing goes to target_, since sampling a texture
    // that is being rendered into is undefined. The atlas stays bound for the upload below.
    glBindTexture(GL_TEXTURE_2D, font);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(ImDrawVert)), verts.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(g.IdxBuffer.Size) * sizeof(ImDrawIdx)), g.IdxBuffer.Data,
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, g.IdxBuffer.Size, sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   nullptr);

    // Back to straight alpha, which ImGui's blending expects: colour x alpha + screen x (1 - alpha)
    // then gives the premultiplied colour + screen x (1 - alpha), as the glyphs one by one would.
    const size_t row = size_t(w) * 4;
    read_.resize(row * size_t(h));
    pixels_.resize(row * size_t(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads from fbo_, so it has to come before the framebuffer is unbound. It waits for the
    // drawing to finish, a cost paid once per rendered text.
    glReadPixels(0, regionH_ - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, read_.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int j = 0; j < h; ++j) {
        const uint8_t* src = read_.data() + size_t(h - 1 - j) * row;  // read bottom row first
        uint8_t* dst = pixels_.data() + size_t(j) * row;
        for (size_t i = 0; i < row; i += 4) {
            // A premultiplied 64 at alpha 128 gives (64 x 255 + 64) / 128 = 128. Adding a / 2
            // rounds to nearest, the cap catches colours that rounding left above their alpha, and
            // zero alpha avoids the division.
            unsigned a = src[i + 3];
            for (size_t c = 0; c < 3; ++c)
                dst[i + c] = a ? uint8_t(std::min(255u, (src[i + c] * 255u + a / 2) / a)) : 0;
            dst[i + 3] = uint8_t(a);
        }
    }
    const ImFontAtlasCustomRect* r = atlas->GetCustomRectByIndex(rect_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r->X + x, r->Y + y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    // Only the viewport is restored to what it was; the bindings end at zero, and scissor and
    // blending end switched off.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    // Kept relative to the region, since Emit adds the rectangle's own origin. The entry becomes
    // ready only after the upload, so the early returns above leave the text drawn as glyphs.
    e.x = x, e.y = y;
    e.ready = true;
    return true;
}

}  // namespace eng::imgui
