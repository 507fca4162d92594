/*
 * Builds the fight and map interface as one tree of widgets under a single canvas, then hands the
 * finished pieces to the components that run it. Builder makes the widgets, and BuildHud calls it
 * section by section, keeping references to whatever must be shown, hidden or rewritten later.
 * Buttons hold no callbacks: each carries the name of an operation as text, and some carry
 * arguments too. What depends on the state of play is built complete and then hidden, so the
 * running game switches objects on and off. Tutorial and UiManager are attached last, because the
 * pointers they receive must already exist; they share the start button and its hint.
 * CompactColumn is the one piece of running logic here, refitting the map buttons as a fight
 * starts or ends.
 */
#include "ui/Hud.h"

#include <string>

#include "core/FightControl.h"
#include "core/StaticObjs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "ui/Animations.h"
#include "ui/BonusMeter.h"
#include "ui/CurrencyIcons.h"
#include "ui/FightReadout.h"
#include "ui/LevelBars.h"
#include "ui/SettingsPanel.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

namespace game {

namespace {

// The advert banner's strip along the bottom of the screen (50 px) and a margin: what is anchored
// at the bottom of the map's interface stands above it.
constexpr float kBannerRoom = 56;

// The top bar: four counters from the left and the settings button at the right fit side by side
// on the narrowest screen the interface is laid out for, a 9:19.5 phone (652 units wide).
constexpr float kCounterWidth = 128;
// A counter and its gap of 6 take 134. Four of them span 134 * 3 + 128 = 530, and with the row's
// left margin of 16 they end at 546. On a screen 652 wide the settings button starts at 652 - 16 -
// 64 = 572, which leaves 26 free, so a step more than 8 wider would make them touch.
constexpr float kCounterStep = kCounterWidth + 6;

using eng::Color;
using eng::Object;
using eng::Transform;
using eng::Vec2;
namespace ui = eng::ui;

// The interface's palette: dark glass panels, one warm colour for what starts play, green for what
// pays or confirms, red for what is lost.
const Color kPanel = Color(0.08f, 0.09f, 0.12f, 0.82f);
const Color kDim = Color(0, 0, 0, 0.55f);
const Color kPlay = Color::Rgb8(255, 170, 40);
const Color kGood = Color::Rgb8(70, 180, 90);
const Color kBad = Color::Rgb8(210, 60, 55);
const Color kNeutral = Color::Rgb8(70, 90, 120);
const Color kGold = Color::Rgb8(255, 210, 60);

// Shorthand for the widget patterns the interface repeats. It keeps a reference to the scene and
// no other state, so it must not outlive the scene. The methods return references to what they
// made, which lets the caller adjust the result at once or keep its address for the components
// wired at the end.
struct Builder {
    eng::Scene& scene;

    Object& Widget(const std::string& name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 offset = {}) {
        return ui::CreateWidget(scene, name, parent, anchor, size, offset);
    }
    // For layers and fill bars that take their parent's whole area: it stretches, so it needs no
    // anchor or size.
    Object& Full(const std::string& name, Transform* parent) {
        Object& o = scene.CreateObject(name, parent);
        o.AddComponent<ui::RectTransform>().Stretch();
        return o;
    }
    // Adds the background image to an object that already exists. Its raycastTarget is left as the
    // component sets it, so callers turn it off on pure decoration, and keep it where the surface
    // should take presses, as buttons and dim layers do.
    ui::Image& Fill(Object& o, Color c, float radius = 14) {
        auto& img = o.AddComponent<ui::Image>();
        img.SetColor(c);
        img.cornerRadius = radius;
        return img;
    }
    ui::Image& Icon(const std::string& name, Transform* parent, const std::string& sprite, Vec2 anchor, Vec2 size,
                    Vec2 offset = {}, Color c = Color::White()) {
        Object& o = Widget(name, parent, anchor, size, offset);
        auto& img = o.AddComponent<ui::Image>();
        img.SetColor(c);
        SetIconSprite(img, sprite);
        // Icons lie on top of buttons and panels; as decoration they must not be what a press
        // lands on.
        img.raycastTarget = false;
        return img;
    }
    // The defaults give a centred bold line in a 300 by 50 box. The text component is returned,
    // not its object, so callers that want to hide the label go through gameObject().
    ui::Text& Label(const std::string& name, Transform* parent, const std::string& text, float fontSize,
                    Vec2 anchor = {0.5f, 0.5f}, Vec2 size = {300, 50}, Vec2 offset = {}, bool bold = true) {
        Object& o = Widget(name, parent, anchor, size, offset);
        auto& t = o.AddComponent<ui::Text>();
        t.SetText(text);
        t.fontSize = fontSize;
        t.bold = bold;
        return t;
    }
    // A button bound to an operation, with a label (and an icon left of it when given).
    Object& Button(const std::string& name, Transform* parent, const std::string& operation, Vec2 anchor, Vec2 size,
                   Vec2 offset, Color color, const std::string& text, const std::string& icon = "",
                   float fontSize = 26) {
        Object& o = Widget(name, parent, anchor, size, offset);
        // Half the height gives fully round ends, up to a limit of 22: a button 40 high would get
        // 20, while one 64 high gets 22 instead of 32.
        Fill(o, color, std::min(size.y * 0.5f, 22.0f));
        auto& b = o.AddComponent<ui::Button>();
        // An empty operation is accepted; the locked piggy bank button is made that way.
        b.operation = operation;
        // Three layouts: icon with words, icon alone, words alone. The child names "Icon" and
        // "Label" are relied on elsewhere: CompactColumn finds both by name, and BuildHud looks up
        // the label of the floating coin offer. A child exists just when its string is not empty.
        if (!icon.empty() && !text.empty()) {
            // The icon is 62% of the height, at most 44. For a 160 by 64 button s is 39.68, the
            // icon starts about 19.9 from the left edge, and the label is 160 - 39.68 - 16 =
            // 104.32 wide, moved right by half the icon so that the words look centred in the
            // space that is left. CompactColumn::Fit repeats the icon's offset formula, so change
            // the two together.
            float s = std::min(size.y * 0.62f, 44.0f);
            Icon("Icon", &o.transform(), icon, {0, 0.5f}, {s, s}, {s * 0.35f + 6, 0});
            Label("Label", &o.transform(), text, fontSize, {0.5f, 0.5f}, {size.x - s - 16, size.y}, {s * 0.5f, 0});
        } else if (!icon.empty()) {
            // With no words the shorter side sets the size, so the icon fits a button of any
            // proportions: 64 by 64 gives 39.68.
            float s = std::min(size.x, size.y) * 0.62f;
            Icon("Icon", &o.transform(), icon, {0.5f, 0.5f}, {s, s});
        } else if (!text.empty()) {
            Label("Label", &o.transform(), text, fontSize, {0.5f, 0.5f}, size);
        }
        return o;
    }
    // A screen that covers the map: a dim layer that takes every press, and a card in the middle.
    Object& Screen(const std::string& name, Transform* parent, Vec2 cardSize, Object** card, Color cardColor = kPanel) {
        // The returned object is the full-screen layer, the one to show and hide; the card comes
        // back through the pointer, which is written without a check and so must not be null. The
        // layer has square corners because it reaches the screen's edges.
        Object& s = Full(name, parent);
        Fill(s, kDim, 0);
        // The card is a child of the dim layer, so hiding the layer hides the card and everything
        // built on it.
        Object& c = Widget("Card", &s.transform(), {0.5f, 0.5f}, cardSize);
        Fill(c, cardColor, 22);
        *card = &c;
        return s;
    }
    // A currency counter: a pill with an icon and a number (five digits fit).
    ui::Text& Counter(const std::string& name, Transform* parent, const std::string& icon, Vec2 offset,
                      Object** pill = nullptr, Color iconColor = Color::White()) {
        // The number starts at 42, past the 34 wide icon, and has 128 - 46 = 82 units, ending 4
        // short of the pill's edge. The corner radius of 23 is half the height of 46.
        Object& o = Widget(name, parent, {0, 1}, {kCounterWidth, 46}, offset);
        Fill(o, kPanel, 23);
        Icon("Icon", &o.transform(), icon, {0, 0.5f}, {34, 34}, {6, 0}, iconColor);
        auto& t = Label("Value", &o.transform(), "0", 24, {0, 0.5f}, {kCounterWidth - 46, 46}, {42, 0});
        // Aligned left, the first digit stays beside the icon and the number grows to the right.
        t.alignment = ui::TextAnchor::MiddleLeft;
        // Only callers that hide the whole counter or hang something on it need the pill; the
        // others leave the argument null.
        if (pill) *pill = &o;
        return t;
    }
};

// The map buttons' column during a fight on a screen held upright: each button shrinks to its
// icon, so the fight the camera frames beside the column has the width it needs. Between fights,
// and on a wide screen, the buttons keep their words.
class CompactColumn : public eng::Component {
public:
    // The width is compared in canvas units, not in pixels of the device.
    float narrowCanvas = 800;  // canvas units: narrower than this is a screen held upright
    float compactWidth = 72;
    // Must equal the width BuildHud gives the map buttons. Fit writes this value back when a fight
    // ends and does not remember the width a button had before.
    float fullWidth = 160;

