/*
 * Builds an arena's canvas as a tree of widgets below the fight controller and hands the
 * controller pointers to the parts it drives. Small helpers make a rounded fill, a text, an icon
 * counter and a button bound to an operation, and BuildArenaHud composes them into the play
 * counters and the result card. The endless arena also gets a wave bar, a game-over card and an
 * upgrade text. isEndless is read while building, so it must be set before the call.
 */
#include "content/ArenaHud.h"

#include <string>

#include "combat/FightManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "ui/CurrencyIcons.h"

namespace content {

namespace {

namespace ui = eng::ui;
using eng::Color;
using eng::Object;
using eng::Transform;
using eng::Vec2;

const Color kPanel = Color(0.08f, 0.09f, 0.12f, 0.82f);
const Color kGood = Color::Rgb8(70, 180, 90);
const Color kPlay = Color::Rgb8(255, 170, 40);
const Color kGold = Color::Rgb8(255, 210, 60);

// The image takes pointer hits unless the caller turns raycastTarget off on the result, as the
// purely decorative fills here do.
ui::Image& Fill(Object& o, Color c, float radius) {
    auto& img = o.AddComponent<ui::Image>();
    img.SetColor(c);
    img.cornerRadius = radius;
    return img;
}

ui::Text& Label(eng::Scene& s, const std::string& name, Transform* parent, const std::string& text, float size,
                Vec2 anchor, Vec2 box, Vec2 offset) {
    Object& o = ui::CreateWidget(s, name, parent, anchor, box, offset);
    auto& t = o.AddComponent<ui::Text>();
    t.SetText(text);
    t.fontSize = size;
    t.bold = true;
    return t;
}

// An icon with its number, one of the run's counters.
ui::Text& Stat(eng::Scene& s, const std::string& name, Transform* parent, const char* icon, Color iconColor,
               Vec2 anchor, Vec2 offset) {
    // The corner radius of 22 is half the height of 44, so the ends are full half circles. What is
    // returned is the number's text alone, so a caller can set a count without knowing about the
    // pill or the icon.
    Object& pill = ui::CreateWidget(s, name, parent, anchor, {150, 44}, offset);
    Fill(pill, kPanel, 22).raycastTarget = false;
    Object& ic = ui::CreateWidget(s, "Icon", &pill.transform(), {0, 0.5f}, {34, 34}, {6, 0});
    auto& img = ic.AddComponent<ui::Image>();
    img.SetColor(iconColor);
    game::SetIconSprite(img, icon);
    img.raycastTarget = false;
    auto& t = Label(s, "Value", &pill.transform(), "0", 24, {0, 0.5f}, {100, 44}, {46, 0});
    t.alignment = ui::TextAnchor::MiddleLeft;
    return t;
}

Object& Button(eng::Scene& s, const std::string& name, Transform* parent, const std::string& op, Vec2 offset,
               Color color, const std::string& text) {
    // The button carries its operation as a name, not a callback, so the string has to match a
    // bound operation exactly.
    Object& o = ui::CreateWidget(s, name, parent, {0.5f, 0}, {320, 72}, offset);
    Fill(o, color, 22);
    o.AddComponent<ui::Button>().operation = op;
    Label(s, "Label", &o.transform(), text, 28, {0.5f, 0.5f}, {320, 72}, {});
    return o;
}

}  // namespace

void BuildArenaHud(eng::Scene& scene, game::FightManager& fight) {
    Object& canvas = scene.CreateObject("ArenaHud", &fight.transform());
    canvas.AddComponent<ui::RectTransform>();
    canvas.AddComponent<ui::Canvas>().sortingOrder = 8;
    Transform* root = &canvas.transform();

    // During the run: the wave under the level bars' place, the counters along the top.
    Object& states = ui::CreateWidget(scene, "panelBonusGameplayStates", root, {0.5f, 1}, {640, 110}, {0, -80});
    auto& wave = Label(scene, "txtBonusWaveNo", &states.transform(), "Wave 1", 34, {0.5f, 1}, {400, 46}, {0, 0});
    wave.SetColor(kGold);
    // The three counters sit 160 apart and are 150 wide, which leaves a gap of 10 between
    // neighbours; a wider pill needs wider offsets.
    auto& kills = Stat(scene, "Kills", &states.transform(), "skull", Color::Rgb8(150, 230, 120), {0.5f, 0}, {-160, 4});
    auto& coins = Stat(scene, "Coins", &states.transform(), fight.isEndless ? "bluecoin" : "coin", kGold, {0.5f, 0},
                       {0, 4});
    auto& gems = Stat(scene, "Gems", &states.transform(), "gem", Color::White(), {0.5f, 0}, {160, 4});
    // Stays null in a bonus arena, and the controller is given that null too.
    ui::Image* wavesFill = nullptr;
    if (fight.isEndless) {
        Object& track = ui::CreateWidget(scene, "WaveTrack", &states.transform(), {0.5f, 0}, {300, 10}, {0, -14});
        Fill(track, Color(1, 1, 1, 0.15f), 5).raycastTarget = false;
        Object& f = scene.CreateObject("Fill", &track.transform());
        f.AddComponent<ui::RectTransform>().Stretch();
        wavesFill = &Fill(f, kPlay, 5);
        // The fill is stretched over the whole track and the Filled type draws a fraction of it,
        // so progress needs no change of width.
        wavesFill->type = ui::ImageType::Filled;
        wavesFill->raycastTarget = false;
    }

    // The result: waves survived, the run's takings, and the way back to the map.
    Object& result = scene.CreateObject("panelBonusGameResult", root);
    result.AddComponent<ui::RectTransform>().Stretch();
    Fill(result, Color(0, 0, 0, 0.35f), 0).raycastTarget = false;
    // At the bottom, clear of the reward meter that shows over the middle.
    Object& card = ui::CreateWidget(scene, "Card", &result.transform(), {0.5f, 0}, {560, 200}, {0, 16});
    Fill(card, kPanel, 22);
    auto& resWave = Label(scene, "txtBonusResWaveNo", &card.transform(), "", 36, {0.5f, 1}, {520, 48}, {0, -8});
    resWave.SetColor(kGold);
    // On the card the counters are 170 apart, so the row is 170 + 170 + 150 = 490 wide and fits
    // the card's 560.
    auto& resKills = Stat(scene, "Kills", &card.transform(), "skull", Color::Rgb8(150, 230, 120), {0.5f, 1},
                          {-170, -60});
    auto& resCoins = Stat(scene, "Coins", &card.transform(), fight.isEndless ? "bluecoin" : "coin", kGold,
                          {0.5f, 1}, {0, -60});
    auto& resGems = Stat(scene, "Gems", &card.transform(), "gem", Color::White(), {0.5f, 1}, {170, -60});
    Button(scene, "BtnArenaContinue", &card.transform(),
           fight.isEndless ? "FightManager.EndEndlesslevel" : "FightManager.EndBonusLevel", {0, 14}, kPlay,
           "Back to the base");
    result.SetActive(false);

    Object* gameOver = nullptr;
    ui::Text* upgrade = nullptr;
    if (fight.isEndless) {
        gameOver = &scene.CreateObject("panelEndlessGameOver", root);
        gameOver->AddComponent<ui::RectTransform>().Stretch();
        // Unlike the dimming behind the result, this one keeps taking pointer hits, so taps beside
        // the card do not reach what lies below.
        Fill(*gameOver, Color(0, 0, 0, 0.55f), 0);
        Object& c = ui::CreateWidget(scene, "Card", &gameOver->transform(), {0.5f, 0.5f}, {520, 260});
        Fill(c, Color(0.25f, 0.07f, 0.07f, 0.92f), 22);
        Label(scene, "Title", &c.transform(), "YOU FELL", 50, {0.5f, 1}, {480, 64}, {0, -20})
            .SetColor(Color::Rgb8(255, 120, 110));
        Button(scene, "BtnEndlessRevive", &c.transform(), "FightManager.RevivePlayer", {0, 30}, kGood,
               "Revive (advert)");
        gameOver->SetActive(false);
        // Hangs on the canvas itself and not on a panel, so hiding the counters, the result or the
        // game-over card leaves it alone.
        upgrade = &Label(scene, "txtEndlessUpgrade", root, "", 40, {0.5f, 0.5f}, {600, 60}, {0, 140});
        upgrade->SetColor(kGold);
    }

    // The hand-over comes last, when the whole tree exists. Call the function once per controller:
    // a second call would build another canvas and point these fields at it, while the first
    // stayed in the scene with nothing updating it.
    fight.canvas = &canvas;
    fight.panelBonusGameplayStates = &states;
    fight.panelBonusGameResult = &result;
    fight.txtBonusWaveNo = &wave;
    fight.txtBonusTotKills = &kills;
    fight.txtBonusTotCoins = &coins;
    fight.txtBonusTotGems = &gems;
    fight.txtBonusResWaveNo = &resWave;
    fight.txtBonusResTotKills = &resKills;
    fight.txtBonusResTotCoins = &resCoins;
    fight.txtBonusResTotGems = &resGems;
    fight.imgFillEndlessWaves = wavesFill;
    fight.panelEndlessGameOver = gameOver;
    fight.txtEndlessUpgrade = upgrade;
}

}  // namespace content
