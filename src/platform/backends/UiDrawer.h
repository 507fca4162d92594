#pragma once
// Draws the interface's draw list, the advert card and banner with Dear ImGui's draw lists.
// Screen space of the list is y up; ImGui's is y down.

#include <string>

struct ImFont;
struct ImDrawList;

namespace eng {
class AdsService;
namespace ui {
struct DrawItem;
class UiSystem;
}  // namespace ui

namespace imgui {

struct Fonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    ImFont* console = nullptr;
    // Loads the game's fonts into the current ImGui context (DejaVu, else ImGui's own).
    void Load();
};

class UiDrawer {
public:
    explicit UiDrawer(const Fonts& fonts) : fonts_(fonts) {}
    // Every item of the list, behind ImGui's own windows.
    void Draw(const ui::UiSystem& ui, float screenHeight);
    // The full-screen advert card while an advert shows, and the banner.
    void DrawAds(AdsService& ads, float screenWidth, float screenHeight);

private:
    void DrawImage(ImDrawList& dl, const ui::DrawItem& it);
    void DrawText(ImDrawList& dl, const ui::DrawItem& it);
    const Fonts& fonts_;
    float h_ = 0;
};

}  // namespace imgui
}  // namespace eng