    // Checks the fight and the canvas width each frame, so a change of either is picked up without
    // an event. Without a root canvas there is no width to judge by, and the column stays as it
    // is.
    void LateUpdate() override {
        auto* rt = GetComponent<ui::RectTransform>();
        ui::Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
        if (!canvas) return;
        const FightControl* fight =
            StaticObjs::Exists() ? StaticObjs::instance()->fightManager.get() : nullptr;
        // With no static objects or no fight manager, fight is null and the buttons keep their
        // words.
        const bool compact = fight && fight->isFight && canvas->CanvasRect().width < narrowCanvas;
        // The children are touched just when the answer changes, so a steady state costs one
        // comparison a frame.
        if (compact != compact_) Apply(compact);
    }
    // Hidden during the results, it is fitted again as it comes back.
    void OnEnable() override { LateUpdate(); }
    std::string_view TypeName() const override { return "CompactColumn"; }

private:
    // Starts false to match the full-width buttons BuildHud makes; the first refit comes when a
    // fight begins on a narrow canvas.
    bool compact_ = false;

    // Switches one button between its two forms by changing its width, its label and the place of
    // its icon. Each part is optional, and a missing one is skipped.
    void Fit(Transform& button, bool compact) {
        if (auto* r = button.gameObject().GetComponent<ui::RectTransform>())
            r->sizeDelta.x = compact ? compactWidth : fullWidth;
        if (Transform* label = button.Find("Label")) label->gameObject().SetActive(!compact);
        Transform* icon = button.Find("Icon");
        auto* ir = icon ? icon->gameObject().GetComponent<ui::RectTransform>() : nullptr;
        // The piggy bank's outer widget ends here: it takes the new width, but its icons belong to
        // the two buttons inside it.
        if (!ir) return;
        // The icon keeps its size in both forms and just moves: to the middle when compact,
        // otherwise back to the left offset that Builder::Button works out, 39.68 * 0.35 + 6,
        // about 19.9.
        const Vec2 size = ir->sizeDelta;
        if (compact)
            ir->Place({0.5f, 0.5f}, size, {});
        else
            ir->Place({0, 0.5f}, size, {size.x * 0.35f + 6, 0});
    }
    // Records the new state, then fits each child of the column. The inner loop goes one level
    // deeper and takes just the children that are buttons themselves: PiggyOpen and PiggyLocked
    // qualify, while the Icon and Label of an ordinary button are passed over.
    void Apply(bool compact) {
        compact_ = compact;
        Transform& column = transform();
        for (int i = 0; i < column.childCount(); ++i) {
            Transform& b = *column.GetChild(i);
            Fit(b, compact);
            // A button of two looks (the piggy bank: open and locked) fits each look.
            for (int k = 0; k < b.childCount(); ++k)
                if (b.GetChild(k)->gameObject().GetComponent<ui::Button>()) Fit(*b.GetChild(k), compact);
        }
    }
};

// The reward meter: the coins won, the needle over its zones, the time left and the button.
BonusMeter& Meter(Builder& b, const std::string& name, Transform* parent, bool blue) {
    // Builds one hidden meter panel and returns its component. The name matters twice: it names
    // the screen object, and it is the argument the claim button sends.
    Object* card = nullptr;
    // An opaque card: the level bar it covers does not show through its title.
    Object& screen = b.Screen(name, parent, {520, 420}, &card, Color(0.08f, 0.09f, 0.12f, 0.97f));
    // The meter is an offer: presses beside its card reach what lies under it (an arena's result).
    screen.GetComponent<ui::Image>()->raycastTarget = false;
    // Lighter than the usual dim layer, 25% black instead of 55%, since what lies beside the card
    // stays in use.
    screen.GetComponent<ui::Image>()->SetColor(Color(0, 0, 0, 0.25f));
    // Above the middle, clear of an arena's result card at the bottom.
    card->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 80});
    Transform* c = &card->transform();
    b.Label("Title", c, blue ? "Multiply your blue coins" : "Multiply your coins", 32, {0.5f, 1}, {500, 50},
            {0, -16});
    // The zones the needle sweeps: x2 at the edges, x2.5 between, x3 in the middle.
    Object& dial = b.Widget("Dial", c, {0.5f, 0.5f}, {340, 170}, {0, 20});
    // Five zones, each 64 wide, at centres that mirror each other around 0. The outer ones reach
    // 135 + 32 = 167, just inside the half width of the 340 wide dial, and neighbours stand 3 or 4
    // apart. The BonusMeter is handed the needle and none of these zones.
    const struct {
        const char* text;
        float x;
        Color color;
    } zones[] = {{"x2", -135, kNeutral}, {"x2.5", -68, kGood}, {"x3", 0, kGold}, {"x2.5", 68, kGood},
                 {"x2", 135, kNeutral}};
    for (auto& z : zones) {
        // The names repeat, since x2 and x2.5 appear on both sides, so a zone cannot be told apart
        // by its name.
        Object& zone = b.Widget(std::string("Zone") + z.text, &dial.transform(), {0.5f, 1}, {64, 40}, {z.x, 0});
        b.Fill(zone, z.color, 10).raycastTarget = false;
        b.Label("Text", &zone.transform(), z.text, 22, {0.5f, 0.5f}, {64, 40});
    }
    Object& pivot = b.Widget("Needle", &dial.transform(), {0.5f, 0}, {12, 130}, {0, 0});
    // The needle turns about its pivot. At the bottom middle its foot stays put and its tip sweeps
    // past the zones; from the centre it would spin like a propeller.
    pivot.GetComponent<ui::RectTransform>()->pivot = {0.5f, 0};
    b.Fill(pivot, Color::White(), 6).raycastTarget = false;
    pivot.AddComponent<NeedleSwing>();
    auto& amount = b.Label("txtTotCoins", c, "+0", 40, {0.5f, 0}, {300, 56}, {16, 124});
    amount.SetColor(kGold);
    auto& coinIcon = b.Icon(blue ? "BlueCoin" : "Coin", c, blue ? "bluecoin" : "coin", {0.5f, 0}, {44, 44},
                            {-120, 130});
    Object& timeBar = b.Widget("TimeLeft", c, {0.5f, 0}, {440, 10}, {0, 104});
    b.Fill(timeBar, Color(1, 1, 1, 0.15f), 5).raycastTarget = false;
    Object& timeFill = b.Full("Fill", &timeBar.transform());
    auto& fill = b.Fill(timeFill, kPlay, 5);
    // A filled image can be drawn in part, which is how the bar shows the time left; the meter
    // gets it as imgFillTime.
    fill.type = ui::ImageType::Filled;
    fill.raycastTarget = false;
    Object& claim = b.Button("BtnMeterClaim", c, "BonusMeter.GetBonus", {0.5f, 0}, {320, 70}, {0, 22}, kGood,
                             "Watch advert", "play");
    // Both meters name the same operation, so the panel's name goes along as the argument to tell
    // them apart.
    claim.GetComponent<ui::Button>()->arguments = {name};
    // The component sits on the screen object, not on the card, so its gameObject() is the whole
    // panel. BuildHud relies on this when it passes the meters to UiManager.
    BonusMeter& meter = screen.AddComponentWith<BonusMeter>([&](BonusMeter& m) {
        m.pin = &pivot;
        m.txtTotCoins = &amount;
        m.imgFillTime = &fill;
        // Null on a meter for plain coins, so code that uses it must check first.
        m.blueCoin = blue ? &coinIcon.gameObject() : nullptr;
        m.isBlueCoin = blue;
    });
    // Hidden here, which is why the list at the end of BuildHud leaves the meters out.
    screen.SetActive(false);
    return meter;
}

}  // namespace

