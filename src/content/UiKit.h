#pragma once
// Small builders for the game's panels: labels, rounded panels, icons and buttons bound to an
// operation, so every panel reads the same.

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"

namespace content::uikit {

eng::ui::Text& Label(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 size,
                     eng::Vec2 offset, const std::string& text, float fontSize,
                     eng::ui::TextAnchor align = eng::ui::TextAnchor::MiddleCenter);
eng::ui::Image& Panel(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 size,
                      eng::Vec2 offset, eng::Color color, float radius = 14);
eng::ui::Image& Icon(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 size,
                     eng::Vec2 offset, const std::string& sprite, eng::Color color);
// A rounded button with a caption, pressing `operation` with `arguments`.
eng::ui::Button& Button(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor,
                        eng::Vec2 size, eng::Vec2 offset, const std::string& caption, eng::Color color,
                        const std::string& operation, std::vector<std::string> arguments = {});
// A horizontal bar filled from the left (the fill is the returned image).
eng::ui::Image& FillBar(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor,
                        eng::Vec2 size, eng::Vec2 offset, eng::Color back, eng::Color fill);

// The panel colours of the base.
inline const eng::Color kPanelBack = eng::Color(0.1f, 0.12f, 0.16f, 0.92f);
inline const eng::Color kGreen = eng::Color::Rgb8(70, 170, 80);
inline const eng::Color kGold = eng::Color::Rgb8(230, 180, 40);
inline const eng::Color kBlue = eng::Color::Rgb8(60, 130, 220);
inline const eng::Color kGrey = eng::Color::Rgb8(110, 110, 120);
inline const eng::Color kPurple = eng::Color::Rgb8(150, 80, 200);

}  // namespace content::uikit
