/*
 * Builds the stores' boxes, labels and buttons from the engine's widgets. Each function creates an
 * object under the given parent, adds its components and returns references or pointers to them,
 * so that the caller can adjust them further; the scene object holds the components. Button uses
 * Label for its caption.
 */
#include "store/StoreWidgets.h"

#include "platform/scene/Scene.h"

namespace game::store_widgets {

namespace ui = eng::ui;

ui::Image& Box(eng::Scene& s, const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 size,
               eng::Vec2 offset, eng::Color c, const std::string& sprite, float radius) {
    eng::Object& o = ui::CreateWidget(s, name, parent, anchor, size, offset);
    auto& img = o.AddComponent<ui::Image>();
    img.SetColor(c);
    img.sprite = sprite;
    img.cornerRadius = radius;
    // Keeps a decorative box from catching presses meant for a control that it overlaps.
    img.raycastTarget = false;
    return img;
}

ui::Text& Label(eng::Scene& s, const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 size,
                eng::Vec2 offset, const std::string& text, float fontSize, eng::Color c, bool bold,
                ui::TextAnchor align) {
    eng::Object& o = ui::CreateWidget(s, name, parent, anchor, size, offset);
    auto& t = o.AddComponent<ui::Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.bold = bold;
    t.alignment = align;
    t.SetColor(c);
    return t;
}

Btn Button(eng::Scene& s, const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 size,
           eng::Vec2 offset, eng::Color c, const std::string& text, const std::string& operation,
           std::vector<std::string> args, ButtonLook look) {
    eng::Object& o = ui::CreateWidget(s, name, parent, anchor, size, offset);
    auto& img = o.AddComponent<ui::Image>();
    img.SetColor(c);
    img.cornerRadius = look.radius;
    auto& b = o.AddComponent<ui::Button>();
    b.operation = operation;
    b.arguments = std::move(args);
    // A bare button gets no caption, so `text` and the font size go unused and `label` is null.
    // Otherwise the caption is a child centred on the button with the same size, so it moves along
    // with it.
    ui::Text* t = look.bare ? nullptr
                            : &Label(s, name + "Label", &o.transform(), {0.5f, 0.5f}, size, {}, text, look.fontSize,
                                     eng::Color::White(), true);
    return {&o, &b, &img, t};
}

}  // namespace game::store_widgets
