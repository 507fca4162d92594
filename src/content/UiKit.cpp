/*
 * Creates the widgets that the game's panels are made of, each one a new object under the given
 * parent with its component set up. Panel is the base of the larger ones: Button puts a click
 * component and a caption on a panel, and FillBar lays one panel inside another. The returned
 * reference is to the component, and its object is reached through it.
 */
#include "content/UiKit.h"

#include "ui/CurrencyIcons.h"

namespace content::uikit {

using eng::ui::CreateWidget;

eng::ui::Text& Label(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 size,
                     eng::Vec2 offset, const std::string& text, float fontSize, eng::ui::TextAnchor align) {
    eng::Object& o = CreateWidget(s, name, &parent, anchor, size, offset);
    auto& t = o.AddComponent<eng::ui::Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.alignment = align;
    // Size alone decides the weight: 26 and up is bold, so button captions, set at 26, are bold
    // too.
    t.bold = fontSize >= 26;
    return t;
}

eng::ui::Image& Panel(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 size,
                      eng::Vec2 offset, eng::Color color, float radius) {
    eng::Object& o = CreateWidget(s, name, &parent, anchor, size, offset);
    auto& img = o.AddComponent<eng::ui::Image>();
    img.SetColor(color);
    img.cornerRadius = radius;
    return img;
}

eng::ui::Image& Icon(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 size,
                     eng::Vec2 offset, const std::string& sprite, eng::Color color) {
    eng::Object& o = CreateWidget(s, name, &parent, anchor, size, offset);
    auto& img = o.AddComponent<eng::ui::Image>();
    img.SetColor(color);
    game::SetIconSprite(img, sprite);
    // The icon takes no pointer hits, so a button beneath it still gets the press.
    img.raycastTarget = false;
    return img;
}

eng::ui::Button& Button(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor,
                        eng::Vec2 size, eng::Vec2 offset, const std::string& caption, eng::Color color,
                        const std::string& operation, std::vector<std::string> arguments) {
    eng::ui::Image& back = Panel(s, parent, name, anchor, size, offset, color, 12);
    // The button shares the panel's object, so the panel's image is the area that is pressed.
    auto& b = back.gameObject().AddComponent<eng::ui::Button>();
    b.operation = operation;
    b.arguments = std::move(arguments);
    // An empty caption creates no child at all; otherwise the label is as large as the button and
    // centred on it.
    if (!caption.empty()) Label(s, back.transform(), "Caption", {0.5f, 0.5f}, size, {}, caption, 26);
    return b;
}

eng::ui::Image& FillBar(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor,
                        eng::Vec2 size, eng::Vec2 offset, eng::Color back, eng::Color fill) {
    // A radius of half the height rounds the ends fully: a bar 20 high gets 10.
    eng::ui::Image& bg = Panel(s, parent, name, anchor, size, offset, back, size.y * 0.5f);
    bg.raycastTarget = false;
    eng::ui::Image& f = Panel(s, bg.transform(), "Fill", {0.5f, 0.5f}, size, {}, fill, size.y * 0.5f);
    f.type = eng::ui::ImageType::Filled;
    f.fillMethod = eng::ui::FillMethod::Horizontal;
    f.fillOrigin = eng::ui::kFillLeft;
    // The bar starts empty, and the caller moves it through the returned image.
    f.SetFillAmount(0);
    f.raycastTarget = false;
    return f;
}

}  // namespace content::uikit
