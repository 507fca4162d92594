#pragma once
// Outlined interface text costs five copies of every glyph, and the interface's texts seldom change
// from one frame to the next. A text whose glyphs come out the same two frames running is rendered
// once into a region of the font atlas kept for it, then drawn as one quad. The quad uses the same
// texture as the glyphs, so it adds no draw command; it is composed in the atlas as the glyphs
// would blend on the screen, so it shows the same pixels (to a unit of rounding). A text that
// changes every frame (a fade, a running counter) is drawn glyph by glyph as before.

#include <cstdint>
#include <unordered_map>
#include <vector>

struct ImDrawList;
struct ImFontAtlas;

namespace eng::imgui {

class TextCache {
public:
    // `rect`: the atlas's custom rectangle kept by Reserve (-1: no cache, every text drawn as is).
    explicit TextCache(int rect);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Keeps a region of the atlas for cached texts, before the atlas is built; its rectangle's index.
    static int Reserve(ImFontAtlas& atlas);
    // Once per frame, before the texts.
    void NewFrame();
    // Appends one text's glyphs (`glyphs`, in screen space, drawn with the font atlas) to `out`.
    void Emit(ImDrawList& out, const ImDrawList& glyphs);

    // What the last frame did, for tests: texts drawn from the cache and texts rendered into it.
    int hits() const { return hits_; }
    int renders() const { return renders_; }

private:
    struct Entry {
        int x = 0, y = 0;          // in the kept region
        bool ready = false;        // rendered into the atlas
        bool uncacheable = false;  // larger than the region
        uint64_t lastFrame = 0;
    };
    bool Render(const ImDrawList& glyphs, float ox, float oy, int w, int h, Entry& e);
    bool Place(int w, int h, int& x, int& y);
    bool InitGl();

    int rect_ = -1;  // the atlas's custom rectangle
    int regionW_ = 0, regionH_ = 0;
    bool resetPending_ = false;  // the region is full: start it again next frame
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t frame_ = 0;
    int hits_ = 0, renders_ = 0;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, target_ = 0, fbo_ = 0;
    int uScale_ = -1;
    bool glTried_ = false;
    std::vector<uint8_t> read_, pixels_;
};

}  // namespace eng::imgui