// Creates the Hud object under the given parent and returns the UiManager attached to it. The
// local references collected on the way down are used in the last two blocks, so a widget that
// Tutorial or UiManager needs must be built before them.
UiManager& BuildHud(eng::Scene& scene, Transform* parent) {
    Builder b{scene};
    Object& hud = scene.CreateObject("Hud", parent);
    hud.AddComponent<ui::RectTransform>();
    // The base order of the interface. Two layers further down set their own against it: the
    // tutorial hints at 12 and the gem offer at 50.
    hud.AddComponent<ui::Canvas>().sortingOrder = 10;
    Transform* root = &hud.transform();

    // ---- counters, top left ----
    Object& counters = b.Widget("Counters", root, {0, 1}, {kCounterStep * 3 + kCounterWidth, 46}, {16, -14});
    Transform* ct = &counters.transform();
    ui::Text& coins = b.Counter("Coins", ct, "coin", {0, 0}, nullptr, kGold);
    // Coins, gems and money always; blue coins last, from the later worlds on. Narrow enough for
    // a portrait phone.
    ui::Text& gems = b.Counter("Gems", ct, "gem", {kCounterStep, 0});
    Object* bluePill = nullptr;
    // Made before the money counter but placed in the fourth slot, at 134 * 3 = 402. Being last in
    // the row, it leaves no hole while it is hidden.
    ui::Text& blue = b.Counter("BlueCoins", ct, "bluecoin", {kCounterStep * 3, 0}, &bluePill);
    Object* moneyPill = nullptr;
    ui::Text& money = b.Counter("Money", ct, "coin", {kCounterStep * 2, 0}, &moneyPill, kGood);
    money.SetText("$0");
    // Relies on the name Counter gives its icon; rename the two together.
    Object* moneyIcon = &moneyPill->transform().Find("Icon")->gameObject();
    // Hangs just below the money pill as its child, so it moves and hides with the pill.
    ui::Text& addMoney = b.Label("txtAddMoney", &moneyPill->transform(), "+0 $", 24, {0.5f, 0}, {150, 40}, {0, -40});
    addMoney.SetColor(kGood);
    addMoney.gameObject().SetActive(false);

    // ---- level bars, top centre ----
    Object& panelLevels = b.Widget("panelLevels", root, {0.5f, 1}, {420, 92}, {0, -80});
    // Two bars share the top of panelLevels, so one shows at a time: this one starts visible,
    // barAction starts hidden, and LevelBars receives both.
    Object& barNormal = b.Widget("barNormal", &panelLevels.transform(), {0.5f, 1}, {420, 92});
    b.Fill(barNormal, kPanel, 18).raycastTarget = false;
    auto& levelNo = b.Label("txtLevelNo", &barNormal.transform(), "Level 1", 26, {0.5f, 1}, {300, 34}, {0, -4});
    // The dots stand on a strip that slides sideways inside a fixed window between the world
    // icons; the window clips them, so the strip never runs past the bar.
    Object& dotWindow = b.Widget("LevelDots", &barNormal.transform(), {0.5f, 0}, {300, 40}, {0, 8});
    dotWindow.AddComponent<ui::RectMask>();
    // Thirty dots at a step of 18 make the strip 540 wide, while the window shows 300, about
    // sixteen dots at once. LevelBarNormal is given the strip to slide.
    Object& strip = b.Widget("panelImgsLvl", &dotWindow.transform(), {0, 0.5f}, {30 * 18, 40});
    // Kept in level order: index 0 is the dot named Lvl1, index 29 is Lvl30.
    std::vector<eng::Handle<ui::Image>> dots;
    for (int i = 0; i < 30; ++i) {
        // Each dot is 14 wide with a gap of 4. The last starts at 29 * 18 = 522 and ends at 536,
        // inside the strip. The count, the step and the strip's width belong together.
        Object& dot = b.Widget("Lvl" + std::to_string(i + 1), &strip.transform(), {0, 0.5f}, {14, 14},
                               {float(i) * 18, 0});
        auto& img = dot.AddComponent<ui::Image>();
        img.sprite = "circle";
        img.raycastTarget = false;
        dots.emplace_back(&img);
    }
    auto& currWorld = b.Icon("currWorldIcon", &barNormal.transform(), "star", {0, 0.5f}, {40, 40}, {12, -10}, kGold);
    auto& nextWorld = b.Icon("nextWorldIcon", &barNormal.transform(), "lock", {1, 0.5f}, {40, 40}, {-12, -10});
    auto& normal = barNormal.AddComponentWith<LevelBarNormal>([&](LevelBarNormal& n) {
        n.allLevelImgs = dots;
        n.txtLevelNo = &levelNo;
        n.panelImgsLvl = &strip;
        n.currWorldIcon = &currWorld;
        n.nextWorldIcon = &nextWorld;
        n.worldIcons = {"star", "shield", "bolt", "skull", "trophy"};
    });
    (void)normal;
    Object& barAction = b.Widget("barAction", &panelLevels.transform(), {0.5f, 1}, {420, 44});
    b.Fill(barAction, kPanel, 22).raycastTarget = false;
    Object& track = b.Widget("Track", &barAction.transform(), {0.5f, 0.5f}, {300, 16});
    b.Fill(track, Color(1, 1, 1, 0.15f), 8).raycastTarget = false;
    Object& trackFill = b.Full("imgLevelFill", &track.transform());
    // The fill stretches over the whole track and is shown in part, so its length follows the
    // track if that is resized.
    auto& levelFill = b.Fill(trackFill, kPlay, 8);
    levelFill.type = ui::ImageType::Filled;
    levelFill.raycastTarget = false;
    auto& curLevel = b.Label("txtCurrentLevel", &barAction.transform(), "1", 24, {0, 0.5f}, {50, 40}, {6, 0});
    auto& nextLevel = b.Label("txtNextLevel", &barAction.transform(), "2", 24, {1, 0.5f}, {50, 40}, {-6, 0});
    // Made before LevelBars, which takes a pointer to this component as its progress bar.
    auto& action = barAction.AddComponentWith<LevelBarAction>([&](LevelBarAction& a) {
        a.imgLevelFill = &levelFill;
        a.txtCurrentLevel = &curLevel;
        a.txtNextLevel = &nextLevel;
    });
    barAction.SetActive(false);
    auto& bars = panelLevels.AddComponentWith<LevelBars>([&](LevelBars& l) {
        l.barNormal = &barNormal;
        l.barAction = &barAction;
        l.levelProgressBar = &action;
    });

    // ---- the zombies left, bottom centre (the start button's place, which is hidden during a
    // fight) ----
    Object& readout = b.Widget("FightReadout", root, {0.5f, 0}, {420, 80}, {0, kBannerRoom + 16});
    Object& zombiesPill = b.Widget("ZombiesLeft", &readout.transform(), {0.5f, 0}, {240, 36}, {0, 12});
    b.Fill(zombiesPill, kPanel, 18).raycastTarget = false;
    b.Icon("Skull", &zombiesPill.transform(), "skull", {0, 0.5f}, {26, 26}, {8, 0}, Color::Rgb8(150, 230, 120));
    auto& zombiesText = b.Label("txtZombiesLeft", &zombiesPill.transform(), "", 22, {0, 0.5f}, {196, 36}, {40, 0});
    zombiesText.alignment = ui::TextAnchor::MiddleLeft;
    // The pill is hidden, not the readout around it. FightReadout sits on the outer widget, which
    // stays active, so it can bring the pill back.
    zombiesPill.SetActive(false);
    readout.AddComponentWith<FightReadout>([&](FightReadout& r) {
        r.zombiesLeft = &zombiesPill;
        r.txtZombiesLeft = &zombiesText;
    });

    // ---- settings, top right ----
    Object& btnSettings = b.Button("btnSettings", root, "UiManager.BtnSettings", {1, 1}, {64, 64}, {-16, -14},
                                   kPanel, "", "gear");
    // Drops down under the settings button: the button ends 14 + 64 = 78 below the top of the
    // screen and this panel starts at 86. Three rows of 56 at a step of 68 fill its height.
    Object& settingBG = b.Widget("settingBG", root, {1, 1}, {230, 224}, {-16, -86});
    b.Fill(settingBG, kPanel, 18);
    Transform* sb = &settingBG.transform();
    // The two sound buttons lie at the same place, and so do the two for vibration. None of them
    // is hidden here; UiManager receives all four and has to show one of each pair.
    Object& sound = b.Button("settingBtnSound", sb, "UiManager.BtnSettingSound", {0.5f, 1}, {206, 56}, {0, -12},
                             kGood, "Sound on", "bolt", 24);
    Object& soundOff = b.Button("settingBtnSoundOff", sb, "UiManager.BtnSettingSoundOff", {0.5f, 1}, {206, 56},
                                {0, -12}, kNeutral, "Sound off", "cross", 24);
    Object& vib = b.Button("settingBtnVib", sb, "UiManager.BtnSettingVib", {0.5f, 1}, {206, 56}, {0, -80}, kGood,
                           "Vibration on", "hand", 24);
    Object& vibOff = b.Button("settingBtnVibOff", sb, "UiManager.BtnSettingVibOff", {0.5f, 1}, {206, 56},
                              {0, -80}, kNeutral, "Vibration off", "cross", 24);
    b.Button("btnOpenSettings", sb, "UiManager.btnOpenSettings", {0.5f, 1}, {206, 56}, {0, -148}, kNeutral,
             "All settings", "gear", 24);
    settingBG.SetActive(false);

    // ---- map buttons, right column ----
    Object& right = b.Widget("MapButtons", root, {1, 0.5f}, {170, 420}, {-16, 20});
    Transform* rt = &right.transform();
    // The operation's prefix names the component that answers, which need not be UiManager: the
    // shop, the store and the piggy bank each name their own. The five entries stand 76 apart and
    // take 76 * 4 + 64 = 368 of the column's 420.
    Object& btnShop = b.Button("btnShop", rt, "PacksManager.BtnOpenShop", {1, 1}, {160, 64}, {0, 0}, kNeutral, "Shop", "cart", 24);
    Object& btnStore = b.Button("btnStore", rt, "StoreWeapons.BtnOpenStore", {1, 1}, {160, 64}, {0, -76}, kNeutral,
                                "Store", "star", 24);
    Object& btnTasks = b.Button("BtnTasks", rt, "", {1, 1}, {160, 64}, {0, -152}, kNeutral, "Tasks", "check", 24);
    Object& btnAi = b.Button("btnAiPlayer", rt, "UiManager.BtnOnAiPlayer", {1, 1}, {160, 64}, {0, -228}, kGood,
                             "Partner", "shield", 24);
    // A plain holder with no button of its own; its two looks, open and locked, are full buttons
    // laid over each other. UiManager shows or hides the holder.
    Object& btnPiggy = b.Widget("btnPiggyBank", rt, {1, 1}, {160, 64}, {0, -304});
    {
        Object& open = b.Button("PiggyOpen", &btnPiggy.transform(), "PiggyBank.ShowPanel", {0.5f, 0.5f}, {160, 64}, {}, kNeutral,
                                "Piggy", "piggy", 24);
        Object& locked = b.Button("PiggyLocked", &btnPiggy.transform(), "", {0.5f, 0.5f}, {160, 64}, {},
                                  Color(0.3f, 0.3f, 0.35f, 0.9f), "Piggy", "lock", 24);
        // The locked look still draws but does not react to a press.
        locked.GetComponent<ui::Button>()->interactable = false;
        (void)open;
    }
    // It reads the column's children at each change, so a new map button needs no registration. It
    // does need the 160 width and children named Icon and Label.
    right.AddComponent<CompactColumn>();

    // ---- endless entry, left ----
    Object& panelEndless = b.Widget("panelEndless", root, {0, 0.5f}, {190, 70}, {16, 20});
    b.Button("BtnEndless", &panelEndless.transform(), "UiManager.BtnEndless", {0.5f, 0.5f}, {190, 70}, {}, kPlay,
             "Endless", "skull", 26);
    // The same size and place as the endless button, so it covers it completely. Its backing keeps
    // its raycastTarget, unlike most backings here.
    Object& endlessLocked = b.Widget("EndlessLocked", &panelEndless.transform(), {0.5f, 0.5f}, {190, 70});
    b.Fill(endlessLocked, Color(0.3f, 0.3f, 0.35f, 0.9f), 22);
    b.Icon("Icon", &endlessLocked.transform(), "lock", {0, 0.5f}, {36, 36}, {10, 0});
    b.Label("Text", &endlessLocked.transform(), "Endless at level 10", 18, {0.5f, 0.5f}, {140, 60}, {20, 0});

    // ---- start button and its neighbours, bottom centre ----
    Object& btnStart = b.Widget("btnStartFight", root, {0.5f, 0}, {320, 92}, {0, kBannerRoom + 30});
    b.Fill(btnStart, kPlay, 30);
    btnStart.AddComponent<ui::Button>().operation = "UiManager.BtnStartFight";
    btnStart.AddComponent<ActionBtnAnim>();
    b.Label("LabelNormal", &btnStart.transform(), "FIGHT", 40, {0.5f, 0.5f}, {320, 92});
    b.Label("LabelBoss", &btnStart.transform(), "BOSS FIGHT", 36, {0.5f, 0.5f}, {320, 92}).gameObject().SetActive(false);
    b.Label("LabelBonus", &btnStart.transform(), "BONUS LEVEL", 34, {0.5f, 0.5f}, {320, 92})
        .gameObject()
        .SetActive(false);
    // The hint stands over the button on a dark backing; its arrow, between them, points down at it.
    Object& startHint = b.Widget("btnStartFight_Tutorial", root, {0.5f, 0}, {440, 48}, {0, kBannerRoom + 172});
    // Counted from the bottom of the screen, the button reaches from 86 to 178 and the hint starts
    // at 228, which leaves 50 for the arrow of 40. Its backing takes no presses.
    b.Fill(startHint, Color(0.05f, 0.06f, 0.09f, 0.78f), 20).raycastTarget = false;
    b.Label("Text", &startHint.transform(), "Tap FIGHT to hold the gates!", 26, {0.5f, 0.5f}, {420, 48});
    b.Icon("Hand", &startHint.transform(), "arrow", {0.5f, 0}, {40, 40}, {0, -46}, Color::White())
        .transform()
        .SetLocalEulerAngles({0, 0, -90});
    startHint.SetActive(false);
    // This and the free hammer stand side by side above the start button, from -235 to -15 and
    // from 10 to 240 around the middle, with their lower edge at 192, clear of the button's top at
    // 178.
    Object& btnRepair = b.Button("btnRepairDoors", root, "UiManager.BtnDoorRepair", {0.5f, 0}, {220, 64},
                                 {-125, kBannerRoom + 136}, kGood, "Repair 1", "gem", 24);
    Object& btnBonusWeapon = b.Button("btnBonusWeapon", root, "UiManager.BtnBonusWeapon", {0.5f, 0}, {230, 64},
                                      {125, kBannerRoom + 136}, kPlay, "Free hammer", "play", 24);

    // ---- floating offers, left, under the endless entry (the right column holds the map buttons) ----
    Object& floatCoins = b.Button("panelRewardFloatingCoins", root, "UiManager.BtnFloatReward", {0, 0.5f}, {230, 70},
                                  {16, -70}, kGood, "+0", "coin", 26);
    // The label exists because the button was given a text; with an empty string Button would make
    // none and this lookup would have nothing to find. The "+0" is therefore needed even though it
    // is replaced later.
    ui::Text* floatText = floatCoins.transform().Find("Label")->gameObject().GetComponent<ui::Text>();
    Object& floatTank = b.Button("panelRewardFloatingTank", root, "UiManager.BtnTank", {0, 0.5f}, {230, 70},
                                 {16, -150}, kGood, "Ride the tank", "play", 24);

    // ---- notices ----
    Object& notiMoney = b.Label("notiColletMoney", root, "Collect your coins!", 30, {0.5f, 0.5f}, {500, 60}, {0, 120})
                            .gameObject();
    Object& notiRide = b.Label("notiRideReady", root, "The tank is ready!", 30, {0.5f, 0.5f}, {500, 60}, {0, 60})
                           .gameObject();

    // ---- screens ----
    Object* card = nullptr;
    // Not made with Screen: it has no dim layer, and its banner takes no presses, so the rest of
    // the interface can still be reached during a victory.
    Object& victory = b.Full("panelVictory", root);
    {
        Object& banner = b.Widget("Banner", &victory.transform(), {0.5f, 0.5f}, {560, 200}, {0, 60});
        b.Fill(banner, Color(0.1f, 0.35f, 0.15f, 0.88f), 26).raycastTarget = false;
        // Raised by half its height, so it straddles the banner's top edge.
        b.Icon("Trophy", &banner.transform(), "trophy", {0.5f, 1}, {80, 80}, {0, 40}, kGold);
        auto& title = b.Label("Title", &banner.transform(), "VICTORY!", 64, {0.5f, 0.5f}, {540, 80}, {0, 10});
        title.SetColor(kGold);
    }
    auto& victoryLevel = b.Label("txtVictoryCurrentLevel", &victory.transform(), "Level 1", 34, {0.5f, 0.5f},
                                 {400, 50}, {0, 0});
    // Replaces the place given above. The banner reaches from -40 to 160 around the middle of the
    // screen and its title is centred at 70, so at 10 the level stands inside the banner, under
    // the title.
    victoryLevel.gameObject().transform().SetLocalPosition({0, 10, 0});

    // Each Screen call overwrites the shared card pointer, so the block that fills a card must
    // come directly after its call and before the next one.
    Object& failed = b.Screen("panelFailed", root, {520, 360}, &card, Color(0.25f, 0.07f, 0.07f, 0.92f));
    {
        Transform* c = &card->transform();
        b.Icon("Skull", c, "skull", {0.5f, 1}, {70, 70}, {0, -18}, Color::Rgb8(240, 220, 220));
        b.Label("Title", c, "YOU FELL", 52, {0.5f, 1}, {480, 64}, {0, -92}).SetColor(Color::Rgb8(255, 120, 110));
        b.Button("BtnPlayerRevive", c, "UiManager.BtnPlayerRevive", {0.5f, 0}, {380, 76}, {0, 112}, kGood,
                 "Revive (advert)", "play", 28);
        b.Button("BtnRetryLevel", c, "UiManager.BtnRetryLevel", {0.5f, 0}, {380, 70}, {0, 26}, kNeutral,
                 "Retry level", "arrow", 28);
    }

    Object& bonus = b.Screen("panelBonusLevel", root, {600, 420}, &card);
    Object* paid = nullptr;
    Object* free = nullptr;
    {
        Transform* c = &card->transform();
        b.Icon("Star", c, "star", {0.5f, 1}, {64, 64}, {0, -16}, kGold);
        b.Label("Title", c, "BONUS LEVEL", 48, {0.5f, 1}, {560, 60}, {0, -84}).SetColor(kGold);
        b.Label("Text", c, "Ten waves, coins for every kill.", 26, {0.5f, 1}, {560, 40}, {0, -142}, false);
        // The paid and the free choices take the same place on the card, so one group shows at a
        // time; UiManager gets both. Two buttons of 270 in a width of 560 leave 20 between them.
        // The button for a normal level stands outside both groups and stays in view with either.
        paid = &b.Widget("PaidChoices", c, {0.5f, 0}, {560, 170}, {0, 96});
        b.Button("BtnBonusLvlWithGem", &paid->transform(), "UiManager.BtnBonusLvlWithGem", {0, 1}, {270, 76}, {0, 0},
                 kPlay, "Play for 10", "gem", 28);
        b.Button("BtnBonusLvlWithAd", &paid->transform(), "UiManager.BtnBonusLvlWithAd", {1, 1}, {270, 76}, {0, 0},
                 kGood, "Watch advert", "play", 26);
        free = &b.Widget("FreeChoice", c, {0.5f, 0}, {560, 170}, {0, 96});
        b.Button("BtnBonusLvlFirstTime", &free->transform(), "UiManager.BtnBonusLvlFirstTime", {0.5f, 1}, {340, 76},
                 {0, 0}, kPlay, "Play free", "play", 30);
        b.Button("BtnBonusLvlNoBonus", c, "UiManager.BtnBonusLvlNoBonus", {0.5f, 0}, {300, 60}, {0, 22}, kNeutral,
                 "Normal level", "", 24);
    }

    Object& endlessOffer = b.Screen("panelEndlessLevel", root, {560, 340}, &card);
    {
        Transform* c = &card->transform();
        b.Icon("Skull", c, "skull", {0.5f, 1}, {64, 64}, {0, -16}, kPlay);
        b.Label("Title", c, "ENDLESS MODE", 46, {0.5f, 1}, {520, 60}, {0, -84}).SetColor(kPlay);
        b.Label("Text", c, "Waves without end. How long can you hold?", 24, {0.5f, 1}, {520, 40}, {0, -140}, false);
        b.Button("BtnEndlessPlay", c, "UiManager.BtnEndlessPlay", {0.5f, 0}, {300, 76}, {0, 100}, kPlay, "Play",
                 "play", 30);
        b.Button("BtnEndlessClose", c, "UiManager.BtnEndlessClose", {0.5f, 0}, {300, 60}, {0, 24}, kNeutral,
                 "Not now", "", 24);
    }

    // The two meters differ in their names alone; each name is also what the claim button sends.
    BonusMeter& meterLevel = Meter(b, "panelRewardMeterLevelComplete", root, false);
    BonusMeter& meterBonus = Meter(b, "panelRewardMeterBonusLevels", root, false);

    // A small panel without a dim layer, so the map around it stays in view and in reach.
    Object& piggy = b.Widget("panelPiggyBank", root, {0.5f, 0.5f}, {420, 200}, {0, 40});
    b.Fill(piggy, kPanel, 22);
    b.Icon("Piggy", &piggy.transform(), "piggy", {0.5f, 1}, {70, 70}, {0, -14}, Color::Rgb8(255, 160, 190));
    b.Label("Title", &piggy.transform(), "Gems saved in the piggy bank", 24, {0.5f, 1}, {400, 40}, {0, -88});
    Object& piggyTrack = b.Widget("Track", &piggy.transform(), {0.5f, 0}, {340, 20}, {0, 26});
    b.Fill(piggyTrack, Color(1, 1, 1, 0.15f), 10).raycastTarget = false;
    Object& piggyFillObj = b.Full("Fill", &piggyTrack.transform());
    auto& piggyFill = b.Fill(piggyFillObj, Color::Rgb8(255, 120, 170), 10);
    piggyFill.type = ui::ImageType::Filled;

    Object& todayOffer = b.Screen("panelTodayOffer", root, {520, 330}, &card);
    {
        Transform* c = &card->transform();
        b.Icon("Chest", c, "chest", {0.5f, 1}, {80, 80}, {0, -16}, kGold);
        b.Label("Title", c, "Today's chest", 42, {0.5f, 1}, {480, 56}, {0, -100});
        b.Button("OpenChestBoxWithAd", c, "UiManager.OpenChestBoxWithAd", {0.5f, 0}, {320, 72}, {0, 96}, kGood,
                 "Open (advert)", "play", 26);
        b.Button("BtnTodayOfferClose", c, "UiManager.BtnTodayOfferClose", {0.5f, 0}, {320, 56}, {0, 26}, kNeutral,
                 "No thanks", "", 24);
    }

    Object& adsGem = b.Screen("panelAdsGem", root, {520, 320}, &card);
    {
        // The stores open it when gems run short: it draws over their screens (order 40).
        auto& layer = adsGem.AddComponent<ui::Canvas>();
        // Lets this nested canvas sort by its own number instead of the Hud's 10.
        layer.overrideSorting = true;
        layer.sortingOrder = 50;
        Transform* c = &card->transform();
        b.Icon("Gem", c, "gem", {0.5f, 1}, {70, 70}, {0, -16});
        b.Label("Title", c, "Not enough gems", 40, {0.5f, 1}, {480, 56}, {0, -92});
        b.Button("BtnAdGem", c, "UiManager.BtnAdGem", {0.5f, 0}, {340, 72}, {0, 96}, kGood, "+10 (advert)", "gem",
                 26);
        b.Button("BtnAdGemNoThanks", c, "UiManager.BtnAdGemNoThanks", {0.5f, 0}, {320, 56}, {0, 26}, kNeutral,
                 "No thanks", "", 24);
    }

    Object& settings = b.Screen("panelSettings", root, {520, 420}, &card);
    SettingsPanel* settingsPanel = nullptr;
    {
        Transform* c = &card->transform();
        b.Label("Title", c, "SETTINGS", 44, {0.5f, 1}, {480, 60}, {0, -18});
        // The heights here must match those passed to pair below, as the row's words and its
        // buttons are placed separately. The rows are 80 apart.
        const struct {
            const char* row;
            float y;
        } rows[] = {{"Sound effects", -96}, {"Music", -176}, {"Vibration", -256}};
        for (auto& r : rows) b.Label(std::string("Row") + r.row, c, r.row, 28, {0, 1}, {240, 60}, {30, r.y}, false)
                                 .alignment = ui::TextAnchor::MiddleLeft;
        // Makes both buttons of one row at the same place. The label tells the present state and
        // the operation makes the change: the button reading "Off" runs the operation that turns
        // the setting on, and the one reading "On" turns it off. SettingsPanel receives both to
        // show the right one.
        auto pair = [&](const char* on, const char* off, const char* opOn, const char* opOff, float y,
                        Object*& onObj, Object*& offObj) {
            onObj = &b.Button(on, c, opOn, {1, 1}, {170, 60}, {-30, y}, kNeutral, "Off", "", 26);
            offObj = &b.Button(off, c, opOff, {1, 1}, {170, 60}, {-30, y}, kGood, "On", "", 26);
        };
        // These hold no value until pair fills them through its reference parameters, so all three
        // calls must come before the component below reads them.
        Object *soundOn, *soundOffB, *musicOn, *musicOff, *vibOn, *vibOffB;
        pair("btnSoundOn", "btnSoundOff", "SettingsPanel.BtnSoundOn", "SettingsPanel.BtnSoundOff", -96, soundOn,
             soundOffB);
        pair("btnBGSoundOn", "btnBGSoundOff", "SettingsPanel.BtnBGSoundOn", "SettingsPanel.BtnBGSoundOff", -176,
             musicOn, musicOff);
        pair("btnVibrationOn", "btnVibrationOff", "SettingsPanel.BtnVibrationOn", "SettingsPanel.BtnVibrationOff",
             -256, vibOn, vibOffB);
        b.Button("BtnCloseSettings", c, "UiManager.BtnCloseSettings", {0.5f, 0}, {260, 60}, {0, 22}, kPlay, "Close",
                 "", 26);
        settingsPanel = &card->AddComponentWith<SettingsPanel>([&](SettingsPanel& p) {
            p.btnSoundOn = soundOn;
            p.btnSoundOff = soundOffB;
            p.btnBGSoundOn = musicOn;
            p.btnBGSoundOff = musicOff;
            p.btnVibrationOn = vibOn;
            p.btnVibrationOff = vibOffB;
        });
    }
    (void)settingsPanel;

    // ---- tutorial hints ----
    Object& tutCanvas = b.Full("TutorialHints", root);
    Transform* tc = &tutCanvas.transform();
    // The return type is spelled out because a lambda without it would return the object by value,
    // and the caller needs the one in the scene.
    auto hint = [&](const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                    const char* icon) -> Object& {
        Object& o = b.Widget(name, tc, anchor, {460, 64}, offset);
        b.Fill(o, Color(0.05f, 0.06f, 0.09f, 0.78f), 20).raycastTarget = false;
        b.Icon("Icon", &o.transform(), icon, {0, 0.5f}, {40, 40}, {10, 0}, kPlay);
        b.Label("Text", &o.transform(), text, 26, {0.5f, 0.5f}, {400, 60}, {22, 0});
        // Each hint starts hidden, so the list at the end does not name them.
        o.SetActive(false);
        return o;
    };
    Object& dragText = hint("tutObj_0_text", "Drag anywhere to move", {0.5f, 0}, {0, 180}, "hand");
    // A bare holder for the hand and its words, so that the path moves them together. The path
    // below ends at the point where it starts, (-120, 200), so it can repeat without a jump.
    Object& finger = b.Widget("tutObj_1_Finger", tc, {0.5f, 0}, {90, 90}, {0, 200});
    b.Icon("Finger", &finger.transform(), "hand", {0.5f, 0.5f}, {80, 80}, {}, Color::White());
    // Its words on a dark backing: they sweep over the floor and the areas' cost signs.
    Object& fingerText = b.Widget("TextBack", &finger.transform(), {0.5f, 0}, {220, 44}, {0, -40});
    b.Fill(fingerText, Color(0.05f, 0.06f, 0.09f, 0.82f), 20).raycastTarget = false;
    b.Label("Text", &fingerText.transform(), "Drag to move", 26, {0.5f, 0.5f}, {210, 40});
    // The finger sweeps over the joystick's place until the player moves.
    finger.AddComponentWith<DoPath>([](DoPath& d) { d.pos = {{-120, 200}, {0, 240}, {120, 200}, {0, 170}, {-120, 200}}; });
    finger.SetActive(false);
    // The build hint: child 0 is its message, which goes once the hero is released; the hint itself
    // stays up while the tutorial's area is unbuilt.
    Object& build = b.Widget("tutObj_3_Build", tc, {0.5f, 0.5f}, {460, 64}, {0, -170});
    {
        // Must stay the first child made under the build hint, since the message is reached by its
        // index, 0.
        Object& msg = b.Widget("Message", &build.transform(), {0.5f, 0.5f}, {460, 64});
        b.Fill(msg, Color(0.05f, 0.06f, 0.09f, 0.78f), 20).raycastTarget = false;
        b.Label("Text", &msg.transform(), "Spend your coins: build an area", 26, {0.5f, 0.5f}, {440, 60});
        // The arrow at the area itself stands over the area's spot in the world (content).
        build.SetActive(false);
    }
    // This hint and the next two share one place with the build hint, below the middle of the
    // screen, so they are meant to show one at a time.
    Object& upgradeSpot = hint("tut_4_UpgradeSpot", "Step on the upgrade spot", {0.5f, 0.5f}, {0, -170}, "arrow");
    Object& upgradeGun = hint("tutObj_5_UpgradeGun", "Buy a damage upgrade", {0.5f, 0.5f}, {0, -170}, "bolt");
    Object& another = hint("tutObj_7_AnotherBuild", "Build another area", {0.5f, 0.5f}, {0, -170}, "coin");
    // Lets presses through the whole group, including the texts, whose own raycast setting is left
    // alone. Without it a hint could take the very drag or tap it asks for.
    tutCanvas.AddComponent<ui::CanvasGroup>().blocksRaycasts = false;
    // The hints draw above the signs that stand over the base in the world (their layer is 10).
    {
        auto& layer = tutCanvas.AddComponent<ui::Canvas>();
        // The start button's hint is a child of the root and not of this layer, so it keeps the
        // Hud's own order.
        layer.overrideSorting = true;
        layer.sortingOrder = 12;
    }

    Object& blinker = b.Full("blinker", root);
    // A white flash over the whole screen; it must not swallow a press made while it shows.
    b.Fill(blinker, Color(1, 1, 1, 0.6f), 0).raycastTarget = false;

    Object& paused = b.Full("panelPaused", root);
    // Unlike the flash, this layer keeps its raycastTarget, so it can take the presses meant for
    // the interface beneath it.
    b.Fill(paused, Color(0, 0, 0, 0.45f), 0);
    b.Label("Text", &paused.transform(), "Paused", 72, {0.5f, 0.5f}, {600, 100});

    // The starting state: what depends on the stage of play is off until something switches it on.
    // The meters, the hints, the settings drop-down and the action bar were hidden where they were
    // built. A new panel of this kind needs to be added here or hidden on its own, or it shows
    // from the first frame.
    for (Object* o : {&victory, &failed, &bonus, &endlessOffer, &piggy, &todayOffer, &adsGem, &settings, &blinker,
                      &paused, &floatCoins, &floatTank, &notiMoney, &notiRide, &btnRepair, &btnBonusWeapon,
                      &btnStart, &btnShop, &btnStore, &btnTasks, &btnAi, &btnPiggy, &panelEndless})
        o->SetActive(false);
    bluePill->SetActive(false);

    // Shares the start button and its hint with UiManager, so both components can switch the same
    // two objects; check both when changing when they appear.
    hud.AddComponentWith<Tutorial>([&](Tutorial& t) {
        t.tutObj_0_text = &dragText;
        t.tutObj_1_Finger = &finger;
        t.tutObj_2_BtnFight = &startHint;
        t.tutObj_3_Build = &build;
        t.tut_1_fightBtn = &btnStart;
        t.tut_4_UpgradeSpot = &upgradeSpot;
        t.tutObj_5_UpgradeGun = &upgradeGun;
        t.tutObj_7_AnotherBuild = &another;
        t.canvas = &tutCanvas;
    });

    // Attached last, when every widget it refers to exists. These all stand under the Hud object
    // that also carries the UiManager.
    return hud.AddComponentWith<UiManager>([&](UiManager& u) {
        // The map column is handed over twice, as part of this group and as panelStore, so either
        // path changes the same object.
        u.allVisibleUi = {&counters, &right, &readout};
        u.btnStartFight = &btnStart;
        u.btnStartFight_Tutorial = &startHint;
        u.btnSettings = &btnSettings;
        u.btnShop = &btnShop;
        u.btnStore = &btnStore;
        u.btnPiggyBank = &btnPiggy;
        u.BtnTasks = &btnTasks;
        u.btnAiPlayer = &btnAi;
        u.btnRepairDoors = &btnRepair;
        u.btnBonusWeapon = &btnBonusWeapon;
        u.panelEndless = &panelEndless;
        u.panelBlueCoin = bluePill;
        u.panelStore = &right;
        u.panelLevels = &panelLevels;
        u.panelVictory = &victory;
        u.txtVictoryCurrentLevel = &victoryLevel;
        u.panelFailed = {&failed};
        u.panelBonusLevel = &bonus;
        u.bonusLevelPaidChoices = paid;
        u.bonusLevelFreeChoice = free;
        u.panelEndlessLevel = &endlessOffer;
        // The meter component sits on its full screen, so this is the whole panel with its dim
        // layer, not just the card.
        u.panelRewardMeterLevelComplete = &meterLevel.gameObject();
        u.panelRewardMeterBonusLevels = &meterBonus.gameObject();
        u.panelPiggyBank = &piggy;
        u.imgPiggyFill = &piggyFill;
        u.panelRewardFloatingCoins = &floatCoins;
        u.txtRewardFloatingCoins = floatText;
        u.panelRewardFloatingTank = &floatTank;
        u.panelTodayOffer = &todayOffer;
        u.panelAdsGem = &adsGem;
        u.panelSettings = &settings;
        u.settingBG = &settingBG;
        u.settingBtnVib = &vib;
        u.settingBtnVibOff = &vibOff;
        u.settingBtnSound = &sound;
        u.settingBtnSoundOff = &soundOff;
        u.txtCoinsLabel = &coins;
        u.txtGemLabel = &gems;
        u.txtBlueCoinLabel = &blue;
        u.txtTotMoneyLabel = &money;
        // The object and not its text component, unlike the counters above, which are passed as
        // texts.
        u.txtAddMoney = &addMoney.gameObject();
        u.moneyIcon = moneyIcon;
        u.levelBars = &bars;
        u.blinker = &blinker;
        u.notiColletMoney = &notiMoney;
        u.notiRideReady = &notiRide;
        u.panelPaused = &paused;
    });
}

}  // namespace game
