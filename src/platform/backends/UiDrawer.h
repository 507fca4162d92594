#pragma once
// Draws the interface's draw list, the advert card and banner with Dear ImGui's draw lists.
// Screen space of the list is y up; ImGui's is y down.

#include <memory>
#include <string>
#include <vector>

struct ImFont;
struct ImDrawList;

namespace eng {
class AdsService;
namespace ui {
struct DrawItem;
class UiSystem;
}  // namespace ui

namespace imgui {

class TextCache;

struct Fonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    ImFont* console = nullptr;
    int textCacheRect = -1;    // the atlas's region for cached texts (see TextCache)
    std::vector<int> corners;  // the atlas's quarter disc of each whole radius, -1 if none
    // Loads the game's fonts into the current ImGui context (DejaVu, else ImGui's own).
    void Load();
};

class UiDrawer {
public:
    // Needs the current ImGui context and GL context.
    explicit UiDrawer(const Fonts& fonts);
    ~UiDrawer();
    // Every item of the list, behind ImGui's own windows.
    void Draw(const ui::UiSystem& ui, float screenHeight);
    // The full-screen advert card while an advert shows, and the banner.
    void DrawAds(AdsService& ads, float screenWidth, float screenHeight);

private:
    void DrawImage(ImDrawList& dl, const ui::DrawItem& it);
    void DrawText(ImDrawList& dl, const ui::DrawItem& it);
    const Fonts& fonts_;
    float h_ = 0;
    std::unique_ptr<TextCache> cache_;
    std::unique_ptr<ImDrawList> glyphs_;  // one text's glyphs, before the cache sees them
};

}  // namespace imgui
}  // namespace eng
