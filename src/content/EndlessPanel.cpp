/*
 * Builds the power-up panel in a hidden state and hands it over piece by piece. BuildEndlessPanel
 * makes the canvas, the backdrop and the row, calls Card once for each choice, then stores
 * pointers to the pieces in `endless` so they can be shown and changed later. Label and Panel are
 * helpers that give a widget its text or its coloured background. Presses leave through the
 * operation names set on the buttons, so no callback is kept here.
 */
#include "content/EndlessPanel.h"

#include <string>

#include "combat/EndlessLevel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"

namespace content {

using eng::Color;
namespace ui = eng::ui;

namespace {

constexpr eng::Vec2 kCardSize{220, 290};

ui::Text& Label(eng::Scene& s, eng::Transform& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 size,
                eng::Vec2 offset, const std::string& text, float fontSize, bool bold = false) {
    eng::Object& o = ui::CreateWidget(s, name, &parent, anchor, size, offset);
    auto& t = o.AddComponent<ui::Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.bold = bold;
    return t;
}

ui::Image& Panel(eng::Object& o, Color c, float radius) {
    auto& img = o.AddComponent<ui::Image>();
    img.SetColor(c);
    img.cornerRadius = radius;
    return img;
}

// Holds plain pointers to the string literals in BuildEndlessPanel's table, so a look owns nothing
// and needs no cleanup.
struct CardLook {
    game::EndlessChoice choice;
    const char* title;
    const char* sprite;
    const char* hint;
};

// A choice card: the card is the button; its children are the icon, the title, the level line,
// the hint and the advert marker.
eng::Object& Card(eng::Scene& s, eng::Transform& row, const CardLook& look, Color color, ui::Text** levelText) {
    // The choice's ToString name is used twice, as the end of the object's name and as the
    // button's argument, so whatever handles the operation must accept that same spelling.
    std::string name = "Panel" + std::string(game::ToString(look.choice));
    eng::Object& card = ui::CreateWidget(s, name, &row, {0.5f, 0.5f}, kCardSize);
    Panel(card, color, 20);
    card.AddComponentWith<ui::Button>([&](ui::Button& b) {
        b.operation = "EndlessLevel.SetPower";
        b.arguments = {std::string(game::ToString(look.choice))};
    });
    eng::Object& icon = ui::CreateWidget(s, "Icon", &card.transform(), {0.5f, 1}, {84, 84}, {0, -62});
    auto& iconImg = icon.AddComponent<ui::Image>();
    iconImg.sprite = look.sprite;
    // The card itself is the button, so the picture lying on it is kept from catching the pointer.
    iconImg.raycastTarget = false;
    Label(s, card.transform(), "Title", {0.5f, 0.5f}, {200, 40}, {0, -20}, look.title, 30, true);
    ui::Text& level = Label(s, card.transform(), "Level", {0.5f, 0.5f}, {200, 34}, {0, -58},
                            look.choice == game::EndlessChoice::Revive ? "" : "Level 1", 24);
    // The Revive card is built with a null `levelText` and keeps its level line to itself; the
    // other four report theirs here.
    if (levelText) *levelText = &level;
    Label(s, card.transform(), "Hint", {0.5f, 0}, {200, 50}, {0, 30}, look.hint, 19).SetColor(Color(1, 1, 1, 0.85f));

    eng::Object& marker = ui::CreateWidget(s, "AdMarker", &card.transform(), {1, 1}, {86, 40}, {-40, -10});
    Panel(marker, Color::Rgb8(200, 40, 40), 12).raycastTarget = false;
    eng::Object& play = ui::CreateWidget(s, "Play", &marker.transform(), {0, 0.5f}, {24, 24}, {18, 0});
    auto& playImg = play.AddComponent<ui::Image>();
    playImg.sprite = "play";
    playImg.raycastTarget = false;
    Label(s, marker.transform(), "Text", {0.5f, 0.5f}, {46, 34}, {18, 0}, "AD", 22, true);
    // The marker has a flag of its own: activating the card alone leaves the marker hidden.
    marker.SetActive(false);
    card.SetActive(false);
    return card;
}

}  // namespace

ui::Text& BuildEndlessPanel(eng::Scene& s, game::EndlessLevel& endless) {
    eng::Object& canvas = ui::CreateCanvas(s, "EndlessPowerUps", 0);
    eng::Object& main = ui::CreateWidget(s, "MainPanel", &canvas.transform());
    main.GetComponent<ui::RectTransform>()->Stretch();
    Panel(main, Color(0.02f, 0.03f, 0.06f, 0.62f), 0);

    ui::Text& title =
        Label(s, main.transform(), "TxtEndlessUpgrade", {0.5f, 1}, {900, 80}, {0, -90}, "Wave 1 Complete", 58, true);
    title.SetColor(Color::Rgb8(255, 226, 110));
    title.outlineWidth = 4;
    Label(s, main.transform(), "Subtitle", {0.5f, 1}, {900, 44}, {0, -150}, "Choose a power-up for the next wave", 28);

    eng::Object& glow = ui::CreateWidget(s, "EndlessGlow", &main.transform(), {0.5f, 0.5f}, {780, 350}, {0, -10});
    Panel(glow, Color::Rgb8(255, 210, 80, 70), 36).raycastTarget = false;
    glow.SetActive(false);

    eng::Object& row = ui::CreateWidget(s, "Choices", &main.transform(), {0.5f, 0.5f}, {1200, 300}, {0, -10});
    // Read once, now: the colour must be set in `endless` before this call, and a later change
    // does not repaint the cards.
    const Color normal = endless.colNormalPanel;
    // The order is binding. Index i fills cards[i] and levels[i], and the assignments at the end
    // pick them by number, so swapping two rows here would file a card under the wrong field.
    const CardLook looks[] = {
        {game::EndlessChoice::Health, "Health", "heart", "Hits hurt less"},
        {game::EndlessChoice::Speed, "Speed", "arrow", "Run faster"},
        {game::EndlessChoice::FireRate, "Fire Rate", "bolt", "Shoot faster"},
        {game::EndlessChoice::Damage, "Damage", "star", "Hit harder"},
        {game::EndlessChoice::Revive, "Continue", "ring", "Next wave, no power-up"},
    };
    ui::Text* levels[4] = {};
    eng::Object* cards[5] = {};
    for (int i = 0; i < 5; ++i) cards[i] = &Card(s, row.transform(), looks[i], normal, i < 4 ? &levels[i] : nullptr);
    // Card painted this one in the normal colour like the rest; the choice without a power-up is
    // then set apart in green.
    cards[4]->GetComponent<ui::Image>()->SetColor(Color::Rgb8(70, 150, 90));

    eng::Object& end = ui::CreateWidget(s, "BtnEnd", &main.transform(), {0.5f, 0}, {240, 64}, {0, 70});
    Panel(end, Color::Rgb8(150, 46, 46), 18);
    end.AddComponent<ui::Button>().operation = "EndlessLevel.End";
    Label(s, end.transform(), "Label", {0.5f, 0.5f}, {240, 64}, {}, "End run", 30, true);

    // Hides the main panel and leaves the canvas active. A card is seen only when both this panel
    // and the card itself are switched on.
    main.SetActive(false);

    endless.canvas = &canvas;
    endless.mainPanel = &main;
    endless.panelHealth = cards[0];
    endless.panelSpeed = cards[1];
    endless.panelFireRate = cards[2];
    endless.panelDamage = cards[3];
    endless.panelRevive = cards[4];
    endless.txtHealth = levels[0];
    endless.txtSpeed = levels[1];
    endless.txtFireRate = levels[2];
    endless.txtFireDamage = levels[3];
    endless.endlessGlow = {&glow};
    return title;
}

}  // namespace content
