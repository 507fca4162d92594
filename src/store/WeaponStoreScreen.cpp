/*
 * Builds the weapon store's whole widget tree in one pass and leaves it switched off.
 * BuildWeaponStoreScreen lays down backdrop, balances, tabs and scroll window, then one button per
 * design, the information box and the hints, and writes their handles into the StoreWeapons it is
 * given. Each button object carries a WeaponInfo with the design and a BtnStoreSkinWeapons with
 * handles to its face, popup and prices. Presses leave as operation names with string arguments.
 * Afterwards only WeaponStoreView does work here, copying the purse into the balances. Later
 * widgets cover earlier ones under the same parent, so creation order matters.
 */
#include "store/WeaponStoreScreen.h"

#include <string>

#include "core/Purse.h"
#include "core/StaticObjs.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "store/BtnStoreSkinWeapons.h"
#include "store/StoreWeapons.h"
#include "store/StoreWidgets.h"

namespace game {

namespace {

using eng::Color;
using eng::Handle;
using eng::Object;
using eng::Scene;
using eng::Transform;
using eng::Vec2;
namespace ui = eng::ui;
using namespace store_widgets;

const Color kBackdrop = Color::Rgb8(18, 20, 28);
// kCard and kCardDim serve twice: they paint the face and the hidden card as built, and each
// button's component receives them as btnColorNormal and btnColorUnVisible. A colour changed in
// only one of those places would jump when the component repaints the button.
const Color kCard = Color::Rgb8(52, 60, 78);
const Color kCardDim = Color::Rgb8(30, 33, 42);
const Color kBlue = Color::Rgb8(60, 120, 210);
const Color kCoinColor = Color::Rgb8(245, 200, 60);
const Color kBlueCoinColor = Color::Rgb8(80, 140, 255);

// The grid: three columns, four rows; the window scrolls a quarter of three rows per row, and
// the space below the last row holds its popup.
constexpr float kWindowW = 760, kWindowH = 540;
// The steps leave a gap of 15 both ways: 245 - 230 across and 175 - 160 down. Three columns span 2
// * 245 + 230 = 720 of the window's 760, which leaves 20 at each side.
constexpr float kBtnW = 230, kBtnH = 160, kColStep = 245, kRowStep = 175, kTopPad = 10;
// 540 + 3 * 175 = 1065. The last row starts 10 + 3 * 175 = 535 below the top and ends at 695; its
// popup reaches 194 further, to 889, so it stays inside the content and can be scrolled into view.
constexpr float kContentH = kWindowH + 3 * kRowStep;
constexpr float kPopupW = 230;
// 10 narrower than the popup at each side. The popup's backgrounds reckon 58 per action, this
// height and a gap of 8, so the two must change together.
constexpr float kActionW = 210, kActionH = 50;

// The weapon store's buttons: smaller corners, and a bare button when its texts are laid out by
// its owner.
Object& PlainButton(Scene& s, const std::string& name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 offset, Color c,
                    const std::string& text, const std::string& operation, std::vector<std::string> args = {},
                    float fontSize = 24) {
    return *store_widgets::Button(s, name, parent, anchor, size, offset, c, text, operation, std::move(args),
                                  {fontSize, 12, text.empty()})
                .object;
}

// ---- weapon pictures: a light body (the icon the button tints) and fixed-colour parts ----

struct Part {
    // Measured from the centre of the picture's holder, not from the body, so shifting a body
    // leaves its parts where they were.
    Vec2 size, offset;
    Color color;
    // A bare pointer is enough because PictureOf fills it with string literals, which live as long
    // as the program. The characters of a temporary string would dangle here.
    const char* sprite;
};
struct Picture {
    Vec2 bodySize, bodyOffset;
    std::vector<Part> parts;
};

// Body and parts share one space centred on the holder. In the rocket launcher the body covers x
// from -50 to 50 and the red disc, 26 wide at 60, covers 47 to 73: the overlap of 3 keeps a gap
// from showing at the nose. The body has no colour here, since that one is left to be tinted.
Picture PictureOf(WeaponType t) {
    const Color steel = Color::Rgb8(95, 100, 112), dark = Color::Rgb8(45, 48, 56), wood = Color::Rgb8(140, 90, 50);
    const Color red = Color::Rgb8(230, 70, 60), cyan = Color::Rgb8(80, 230, 255), orange = Color::Rgb8(255, 140, 40);
    switch (t) {
        case WeaponType::Rifle:
            return {{70, 26},
                    {-6, 4},
                    {{{56, 10}, {58, 8}, steel, ""}, {{30, 18}, {-52, 0}, wood, ""}, {{12, 24}, {-4, -18}, dark, ""}}};
        case WeaponType::ShotGun:
            return {{60, 24},
                    {-14, 2},
                    {{{64, 14}, {50, 6}, dark, ""}, {{34, 20}, {-58, -4}, wood, ""}, {{22, 10}, {22, -10}, wood, ""}}};
        case WeaponType::Uzi:
            return {{48, 30}, {0, 6}, {{{24, 10}, {36, 12}, steel, ""}, {{14, 34}, {4, -22}, dark, ""}}};
        case WeaponType::Pistol:
            return {{46, 22}, {0, 10}, {{{16, 8}, {30, 14}, steel, ""}, {{16, 32}, {-12, -14}, dark, ""}}};
        case WeaponType::RocketLauncher:
            return {{100, 24}, {0, 4}, {{{26, 26}, {60, 4}, red, "disc"}, {{12, 22}, {-14, -18}, dark, ""}}};
        case WeaponType::Katana:
            // The blade covers x from -34 to 70 and the grip from -65 to -35. The guard, 8 wide at
            // -34, hides the gap of 1 between them, and it comes last so that it lies on top.
            return {{104, 10}, {18, 0}, {{{30, 12}, {-50, 0}, dark, ""}, {{8, 26}, {-34, 0}, kGold, ""}}};
        case WeaponType::Hammer:
            return {{60, 44}, {22, 14}, {{{12, 70}, {22, -30}, wood, ""}}};
        case WeaponType::Banana:
            return {{34, 34},
                    {0, 0},
                    {{{82, 30}, {0, 0}, Color::Rgb8(250, 220, 60), "disc"}, {{10, 10}, {38, 8}, wood, ""}}};
        case WeaponType::Laser:
            return {
                {64, 26},
                {-10, 4},
                {{{36, 8}, {40, 6}, cyan, ""}, {{28, 28}, {-10, 4}, cyan, "bolt"}, {{12, 22}, {-20, -18}, dark, ""}}};
        case WeaponType::Quad:
            // The discs stand 20 apart in height and are 18 across, so 2 of the body shows between
            // the rows; the body, from -18 to 26 in height, frames all four.
            return {{64, 44},
                    {0, 4},
                    {{{18, 18}, {-13, 14}, red, "disc"},
                     {{18, 18}, {13, 14}, red, "disc"},
                     {{18, 18}, {-13, -6}, red, "disc"},
                     {{18, 18}, {13, -6}, red, "disc"},
                     {{12, 20}, {0, -26}, dark, ""}}};
        case WeaponType::Flame:
            return {{56, 28}, {-10, 2}, {{{30, 30}, {-54, 2}, orange, "disc"}, {{28, 28}, {40, 6}, orange, "heart"}}};
        case WeaponType::LightSaber:
            // The last part is the glow: the blade's own centre and length but 16 high against 10,
            // so it stands out by 3 above and below. Its alpha of 0.35 lets the tinted blade show
            // through.
            return {{100, 10},
                    {16, 0},
                    {{{28, 14}, {-50, 0}, steel, ""}, {{100, 16}, {16, 0}, Color(0.4f, 1, 0.5f, 0.35f), ""}}};
        default:
            // A type without a case of its own still gets a body to tint, only with no parts on
            // it.
            return {{60, 24}, {}, {}};
    }
}

// The picture under `parent`; returns its body, whose first child is the golden look.
ui::Image& WeaponPicture(Scene& s, const std::string& name, Transform* parent, WeaponType t, Vec2 offset) {
    const Picture p = PictureOf(t);
    // The holder takes the offset, so body and parts move as one. The parts are siblings of the
    // body and come after it, which keeps them above the body and above whatever is later hung
    // under the body, such as the golden look.
    Object& holder = ui::CreateWidget(s, name, parent, {0.5f, 0.5f}, {150, 80}, offset);
    Transform* ht = &holder.transform();
    ui::Image& body = Box(s, name + "Body", ht, {0.5f, 0.5f}, p.bodySize, p.bodyOffset, Color::White(), "", 6);
    int i = 0;
    for (const Part& part : p.parts)
        Box(s, name + "Part" + std::to_string(i++), ht, {0.5f, 0.5f}, part.size, part.offset, part.color, part.sprite,
            5);
    return body;
}

// A nested drawing layer of its own order.
ui::Canvas& Layer(Object& o, int order) {
    auto& c = o.AddComponent<ui::Canvas>();
    // Without this the nested canvas would draw at its parent's place in the order and
    // sortingOrder would have no effect.
    c.overrideSorting = true;
    c.sortingOrder = order;
    return c;
}

LevelStars Stars(Scene& s, const std::string& name, Transform* parent, Vec2 anchor, Vec2 offset, float size) {
    LevelStars out;
    for (size_t i = 0; i < 3; ++i) {
        // The middle star sits on the offset and the others one star and a gap of 4 away: with
        // size 22 and offset.x 44 they land at 18, 44 and 70.
        const Vec2 at{offset.x + (float(i) - 1) * (size + 4), offset.y};
        ui::Image& star = Box(s, name + "Star" + std::to_string(i), parent, anchor, {size, size}, at,
                              Color::Rgb8(70, 74, 88), "star");
        // The gold fill is a child of the grey star, so hiding a star hides its fill too, while
        // hiding the fill alone leaves an empty star.
        ui::Image& fill = Box(s, name + "Star" + std::to_string(i) + "Fill", &star.gameObject().transform(),
                              {0.5f, 0.5f}, {size, size}, {}, kGold, "star");
        out.star[i] = &star.gameObject();
        out.fill[i] = &fill.gameObject();
    }
    return out;
}

// A balance: icon and number, from the left edge.
ui::Text& Balance(Scene& s, const std::string& name, Transform* parent, float x, Color c, const char* sprite) {
    Box(s, name + "Icon", parent, {0, 1}, {40, 40}, {x, -34}, c, sprite);
    return Label(s, name, parent, {0, 1}, {140, 44}, {x + 36, -32}, "0", 28, Color::White(), true,
                 ui::TextAnchor::MiddleLeft);
}

// ---- the balances follow the purse while the screen shows ----

class WeaponStoreView : public eng::Component {
public:
    // LateUpdate uses these unchecked, so all three must be set before its first run;
    // BuildWeaponStoreScreen does it straight after adding the component.
    Handle<ui::Text> gems, coins, blueCoins;
    void LateUpdate() override {
        const Purse* p = Purse::Current();
        // With no purse the texts keep their last numbers, which are the "0" of the build at
        // first.
        if (!p) return;
        gems->SetText(std::to_string(p->GetCurrentGem()));
        coins->SetText(std::to_string(p->GetCurrentCoin()));
        blueCoins->SetText(std::to_string(p->GetCurrentBlueCoin()));
    }
    std::string_view TypeName() const override { return "WeaponStoreView"; }
};

// One weapon's button with its popup; the entry lives on the button.
void WeaponButton(Scene& s, Transform* content, const WeaponDesign& d, StoreWeapons& store) {
    // The weapon's name goes into the name of every widget of the button, which keeps them apart
    // from those of the other weapons. Two designs of one type would share all their names.
    const std::string n = "StoreWeapon_" + std::string(ToString(d.type));
    // Column 1 is the centre, so columns 0, 1 and 2 give x = -245, 0 and 245. Rows go down from
    // the top edge: row 2 gives y = -10 - 2 * 175 = -360.
    const Vec2 at{(float(d.colId) - 1) * kColStep, -kTopPad - float(d.rowId) * kRowStep};
    Object& o = ui::CreateWidget(s, n, content, {0.5f, 1}, {kBtnW, kBtnH}, at);
    ui::Canvas& canvasBtn = Layer(o, kScreenOrder + 5);
    auto& hit = o.AddComponent<ui::Image>();  // takes the presses; the face below is what shows
    hit.SetColor(Color(0, 0, 0, 0));
    auto& press = o.AddComponent<ui::Button>();
    press.operation = "StoreWeapons.OnBtnClick";
    // All the weapon buttons share one operation, so this argument is what tells it which weapon
    // was pressed.
    press.arguments = {std::string(ToString(d.type))};

    // The cast limits the assignment to the design values and leaves the component base alone.
    // Unlocks, levels and the like are not copied, because WeaponInfo reads them from the store by
    // name on each get.
    WeaponInfo& w = o.AddComponentWith<WeaponInfo>([&](WeaponInfo& info) { static_cast<WeaponDesign&>(info) = d; });
    // Entries stand in the order of the designs. Building a second time would add to the list, not
    // replace it.
    store.entries.push_back(&w);
    // The face shakes and punches; the popup beside it stays where a press expects it.
    ui::Image& plate = Box(s, n + "Face", &o.transform(), {0.5f, 0.5f}, {kBtnW, kBtnH}, {}, kCard, "", 16);
    Transform* t = &plate.gameObject().transform();

    ui::Image& select =
        Box(s, n + "Select", t, {0.5f, 0.5f}, {kBtnW, kBtnH}, {}, Color(1, 0.86f, 0.35f, 0.22f), "", 16);
    // The badge hangs under the selection tint, so it can only be seen while the tint is active
    // too.
    ui::Image& equipped =
        Box(s, n + "Equipped", &select.gameObject().transform(), {1, 1}, {110, 28}, {-8, -8}, kGreen, "", 8);
    Label(s, n + "EquippedText", &equipped.gameObject().transform(), {0.5f, 0.5f}, {110, 28}, {}, "EQUIPPED", 17,
          Color::White(), true);
    ui::Image& icon = WeaponPicture(s, n + "Icon", t, d.type, {0, 14});
    // Read back from the body so that the golden cover matches it for each weapon without a second
    // table of sizes.
    const Vec2 bodySize = icon.rectTransform()->sizeDelta;
    ui::Image& golden = Box(s, n + "Golden", &icon.gameObject().transform(), {0.5f, 0.5f}, bodySize, {}, kGold, "", 6);
    Box(s, n + "GoldenStar", &golden.gameObject().transform(), {1, 1}, {26, 26}, {12, 12}, Color::Rgb8(255, 240, 150),
        "star");
    Label(s, n + "Name", t, {0.5f, 0}, {kBtnW - 16, 30}, {0, 34}, InfoBoxWeapons::SpacedName(ToString(d.type)), 22,
          Color::White(), true);
    ui::Image& lock = Box(s, n + "Lock", t, {1, 1}, {34, 34}, {-12, -12}, Color::White(), "lock");
    ui::Image& tag = Box(s, n + "PriceTag", t, {1, 0}, {92, 34}, {-10, 8}, Color::Rgb8(20, 24, 34), "", 10);
    Box(s, n + "PriceGem", &tag.gameObject().transform(), {0, 0.5f}, {24, 24}, {8, 0}, kGemColor, "crystal");
    ui::Text& cost = Label(s, n + "PriceText", &tag.gameObject().transform(), {1, 0.5f}, {58, 30}, {-6, 0}, "0", 22,
                           Color::White(), true, ui::TextAnchor::MiddleRight);
    // Not yet found: a blank card over the rest until the weapon is revealed.
    ui::Image& unVisible = Box(s, n + "Hidden", t, {0.5f, 0.5f}, {kBtnW - 10, kBtnH - 10}, {}, kCardDim, "", 14);
    Label(s, n + "HiddenMark", &unVisible.gameObject().transform(), {0.5f, 0.5f}, {kBtnW, 60}, {0, 10}, "?", 56, kMuted,
          true);
    Label(s, n + "HiddenText", &unVisible.gameObject().transform(), {0.5f, 0}, {kBtnW, 30}, {0, 14}, "Not found yet",
          20, kMuted);
    LevelStars stars = Stars(s, n, t, {0, 1}, {44, -22}, 22);

    // The popup hangs below the button, over the next row, in a layer above the other buttons.
    Object& popup = ui::CreateWidget(s, n + "Popup", &o.transform(), {0.5f, 0}, {kPopupW, 200}, {0, -200 + 6});
    // One above every weapon button's layer, not just above its own, or the buttons of the next
    // row would draw over the popup.
    ui::Canvas& canvasPopup = Layer(popup, kScreenOrder + 6);
    Transform* pt = &popup.transform();
    std::array<Handle<Object>, 3> bgs;
    for (size_t i = 0; i < 3; ++i) {
        // One panel for each number of actions: 78, 136 and 194 high. That is 14 above the first
        // action, 50 for each, 8 between them and 14 below the last, for example 14 + 50 + 8 + 50
        // + 14 = 136.
        ui::Image& bg = Box(s, n + "PopupBg" + std::to_string(i + 1), pt, {0.5f, 1},
                            {kPopupW, 20 + 58.0f * float(i + 1)}, {}, Color::Rgb8(22, 25, 34), "", 14);
        bg.raycastTarget = true;  // takes the presses meant for the button under it
        bgs[i] = &bg.gameObject();
    }
    // Builds one action: a bare button with its label at the left and, when `price` is given, a
    // currency icon and a cost at the right. All actions are put at the same spot at the top of
    // the popup, so they overlap until they are moved or hidden.
    auto action = [&](const std::string& what, Color c, const std::string& text, const std::string& op,
                      const char* currency, Color currencyColor, ui::Text** price) -> Object& {
        Object& b = PlainButton(s, n + what, pt, {0.5f, 1}, {kActionW, kActionH}, {0, -14}, c, "", op);
        Transform* bt = &b.transform();
        Label(s, n + what + "Label", bt, {0, 0.5f}, {110, 40}, {12, 0}, text, 20, Color::White(), true,
              ui::TextAnchor::MiddleLeft);
        // Equip passes null because it costs nothing. For the others the new text is handed back
        // through `price`, so that the button's component can fill in the number.
        if (price) {
            Box(s, n + what + "Currency", bt, {1, 0.5f}, {24, 24}, {-74, 0}, currencyColor, currency);
            *price = &Label(s, n + what + "Cost", bt, {1, 0.5f}, {60, 40}, {-8, 0}, "0", 22, Color::White(), true,
                            ui::TextAnchor::MiddleRight);
        }
        return b;
    };
    ui::Text *unlockCost = nullptr, *upgradeCost = nullptr, *goldenCost = nullptr;
    Object& btnUnlock =
        action("Unlock", kGreen, "UNLOCK", "BtnStoreSkinWeapons.BtnUnlock", "crystal", kGemColor, &unlockCost);
    // The currency is settled here from the design, once: gold for coins, blue for blue coins.
    // Only the number beside it is meant to change later.
    Object& btnUpgrade = action("Upgrade", kBlue, "UPGRADE", "BtnStoreSkinWeapons.BtnUpgrade", "disc",
                                d.isUpgradeWithCoins ? kCoinColor : kBlueCoinColor, &upgradeCost);
    Object& btnGolden = action("Golden", Color::Rgb8(190, 140, 20), "GOLDEN", "BtnStoreSkinWeapons.BtnGolden",
                               "crystal", kGemColor, &goldenCost);
    Object& btnEquip =
        action("Equip", Color::Rgb8(90, 96, 112), "EQUIP", "BtnStoreSkinWeapons.BtnEquip", "", {}, nullptr);

    // Comes last because it needs a handle to nearly everything made above. A widget added to the
    // button that must react to its state has to be passed on here as well.
    o.AddComponentWith<BtnStoreSkinWeapons>([&](BtnStoreSkinWeapons& b) {
        b.rowId = d.rowId;
        b.colId = d.colId;
        b.btnType = BtnType::StoreWeapon;
        b.face = &plate.gameObject();
        b.stars = stars;
        b.imgBtn = &plate;
        b.imgBtnIcon = &icon;
        b.imgGolden = &golden;
        b.selectImg = &select.gameObject();
        b.iconUnlock = &lock.gameObject();
        b.iconUnVisible = &unVisible.gameObject();
        b.btnColorNormal = kCard;
        b.btnColorUnVisible = kCardDim;
        b.txtCostUnlock = cost;
        b.priceTag = &tag.gameObject();
        b.canvasBtn = &canvasBtn;
        b.canvasPopup = &canvasPopup;
        // The base that the layers above were counted from, at + 5 for the button and + 6 for the
        // popup; the component must get the same one to keep its layers in step.
        b.sortingBase = kScreenOrder;
        b.panelEquip = &popup;
        b.txtBtnUnlockCost = unlockCost;
        b.txtBtnUpgradeCost = upgradeCost;
        b.txtBtnGoldenCost = goldenCost;
        b.btnUnlock = &btnUnlock;
        b.btnUpgrade = &btnUpgrade;
        b.btnGolden = &btnGolden;
        b.btnEquip = &btnEquip;
        b.panelBgs = bgs;
    });
    popup.SetActive(false);
}

// Lays out the panel with empty texts and gives their handles to an InfoBoxWeapons on the same
// object. Nothing about a weapon is known here, so the box stays blank until that component is
// told what to show.
InfoBoxWeapons& InfoBox(Scene& s, Transform* t) {
    ui::Image& box =
        Box(s, "StoreWeaponsInfoBox", t, {1, 0.5f}, {410, 540}, {-30, -40}, Color::Rgb8(28, 32, 44), "", 18);
    Transform* bt = &box.gameObject().transform();
    ui::Text& name = Label(s, "StoreWeaponsInfoName", bt, {0.5f, 1}, {380, 50}, {0, -20}, "", 36, Color::White(), true);
    LevelStars stars = Stars(s, "StoreWeaponsInfo", bt, {0.5f, 1}, {0, -92}, 34);
    // One line of the box at height `y`: icon, title and value. It returns the value's text, and
    // through `mark` the green "+1" beside it, kept as a separate object so it can be hidden while
    // the value stays.
    auto row = [&](const std::string& key, const std::string& title, float y, Color c, const char* sprite,
                   Handle<Object>* mark) -> ui::Text& {
        Box(s, "StoreWeaponsInfo" + key + "Icon", bt, {0, 1}, {34, 34}, {34, y}, c, sprite);
        Label(s, "StoreWeaponsInfo" + key + "Title", bt, {0, 1}, {170, 40}, {82, y}, title, 26, kMuted, false,
              ui::TextAnchor::MiddleLeft);
        ui::Text& v = Label(s, "StoreWeaponsInfo" + key, bt, {1, 1}, {110, 40}, {-70, y}, "", 30, Color::White(), true,
                            ui::TextAnchor::MiddleRight);
        if (mark) {
            ui::Text& up =
                Label(s, "StoreWeaponsInfo" + key + "Up", bt, {1, 1}, {60, 40}, {-16, y}, "+1", 24, kGreen, true);
            *mark = &up.gameObject();
        }
        return v;
    };
    Handle<Object> upDamage, upRate;
    ui::Text& damage = row("Damage", "Damage", -150, Color::Rgb8(255, 110, 90), "bolt", &upDamage);
    ui::Text& rate = row("FireRate", "Fire rate", -204, Color::Rgb8(120, 200, 255), "arrow", &upRate);
    // The third line follows the same step of 54 as the two above, from -204 to -258, but has an
    // object of its own so that icon, title and number can be hidden together.
    Object& killsRow = ui::CreateWidget(s, "StoreWeaponsInfoKillsRow", bt, {0.5f, 1}, {410, 50}, {0, -258});
    Box(s, "StoreWeaponsInfoKillsIcon", &killsRow.transform(), {0, 0.5f}, {34, 34}, {34, 0}, Color::Rgb8(200, 200, 210),
        "skull");
    Label(s, "StoreWeaponsInfoKillsTitle", &killsRow.transform(), {0, 0.5f}, {200, 40}, {82, 0}, "Zombies killed", 26,
          kMuted, false, ui::TextAnchor::MiddleLeft);
    ui::Text& kills = Label(s, "StoreWeaponsInfoKills", &killsRow.transform(), {1, 0.5f}, {110, 40}, {-70, 0}, "", 30,
                            Color::White(), true, ui::TextAnchor::MiddleRight);
    // The tag lines are placed from the bottom edge, at 110 and 50 with a height of 60, so they
    // stack without a gap and don't move when the lines above change.
    ui::Text& tag1 = Label(s, "StoreWeaponsInfoTag1", bt, {0.5f, 0}, {370, 60}, {0, 110}, "", 24, Color::White());
    ui::Text& tag2 = Label(s, "StoreWeaponsInfoTag2", bt, {0.5f, 0}, {370, 60}, {0, 50}, "", 22, kMuted);
    return box.gameObject().AddComponentWith<InfoBoxWeapons>([&](InfoBoxWeapons& i) {
        i.stars = stars;
        i.txtWeaponName = &name;
        i.txtTotalKills = &kills;
        i.killsRow = &killsRow;
        i.txtDamage = &damage;
        i.txtFireRate = &rate;
        i.txtTagLine_1 = &tag1;
        i.txtTagLine_2 = &tag2;
        i.UpgradeAvailableDamage = upDamage;
        i.UpgradeAvailableFireRate = upRate;
    });
}

// A first-visit hint: a layer of its own with an arrowed card.
void Hint(Scene& s, Transform* t, size_t i, const std::string& text, Vec2 offset, StoreWeapons& store) {
    // All hints are given the same offset by the caller and would cover one another, so they are
    // meant to be shown one at a time. `i` counts from 0, while the name and the step text count
    // from 1.
    Object& o = ui::CreateWidget(s, "StoreWeaponsTut_" + std::to_string(i + 1), t, {0.5f, 0.5f}, {520, 96}, offset);
    store.canTut[i] = &Layer(o, kScreenOrder + 6);
    auto& bg = o.AddComponent<ui::Image>();
    bg.SetColor(Color::Rgb8(44, 50, 70));
    bg.cornerRadius = 18;
    // Presses go through the card's background to the weapon buttons beneath it, so a hint doesn't
    // block what it asks the player to do.
    bg.raycastTarget = false;
    Box(s, o.name() + "Edge", &o.transform(), {0, 0.5f}, {10, 96}, {0, 0}, kSelected, "", 5);
    Box(s, o.name() + "Mark", &o.transform(), {0, 0.5f}, {48, 48}, {24, 0}, kSelected, "star");
    // The total is written out, so a fourth hint needs this text changed too.
    Label(s, o.name() + "Step", &o.transform(), {1, 1}, {60, 30}, {-10, -6}, std::to_string(i + 1) + " / 3", 18,
          kMuted);
    Label(s, o.name() + "Text", &o.transform(), {0, 0.5f}, {420, 90}, {86, 0}, text, 24, Color::White(), true,
          ui::TextAnchor::MiddleLeft);
    store.tut[i] = &o;
    o.SetActive(false);
}

}  // namespace

// Meant to be called once for a store. The parts belong to the scene's objects, and the store only
// gets references to them, so it must not use them after the canvas is destroyed.
void BuildWeaponStoreScreen(Scene& s, StoreWeapons& store, const std::vector<WeaponDesign>& designs) {
    Object& canvas = ui::CreateCanvas(s, "StoreWeaponsScreen", kScreenOrder);
    Transform* t = &canvas.transform();
    // Made first so that it lies behind everything else on the canvas.
    Object& bg = ui::CreateWidget(s, "StoreWeaponsBackdrop", t);
    bg.GetComponent<ui::RectTransform>()->Stretch();
    auto& bgImg = bg.AddComponent<ui::Image>();
    bgImg.SetColor(kBackdrop);
    bgImg.cornerRadius = 0;  // takes the presses that would reach the map
    Label(s, "StoreWeaponsTitle", t, {0.5f, 1}, {500, 70}, {0, -40}, "WEAPONS", 46, Color::White(), true);

    auto& view = canvas.AddComponent<WeaponStoreView>();
    view.gems = &Balance(s, "StoreWeaponsGems", t, 40, kGemColor, "crystal");
    view.coins = &Balance(s, "StoreWeaponsCoins", t, 210, kCoinColor, "disc");
    view.blueCoins = &Balance(s, "StoreWeaponsBlueCoins", t, 380, kBlueCoinColor, "disc");

    // The empty braces stand for no arguments; they are there only to reach the font size after
    // them.
    PlainButton(s, "StoreWeaponsClose", t, {1, 1}, {80, 80}, {-40, -30}, kClose, "X", "StoreWeapons.BtnCloseStore", {},
                34);
    PlainButton(s, "StoreWeaponsToSkins", t, {1, 1}, {190, 64}, {-140, -38}, Color::Rgb8(60, 140, 200), "Characters",
                "StoreWeapons.BtnOpenSkinStore", {}, 24);
    PlainButton(s, "StoreWeaponsToDrone", t, {1, 1}, {150, 64}, {-346, -38}, Color::Rgb8(120, 90, 200), "Drone",
                "StoreWeapons.BtnOpenDroneStore", {}, 24);

    Object& window = ui::CreateWidget(s, "StoreWeaponsScroll", t, {0, 0.5f}, {kWindowW, kWindowH}, {40, -40});
    // Clips the content, which at 1065 is nearly twice the height of the window.
    window.AddComponent<ui::RectMask>();
    auto& windowImg = window.AddComponent<ui::Image>();  // takes drags over the whole window
    windowImg.SetColor(Color(1, 1, 1, 0.03f));
    windowImg.cornerRadius = 18;
    // Tied to the window's top edge, so row 0 shows first and the extra height hangs below.
    Object& content =
        ui::CreateWidget(s, "StoreWeaponsScrollContent", &window.transform(), {0.5f, 1}, {kWindowW, kContentH});
    auto& scroll = window.AddComponent<ui::ScrollRect>();
    scroll.content = content.GetComponent<ui::RectTransform>();
    scroll.horizontal = false;
    for (const WeaponDesign& d : designs) WeaponButton(s, &content.transform(), d, store);

    store.infoBox = &InfoBox(s, t);
    store.scroll = &scroll;
    store.mainStore = &canvas;
    store.sortingBase = kScreenOrder;
    Hint(s, t, 0, "Tap a weapon to see what it does", {-230, -250}, store);
    Hint(s, t, 1, "Unlock weapons with gems, upgrade them with coins", {-230, -250}, store);
    Hint(s, t, 2, "Golden looks cost gems; equip the one you like", {-230, -250}, store);
    // The popups and hints were switched off one by one, so showing the canvas later doesn't bring
    // them up with it.
    canvas.SetActive(false);
}

}  // namespace game
