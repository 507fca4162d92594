#pragma once
// The building blocks the store screens are made of: rounded boxes, labels and buttons that call a
// bound operation, and the colours the screens share.

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"

namespace eng {
class Object;
class Scene;
class Transform;
}  // namespace eng

namespace game::store_widgets {

inline constexpr int kScreenOrder = 40;  // the stores' screens, above the head-up interface
inline const eng::Color kGreen = eng::Color::Rgb8(70, 170, 80);
inline const eng::Color kGold = eng::Color::Rgb8(235, 185, 45);
inline const eng::Color kGemColor = eng::Color::Rgb8(90, 200, 255);
inline const eng::Color kMuted = eng::Color::Rgb8(150, 155, 170);
inline const eng::Color kSelected = eng::Color::Rgb8(255, 220, 90);
inline const eng::Color kClose = eng::Color::Rgb8(190, 60, 60);

// A box that takes no presses.
eng::ui::Image& Box(eng::Scene& s, const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 size,
                    eng::Vec2 offset, eng::Color c, const std::string& sprite = "", float radius = 12);

eng::ui::Text& Label(eng::Scene& s, const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 size,
                     eng::Vec2 offset, const std::string& text, float fontSize, eng::Color c = eng::Color::White(),
                     bool bold = false, eng::ui::TextAnchor align = eng::ui::TextAnchor::MiddleCenter);

struct Btn {
    eng::Object* object;
    eng::ui::Button* button;
    eng::ui::Image* image;
    eng::ui::Text* label;  // none for a bare button, whose owner lays out its own texts
};

struct ButtonLook {
    float fontSize = 26;
    float radius = 14;
    bool bare = false;
};

// A rounded button calling `operation` with `args`; its centred bold label is named name + "Label".
Btn Button(eng::Scene& s, const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 size,
           eng::Vec2 offset, eng::Color c, const std::string& text, const std::string& operation,
           std::vector<std::string> args = {}, ButtonLook look = {});

}  // namespace game::store_widgets
