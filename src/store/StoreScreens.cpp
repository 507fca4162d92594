/*
 * Builds the canvases of the skin store, the drone store, the shop and the two pack pop-ups once,
 * all hidden, and keeps handles to their changing parts in one view component. From then on data
 * flows one way: in every LateUpdate the view reads the managers' public state and writes it into
 * the widgets. Presses take the other way, through operation names and string arguments given to
 * the buttons, so no button changes the view directly. The one callback is the carousel's, which
 * tells StoreSkin where a drag came to rest. The build functions must fill the handles before the
 * view's first update.
 */
#include "store/StoreScreens.h"

#include <string>
#include <vector>

#include "core/Purse.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "store/PacksManager.h"
#include "store/Shop.h"
#include "store/StoreDrone.h"
#include "store/StoreSkin.h"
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

// Nearly opaque: at 0.96 alpha only a trace of the scene shows through behind a screen.
const Color kBackdrop(0.07f, 0.08f, 0.11f, 0.96f);
const Color kCard = Color::Rgb8(38, 44, 58);
const Color kPriceShort = Color::Rgb8(255, 90, 80);  // a price the balance cannot pay

// Makes the shell shared by the full screens: a canvas, a backdrop stretched over it and a title
// at the top. The caller hangs its own widgets on the returned canvas, using the screen's name as
// a prefix.
Object& Screen(Scene& s, const std::string& name, const std::string& title) {
    Object& canvas = ui::CreateCanvas(s, name, kScreenOrder);
    Object& bg = ui::CreateWidget(s, name + "Backdrop", &canvas.transform());
    bg.GetComponent<ui::RectTransform>()->Stretch();
    auto& img = bg.AddComponent<ui::Image>();
    img.SetColor(kBackdrop);
    img.cornerRadius = 0;  // takes the presses that would reach the map
    Label(s, name + "Title", &canvas.transform(), {0.5f, 1}, {700, 70}, {0, -48}, title, 46, Color::White(), true);
    // Starting inactive matters beyond the first picture: the view recognises an opening by a
    // shown store whose canvas is still inactive, and sets the carousel or scroll position at that
    // moment.
    canvas.SetActive(false);
    return canvas;
}

// The gem balance at the top left of a screen.
ui::Text& GemCounter(Scene& s, const std::string& name, Transform* parent) {
    // The icon covers x 50 to 96 from the left edge and the text starts at 106, aligned left, so a
    // growing balance extends to the right and never runs into the icon.
    Box(s, name + "GemIcon", parent, {0, 1}, {46, 46}, {50, -36}, kGemColor, "crystal");
    ui::Text& t = Label(s, name + "Gems", parent, {0, 1}, {220, 50}, {106, -34}, "0", 32, Color::White(), true);
    t.alignment = ui::TextAnchor::MiddleLeft;
    return t;
}

// Without a current purse the balance counts as 0, so the counters show 0 and every price above 0
// is drawn as one that cannot be paid.
int CurrentGems() {
    const Purse* p = Purse::Current();
    return p ? p->GetCurrentGem() : 0;
}

// ---- the figures: one look per character, colours recolour the default ----

std::array<FigureLook, StoreSkin::kCharacters> CharacterLooks() {
    // Each row below follows the field order of FigureLook: body, head, legs and accessory
    // colours, then body width, body height, head size and leg height, then the icon. The row's
    // position is the skin number, so rows cannot be reordered freely. A missing row would still
    // compile and leave a null accessory, which Figure::Show dereferences.
    const Color skin = Color::Rgb8(240, 200, 160);
    const Color dark = Color::Rgb8(50, 50, 60);
    return {{
        {Color::Rgb8(235, 190, 50), Color::Rgb8(250, 215, 90), Color::Rgb8(200, 150, 30), kGold, 96, 110, 60, 70,
         "star"},
        {Color::Rgb8(70, 120, 60), skin, Color::Rgb8(90, 70, 40), Color::Rgb8(60, 90, 40), 90, 100, 58, 80, "arrow"},
        {Color::Rgb8(40, 40, 50), Color::Rgb8(40, 40, 50), dark, Color::Rgb8(220, 40, 40), 70, 100, 54, 90, "bolt"},
        {Color::Rgb8(150, 160, 175), Color::Rgb8(190, 200, 210), Color::Rgb8(90, 100, 115), Color::Rgb8(60, 230, 255),
         104, 118, 56, 72, "ring"},
        {Color::Rgb8(110, 100, 60), skin, Color::Rgb8(80, 70, 40), Color::Rgb8(60, 70, 40), 112, 112, 58, 74, "shield"},
        {Color::Rgb8(220, 60, 60), skin, Color::Rgb8(240, 240, 240), Color::White(), 74, 96, 54, 100, "heart"},
        {Color::Rgb8(150, 40, 40), skin, dark, dark, 100, 106, 56, 70, "cross"},
        {Color::Rgb8(90, 70, 50), skin, Color::Rgb8(60, 80, 50), Color::Rgb8(200, 40, 40), 118, 108, 60, 76, "skull"},
        {Color::Rgb8(130, 85, 45), Color::Rgb8(160, 110, 60), Color::Rgb8(110, 70, 35), Color::Rgb8(245, 220, 60), 88,
         90, 70, 62, "disc"},
        {Color::Rgb8(60, 130, 190), skin, Color::Rgb8(40, 60, 100), Color::Rgb8(250, 250, 250), 80, 98, 52, 92,
         "check"},
        {Color::Rgb8(235, 235, 240), skin, Color::Rgb8(70, 120, 200), Color::Rgb8(230, 50, 50), 92, 112, 56, 78,
         "cross"},
        {Color::Rgb8(240, 130, 30), skin, dark, Color::Rgb8(240, 220, 60), 108, 110, 58, 76, "shield"},
        {Color::Rgb8(70, 110, 160), skin, Color::Rgb8(60, 60, 80), Color::Rgb8(200, 60, 50), 94, 104, 58, 80, ""},
    }};
}

}  // namespace

// Characters come straight from the table. Any other number starts from a copy of the default
// character, and a valid colour skin then replaces only the body colour; the tank and numbers out
// of range keep the default look. The result is returned by value, so recolouring it leaves the
// shared table alone.
FigureLook LookOfSkin(int skin) {
    // Built on the first call and kept, since the view asks for a look for every panel in every
    // frame the skin store is open.
    static const std::array<FigureLook, StoreSkin::kCharacters> looks = CharacterLooks();
    if (skin >= 0 && skin < StoreSkin::kCharacters) return looks[size_t(skin)];
    FigureLook look = looks[size_t(StoreSkin::kDefaultSkin)];
    if (StoreSkin::IsSkin(skin)) look.body = StoreSkin::Skins()[size_t(skin)].skinColor;
    return look;
}

namespace {

// One figure: legs, body, head and the character's mark on the head, standing on the bottom of a
// 220 x 300 box.
struct Figure {
    // Set by Build and used without a check by Show, so Build has to run first.
    Handle<ui::Image> legL, legR, body, head, mark;
    // Creates the parts with provisional sizes and white colour. Show later replaces size, place
    // and colour, while the corner radii and the disc of the head stay as they are set here.
    void Build(Scene& s, const std::string& name, Transform* parent, Vec2 offset) {
        Object& box = ui::CreateWidget(s, name, parent, {0.5f, 0.5f}, {220, 300}, offset);
        Transform* t = &box.transform();
        legL = &Box(s, name + "LegL", t, {0.5f, 0}, {30, 80}, {}, Color::White(), "", 8);
        legR = &Box(s, name + "LegR", t, {0.5f, 0}, {30, 80}, {}, Color::White(), "", 8);
        body = &Box(s, name + "Body", t, {0.5f, 0}, {90, 100}, {}, Color::White(), "", 18);
        head = &Box(s, name + "Head", t, {0.5f, 0}, {58, 58}, {}, Color::White(), "disc");
        mark = &Box(s, name + "Mark", t, {0.5f, 0}, {30, 30}, {}, Color::White(), "star");
    }
    // Each part stands on the point given (its bottom centre).
    void Show(const FigureLook& l) {
        // The anchor is the middle of the box's bottom edge, so x counts from the centre line and
        // y upwards from the ground the figure stands on.
        auto place = [](ui::Image* img, Vec2 size, Vec2 bottom, Color c) {
            img->rectTransform()->Place({0.5f, 0}, size, bottom);
            img->SetColor(c);
        };
        // Legs scale with the body: for a width of 96 each is 28.8 wide and stands 21.12 from the
        // centre, which leaves a gap of 13.44 between them and keeps both inside the body's
        // outline.
        const float legW = l.bodyWidth * 0.3f;
        place(legL.get(), {legW, l.legHeight}, {-l.bodyWidth * 0.22f, 0}, l.legs);
        place(legR.get(), {legW, l.legHeight}, {l.bodyWidth * 0.22f, 0}, l.legs);
        // The body sinks 8 into the legs and the head 6 into the body, so no seam opens between
        // the parts. With legs of 70 and a body of 110, the body starts at 62 and the head at 62 +
        // 110 - 6 = 166.
        const float bodyBottom = l.legHeight - 8;
        place(body.get(), {l.bodyWidth, l.bodyHeight}, {0, bodyBottom}, l.body);
        const float headBottom = bodyBottom + l.bodyHeight - 6;
        place(head.get(), {l.headSize, l.headSize}, {0, headBottom}, l.head);
        // An empty string means no mark, but the pointer itself must not be null because its first
        // character is read.
        const bool hasMark = l.accessory[0] != 0;
        if (mark->gameObject().activeSelf() != hasMark) mark->gameObject().SetActive(hasMark);
        if (hasMark) {
            mark->SetSprite(l.accessory);
            // The mark is 0.6 of the head's size and starts 0.8 of the way up it. A head of 60
            // standing at 166 gets a mark of 36 at 214, which ends at 250, inside the 300 high
            // box.
            place(mark.get(), {l.headSize * 0.6f, l.headSize * 0.6f}, {0, headBottom + l.headSize * 0.8f},
                  l.accessoryColor);
        }
    }
};

// ---- the view of every screen ----

class StoreScreensView : public eng::Component {
public:
    // Skin store.
    Handle<Object> skinScreen;
    Handle<ui::Carousel> carousel;
    // Indexed by carousel panel, not by skin number; StoreSkin::PanelSkin translates between the
    // two. The button locks and frames further down are indexed by skin number.
    std::array<Figure, StoreSkin::kPanels> figures;
    std::array<Handle<ui::Image>, StoreSkin::kPanels> figureLocks;
    Handle<ui::Text> skinGems, skinDetail;
    Btn buySkin{}, buyVip{};
    std::array<Btn, StoreSkin::kSkins> skinButtons{};
    std::array<Handle<ui::Image>, StoreSkin::kSkins> skinLocks, skinFrames;
    // Drone store.
    Handle<Object> droneScreen, dronePopup;
    std::array<Btn, kDroneWeaponTypeCount> droneCards{};
    std::array<Handle<ui::Text>, kDroneWeaponTypeCount> droneLevels, droneNames;
    std::array<Handle<ui::Image>, kDroneWeaponTypeCount> dronePower, droneFrames, droneLocks;
    Handle<ui::Text> droneInfo, droneEquipped;
    Btn droneEquip{};
    // Shop and pop-ups.
    Handle<Object> shopScreen, vipPopup, premiumPopup;
    Handle<ui::Text> shopGems, shopTimer;
    Handle<ui::ScrollRect> shopScroll;
    // An entry whose pack has no operation keeps a null button, which ShowShop tests before using
    // it. The owned labels in packBought exist for every pack.
    std::array<Btn, Shop::kPacks> packButtons{};
    std::array<Handle<Object>, Shop::kPacks> packBought;
    std::array<Btn, Shop::kGemPacks> gemButtons{};
    std::array<Handle<Object>, Shop::kDeals> dealCards;
    std::array<Btn, Shop::kDeals> dealButtons{};
    Btn vipBtn{}, premiumBtn{};
    Handle<Object> vipBought, premiumBought;

    // A manager that does not exist is skipped, and its screen then keeps the state it last had.
    // The shop needs both managers: PacksManager says which panels are open, while Shop holds most
    // of what the shop screen displays.
    void LateUpdate() override {
        if (StoreSkin::Exists()) ShowSkins();
        if (StoreDrone::Exists()) ShowDrone();
        if (Shop::Exists() && PacksManager::Exists()) ShowShop();
    }
    std::string_view TypeName() const override { return "StoreScreensView"; }

private:
    // Compared with the store's panel to send each page turn once. Repeating GoToPanel in every
    // frame would pull the carousel back while the player drags it.
    int askedPanel_ = -1;  // the panel the carousel was last sent to
    // Starts at -1, which no real price equals, so the first price is written over the empty label
    // the button is built with.
    int shownPrice_ = -1;  // the price on the buy button
    // Calls SetActive only on a real change, since the view asks for the same state frame after
    // frame. A null object is ignored.
    static void Activate(Object* o, bool on) {
        if (o && o->activeSelf() != on) o->SetActive(on);
    }

    void ShowSkins() {
        StoreSkin& s = *StoreSkin::instance();
        // Must be read before the next line, which makes the canvas active and so removes the only
        // sign that the store has just opened.
        const bool opening = s.storeShown && !skinScreen->activeSelf();
        Activate(skinScreen.get(), s.storeShown);
        if (!s.storeShown) return;
        ui::Carousel* c = carousel.get();
        // The carousel opens on the worn character and follows every page the store turns; a drag
        // turns no page until it comes to rest (CarouselCameToRest).
        if (opening) {
            // On opening the carousel jumps without a slide, and askedPanel_ is set with it.
            // Whatever panel was remembered from the previous visit therefore causes no extra page
            // turn.
            c->SetPanelImmediate(s.carouselPanel);
            askedPanel_ = s.carouselPanel;
        } else if (s.carouselPanel != askedPanel_) {
            // This branch also runs after a drag: if the drag rests on panel 3, CarouselCameToRest
            // sets carouselPanel to 3, and the next update asks for panel 3, where the carousel
            // already is.
            c->GoToPanel(s.carouselPanel);
            askedPanel_ = s.carouselPanel;
        }
        // May be the tank's number, which is no skin: no skin frame is lit then, and the IsSkin
        // test below keeps the default character's own colour on panel 0.
        const int worn = s.CurrentSkin();
        for (int p = 0; p < StoreSkin::kPanels; ++p) {
            const int skin = StoreSkin::PanelSkin(p);
            // Panel 0 shows the default character in the worn colour.
            figures[size_t(p)].Show(
                LookOfSkin(p == 0 && worn > StoreSkin::kDefaultSkin && StoreSkin::IsSkin(worn) ? worn : skin));
            // The lock follows the panel's own skin, so on panel 0 it tells about the default
            // character even while a colour is drawn there.
            Activate(&figureLocks[size_t(p)]->gameObject(), !s.IsUnlocked(skin));
        }
        const int gems = CurrentGems();
        skinGems->SetText(std::to_string(gems));
        skinDetail->SetText(s.txtSkinDetail);
        Activate(&buySkin.button->gameObject(), s.btnUnlockShown);
        // Uses currentId, the panel the store last settled on, rather than the carousel's
        // position. BtnBuySkin takes its price from the same field, so the label and the charge
        // agree.
        const int price = StoreSkin::SkinCost(StoreSkin::PanelSkin(s.currentId));
        if (price != shownPrice_) {
            shownPrice_ = price;
            // The leading spaces shift the number to the right of the gem icon, which
            // BuildSkinScreen puts 45 left of the button's centre.
            buySkin.label->SetText("      " + std::to_string(price));
        }
        // Set in every frame, unlike the text, because the balance can change while the price
        // stays. A balance equal to the price is enough, as in BtnBuySkin, which refuses only when
        // the gems are fewer.
        buySkin.label->SetColor(gems >= price ? Color::White() : kPriceShort);
        Activate(&buyVip.button->gameObject(), s.btnUnlockVIPShown);
        for (int i = 0; i < StoreSkin::kSkins; ++i) {
            Activate(&skinLocks[size_t(i)]->gameObject(), !s.IsUnlocked(i));
            Activate(&skinFrames[size_t(i)]->gameObject(), i == worn);
        }
    }

    // Weapon i in the table, card i on the screen and the argument "i" of the card's button all
    // mean the same weapon.
    void ShowDrone() {
        StoreDrone& d = *StoreDrone::instance();
        Activate(droneScreen.get(), d.storeShown);
        if (!d.storeShown) return;
        for (int i = 0; i < kDroneWeaponTypeCount; ++i) {
            const DroneWeaponInfo& w = StoreDrone::Weapons()[size_t(i)];
            const bool visible = w.isVisible();
            // A weapon that is not visible yet keeps its card but gives nothing away: its name
            // becomes a question mark, its level is blank, its power bar is hidden and its lock is
            // shown.
            droneNames[size_t(i)]->SetText(visible ? std::string(w.name()) : "?");
            droneLevels[size_t(i)]->SetText(visible ? "Level " + std::to_string(w.CurrentLevel()) + " / 3" : "");
            // At the highest level the bar is simply full and PowerFill is not asked.
            dronePower[size_t(i)]->SetFillAmount(w.CurrentLevel() >= DroneWeaponInfo::kMaxLevel ? 1 : w.PowerFill());
            // The parent is the bar's dark background, so switching it hides the background and
            // the fill together.
            Activate(&dronePower[size_t(i)]->gameObject().transform().parent()->gameObject(), visible);
            Activate(&droneLocks[size_t(i)]->gameObject(), !visible || !w.isUnlock());
            Activate(&droneFrames[size_t(i)]->gameObject(), d.selected == i);
        }
        // A negative lastBtn means that no card has been chosen, and the pop-up stays hidden.
        const bool popup = d.lastBtn >= 0;
        Activate(dronePopup.get(), popup);
        if (popup) {
            droneInfo->SetText(d.infoBoxText);
            // The single equip button serves all weapons, so its argument has to follow the chosen
            // card: with card 3 chosen, a press passes "3" to BtnEquipDrone. The button and the
            // EQUIPPED text exclude each other.
            droneEquip.button->arguments = {std::to_string(d.lastBtn)};
            Activate(&droneEquip.button->gameObject(), !d.popupIsEquipped);
            Activate(&droneEquipped->gameObject(), d.popupIsEquipped);
        }
    }

    // Uses the advert counter's own text while it is shown and falls back to a general wording
    // otherwise. Packs, gem cards and both pop-ups share it.
    static std::string AdvertText(const AdItemShop& a) {
        return a.txtAdShown() ? "Watch " + a.txtAd() : "Watch an advert";
    }

    void ShowShop() {
        Shop& s = *Shop::instance();
        PacksManager& p = *PacksManager::instance();
        // As in the skin store, the opening has to be noticed before Activate. The scroll position
        // is then applied once, so the player can scroll freely afterwards.
        const bool opening = p.shopShown && !shopScreen->activeSelf();
        Activate(shopScreen.get(), p.shopShown);
        if (opening) shopScroll->SetVerticalNormalizedPosition(s.scrollPosition);
        // The pop-ups have canvases and flags of their own, so they can be open without the shop
        // and are handled outside its block.
        Activate(vipPopup.get(), p.vipPanelShown);
        Activate(premiumPopup.get(), p.premiumPanelShown);
        const int gems = CurrentGems();
        if (p.shopShown) {
            shopGems->SetText(std::to_string(gems));
            shopTimer->SetText(s.txtDailyTimer);
            // In the order of the pack rows in BuildShopScreen. The two null entries are the
            // Monkey pack, whose button keeps the label it was built with, and the row for
            // removing adverts, which has no button.
            const AdItemShop* counters[Shop::kPacks] = {&s.vipPackBtns,    &s.premiumPackBtns,   nullptr,
                                                        &s.weaponPackBtns, &s.characterPackBtns, nullptr};
            for (size_t i = 0; i < size_t(Shop::kPacks); ++i) {
                if (packButtons[i].button) {
                    Activate(&packButtons[i].button->gameObject(), s.offerShown[i]);
                    if (counters[i]) packButtons[i].label->SetText(AdvertText(*counters[i]));
                }
                Activate(packBought[i].get(), s.boughtShown[i]);
            }
            // Covers the numbered gem packs only; the free gems card has a fixed label and is not
            // in gemButtons.
            for (size_t i = 0; i < size_t(Shop::kGemPacks); ++i)
                gemButtons[i].label->SetText(AdvertText(s.gemPurchaseBtns[i]));
            // Only the laser gun and flame thrower cards can disappear. The coins card between
            // them has no such flag and stays, and the remaining cards do not move up to fill a
            // gap.
            Activate(dealCards[0].get(), s.dealLaserGunShown);
            Activate(dealCards[2].get(), s.dealFlameThrowerShown);
            for (size_t i = 0; i < size_t(Shop::kDeals); ++i)
                dealButtons[i].label->SetColor(gems >= Shop::kDealGems[i] ? Color::White() : kPriceShort);
        }
        if (p.vipPanelShown) {
            Activate(&vipBtn.button->gameObject(), p.btnVipShown);
            vipBtn.label->SetText(AdvertText(p.vipPackBtns));
            Activate(vipBought.get(), p.btnVipPurchasedShown);
        }
        if (p.premiumPanelShown) {
            Activate(&premiumBtn.button->gameObject(), p.btnPremiumShown);
            premiumBtn.label->SetText(AdvertText(p.premiumPackBtns));
            Activate(premiumBought.get(), p.btnPremiumPurchasedShown);
        }
    }
};

// ---- the screens ----

void BuildSkinScreen(Scene& s, StoreScreensView& v) {
    Object& screen = Screen(s, "StoreSkinScreen", "CHARACTERS");
    Transform* t = &screen.transform();
    v.skinScreen = &screen;
    v.skinGems = &GemCounter(s, "StoreSkin", t);
    Button(s, "StoreSkinClose", t, {1, 1}, {80, 80}, {-60, -50}, kClose, "X", "StoreSkin.BtnCloseStore", {}, {34});

    // The window, which clips what lies outside it, is exactly as large as one panel, 420 x 330,
    // so a carousel at rest shows a single figure.
    Object& car = ui::CreateWidget(s, "StoreSkinCarousel", t, {0.5f, 0.5f}, {420, 330}, {0, 95});
    car.AddComponent<ui::RectMask>();
    auto& hit = car.AddComponent<ui::Image>();  // the carousel takes drags over its whole window
    hit.SetColor(Color(1, 1, 1, 0.04f));
    hit.cornerRadius = 20;
    Object& content = ui::CreateWidget(s, "StoreSkinCarouselContent", &car.transform());
    content.GetComponent<ui::RectTransform>()->Stretch();
    auto& carousel = car.AddComponent<ui::Carousel>();
    carousel.content = content.GetComponent<ui::RectTransform>();
    v.carousel = &carousel;
    // A drag that comes to rest on another panel is the store's end of scrolling.
    carousel.onPanelCentered.Add([](int current, int) {
        if (StoreSkin::Exists()) StoreSkin::instance()->CarouselCameToRest(current);
    });
    for (int p = 0; p < StoreSkin::kPanels; ++p) {
        const std::string n = "StoreSkinPanel_" + std::to_string(p);
        Object& panel = ui::CreateWidget(s, n, &content.transform(), {0.5f, 0.5f}, {420, 330});
        // A figure's box is 300 high and raised by 10, so it reaches from 140 below to 160 above
        // the panel's centre and stays within the half height of 165.
        v.figures[size_t(p)].Build(s, n + "Figure", &panel.transform(), {0, 10});
        v.figureLocks[size_t(p)] = &Box(s, n + "Lock", &panel.transform(), {0.5f, 0.5f}, {70, 70}, {130, 110},
                                        Color::Rgb8(230, 230, 235), "lock");
    }
    Button(s, "StoreSkinBack", t, {0.5f, 0.5f}, {80, 110}, {-290, 95}, kCard, "<", "StoreSkin.BtnBack", {}, {48});
    Button(s, "StoreSkinNext", t, {0.5f, 0.5f}, {80, 110}, {290, 95}, kCard, ">", "StoreSkin.BtnNext", {}, {48});
    v.skinDetail = &Label(s, "StoreSkinDetail", t, {0.5f, 0.5f}, {900, 40}, {0, -92}, "", 28, kMuted);

    v.buySkin =
        Button(s, "StoreSkinBuy", t, {0.5f, 0.5f}, {260, 70}, {0, -152}, kGreen, "", "StoreSkin.BtnBuySkin", {}, {32});
    Box(s, "StoreSkinBuyGem", &v.buySkin.button->gameObject().transform(), {0.5f, 0.5f}, {38, 38}, {-45, 0}, kGemColor,
        "crystal");
    // Lies exactly over the gem button. This works because EndScroll never turns both flags on, so
    // at most one of the two is active.
    v.buyVip = Button(s, "StoreSkinBuyVIP", t, {0.5f, 0.5f}, {260, 70}, {0, -152}, kGold, "GET VIP",
                      "StoreSkin.BtnBuySkinVIP", {}, {32});

    // The skin buttons: a horizontal strip clipped to its window.
    Object& strip = ui::CreateWidget(s, "StoreSkinButtons", t, {0.5f, 0}, {1180, 110}, {0, 72});
    strip.AddComponent<ui::RectMask>();
    auto& stripBg = strip.AddComponent<ui::Image>();
    stripBg.SetColor(Color(1, 1, 1, 0.05f));
    // Buttons are 80 wide, start at 16 and repeat every 92. The last one ends at 92 * kSkins + 4,
    // so the extra 20 in the width leaves a margin of 16 on the right, equal to the left one.
    Object& row = ui::CreateWidget(s, "StoreSkinButtonsContent", &strip.transform(), {0, 0.5f},
                                   {StoreSkin::kSkins * 92.0f + 20, 110}, {});
    auto& scroll = strip.AddComponent<ui::ScrollRect>();
    scroll.content = row.GetComponent<ui::RectTransform>();
    scroll.horizontal = true;
    scroll.vertical = false;
    for (int i = 0; i < StoreSkin::kSkins; ++i) {
        const std::string n = "StoreSkinBtn_" + std::to_string(i);
        // Read once at build time: the strip shows each skin's own look and does not change with
        // the worn skin, apart from its locks and frames.
        const FigureLook look = LookOfSkin(i);
        Btn b = Button(s, n, &row.transform(), {0, 0.5f}, {80, 80}, {16.0f + 92.0f * i, 0}, kCard, "",
                       "StoreSkin.BtnCharSelect", {std::to_string(i)});
        Transform* bt = &b.button->gameObject().transform();
        // Characters get a small body and head in their own colours, the body at 0.4 of its full
        // width (96 becomes 38.4). Colour skins differ only in the body colour, so a single disc
        // of it is enough.
        if (i < StoreSkin::kCharacters) {
            Box(s, n + "Body", bt, {0.5f, 0.5f}, {look.bodyWidth * 0.4f, 30}, {0, -16}, look.body, "", 6);
            Box(s, n + "Head", bt, {0.5f, 0.5f}, {32, 32}, {0, 12}, look.head, "disc");
        } else {
            Box(s, n + "Swatch", bt, {0.5f, 0.5f}, {54, 54}, {}, look.body, "disc");
        }
        v.skinLocks[size_t(i)] = &Box(s, n + "Lock", bt, {1, 1}, {30, 30}, {-14, -14}, Color::White(), "lock");
        v.skinFrames[size_t(i)] = &Box(s, n + "Frame", bt, {0.5f, 0.5f}, {92, 92}, {}, kSelected, "ring");
    }
}

void BuildDroneScreen(Scene& s, StoreScreensView& v) {
    // Both tables are indexed by weapon number. Another weapon would leave a null icon here and
    // also push the row of cards off centre.
    static constexpr const char* kIcons[kDroneWeaponTypeCount] = {"bolt", "crystal", "shield", "disc", "star"};
    static constexpr Color kIconColors[kDroneWeaponTypeCount] = {Color::Rgb8(250, 210, 80), Color::Rgb8(150, 220, 255),
                                                                 Color::Rgb8(120, 160, 255), Color::Rgb8(120, 190, 80),
                                                                 Color::Rgb8(255, 90, 90)};
    Object& screen = Screen(s, "StoreDroneScreen", "DRONE WEAPONS");
    Transform* t = &screen.transform();
    v.droneScreen = &screen;
    Button(s, "StoreDroneClose", t, {1, 1}, {80, 80}, {-60, -50}, kClose, "X", "StoreDrone.BtnCloseStore", {}, {34});
    for (int i = 0; i < kDroneWeaponTypeCount; ++i) {
        const std::string n = "StoreDroneBtn_" + std::to_string(i);
        // Subtracting 2 centres five cards: they stand at -464, -232, 0, 232 and 464, with gaps of
        // 22 between cards 210 wide.
        Btn card = Button(s, n, t, {0.5f, 0.5f}, {210, 280}, {(i - 2) * 232.0f, 60}, kCard, "", "StoreDrone.OnBtnClick",
                          {std::to_string(i)});
        Transform* ct = &card.button->gameObject().transform();
        v.droneCards[size_t(i)] = card;
        v.droneFrames[size_t(i)] = &Box(s, n + "Frame", ct, {0.5f, 0.5f}, {222, 292}, {}, kSelected, "", 16);
        // Replaces the colour given above with a see-through one. This frame is a filled box
        // rather than a ring, 6 larger than the card on each side, so it works as a tint.
        v.droneFrames[size_t(i)]->SetColor(Color(1, 0.86f, 0.35f, 0.35f));
        Box(s, n + "Icon", ct, {0.5f, 1}, {96, 96}, {0, -28}, kIconColors[i], kIcons[i]);
        v.droneNames[size_t(i)] =
            &Label(s, n + "Name", ct, {0.5f, 0.5f}, {200, 36}, {-0.0f, -12}, "", 22, Color::White(), true);
        v.droneLevels[size_t(i)] = &Label(s, n + "Level", ct, {0.5f, 0.5f}, {200, 30}, {0, -48}, "", 22, kMuted);
        ui::Image& barBg = Box(s, n + "PowerBar", ct, {0.5f, 0}, {170, 22}, {0, 40}, Color::Rgb8(20, 22, 30), "", 8);
        ui::Image& bar =
            Box(s, n + "Power", &barBg.gameObject().transform(), {0.5f, 0.5f}, {170, 22}, {}, kGreen, "", 8);
        // The fill amount that ShowDrone sets is meant for a filled image. The bar is a child of
        // its background, which ShowDrone relies on when it hides both.
        bar.type = ui::ImageType::Filled;
        v.dronePower[size_t(i)] = &bar;
        v.droneLocks[size_t(i)] = &Box(s, n + "Lock", ct, {1, 1}, {40, 40}, {-26, -26}, Color::White(), "lock");
    }
    Object& popup = ui::CreateWidget(s, "StoreDronePopup", t, {0.5f, 0}, {760, 150}, {0, 110});
    popup.AddComponent<ui::Image>().SetColor(Color::Rgb8(28, 32, 44));
    v.dronePopup = &popup;
    v.droneInfo = &Label(s, "StoreDroneInfo", &popup.transform(), {0.5f, 0.5f}, {460, 120}, {-130, 0}, "", 26);
    // The argument "0" only holds the place; ShowDrone replaces it before the pop-up's button can
    // be seen.
    v.droneEquip = Button(s, "StoreDroneEquip", &popup.transform(), {1, 0.5f}, {200, 70}, {-40, 0}, kGreen, "EQUIP",
                          "StoreDrone.BtnEquipDrone", {"0"}, {30});
    v.droneEquipped = &Label(s, "StoreDroneEquipped", &popup.transform(), {1, 0.5f}, {220, 70}, {-30, 0}, "EQUIPPED",
                             30, kSelected, true);
    popup.SetActive(false);
}

void BuildShopScreen(Scene& s, StoreScreensView& v) {
    Object& screen = Screen(s, "ShopScreen", "SHOP");
    Transform* t = &screen.transform();
    v.shopScreen = &screen;
    v.shopGems = &GemCounter(s, "Shop", t);
    Button(s, "ShopClose", t, {1, 1}, {80, 80}, {-60, -50}, kClose, "X", "PacksManager.BtnCloseShop", {}, {34});

    // The height is fixed by hand and has to cover everything laid out below. The daily deals end
    // 1546 under the top, which leaves 114 free; a further pack row of 124 would already need a
    // larger value.
    constexpr float kWidth = 1040, kHeight = 1660;
    Object& window = ui::CreateWidget(s, "ShopScroll", t, {0.5f, 0.5f}, {kWidth, 580}, {0, -45});
    window.AddComponent<ui::RectMask>();
    window.AddComponent<ui::Image>().SetColor(Color(1, 1, 1, 0.03f));
    Object& content = ui::CreateWidget(s, "ShopScrollContent", &window.transform(), {0.5f, 1}, {kWidth, kHeight});
    auto& scroll = window.AddComponent<ui::ScrollRect>();
    v.shopScroll = &scroll;
    scroll.content = content.GetComponent<ui::RectTransform>();
    Transform* c = &content.transform();
    // The layout cursor: the distance from the content's top edge, negative downwards. Each
    // section draws at y and then lowers it by its own height plus a gap, so the order of the
    // sections in the code is their order on the screen.
    float y = -20;
    // Captures y by reference and moves it past the heading: 44 for the text and 10 for the gap.
    auto heading = [&](const std::string& name, const std::string& text) {
        ui::Text& h = Label(s, name, c, {0.5f, 1}, {kWidth - 40, 44}, {0, y}, text, 30, kSelected, true);
        h.alignment = ui::TextAnchor::MiddleLeft;
        y -= 54;
    };

    heading("ShopPacksTitle", "PACKS");
    struct PackRow {
        const char* name;
        const char* grants;
        const char* op;
        Color color;
    };
    // The order is the pack index shared with offerShown, boughtShown and the counters in
    // ShowShop, so a row can only move together with those. An empty operation means the row gets
    // no button.
    const PackRow rows[Shop::kPacks] = {
        {"VIP", "Golden Man, double gems from zombies, no adverts", "Shop.BtnVIP", kGold},
        {"Premium", "500 gems, laser gun, Cyborg, no adverts", "Shop.BtnPremium", Color::Rgb8(150, 90, 220)},
        {"Monkey", "Banana and the Monkey", "Shop.BtnMonkeyPack", Color::Rgb8(170, 110, 50)},
        {"Weapons", "Hammer, light saber and flame thrower", "Shop.BtnWeaponPack", Color::Rgb8(200, 80, 60)},
        {"Characters", "Ninja, Commando and Athlete", "Shop.BtnCharacterPack", Color::Rgb8(60, 140, 200)},
        {"Remove ads", "Comes with the VIP and Premium packs", "", kMuted},
    };
    for (size_t i = 0; i < size_t(Shop::kPacks); ++i) {
        const std::string n = std::string("ShopPack_") + rows[i].name;
        ui::Image& row = Box(s, n, c, {0.5f, 1}, {kWidth - 40, 110}, {0, y}, kCard, "", 16);
        Transform* rt = &row.gameObject().transform();
        Box(s, n + "Stripe", rt, {0, 0.5f}, {14, 110}, {7, 0}, rows[i].color, "", 6);
        ui::Text& title =
            Label(s, n + "Name", rt, {0, 0.5f}, {460, 44}, {34, 22}, rows[i].name, 32, Color::White(), true);
        title.alignment = ui::TextAnchor::MiddleLeft;
        ui::Text& what = Label(s, n + "Grants", rt, {0, 0.5f}, {640, 36}, {34, -24}, rows[i].grants, 22, kMuted);
        what.alignment = ui::TextAnchor::MiddleLeft;
        if (rows[i].op[0])
            v.packButtons[i] = Button(s, n + "Btn", rt, {1, 0.5f}, {250, 70}, {-20, 0}, kGreen, "Watch an advert",
                                      rows[i].op, {}, {24});
        // Takes the same place as the button. ShowShop decides which of the two is visible from
        // separate offer and bought flags.
        ui::Text& bought = Label(s, n + "Bought", rt, {1, 0.5f}, {250, 70}, {-20, 0}, "OWNED", 30, kSelected, true);
        v.packBought[i] = &bought.gameObject();
        y -= 124;
    }

    y -= 10;
    heading("ShopGemsTitle", "GEMS");
    // One pass more than there are gem packs: the last card is the free gems, whose id is negative
    // and therefore must not be used as an index.
    for (int i = 0; i < Shop::kGemPacks + 1; ++i) {
        const int id = i < Shop::kGemPacks ? i : Shop::kFreeGemsId;
        const int gems = id >= 0 ? Shop::kGemPackGems[size_t(id)] : Shop::kFreeGems;
        const std::string n = "ShopGems_" + std::to_string(i);
        // Four columns centred on the content, at -375, -125, 125 and 375, with rows 200 apart.
        // Card 5 has column 1 and row 1, so it lands at x -125 and 200 below the first row.
        const float x = (float(i % 4) - 1.5f) * 250, top = y - float(i / 4) * 200;
        ui::Image& card = Box(s, n, c, {0.5f, 1}, {234, 184}, {x, top}, kCard, "", 16);
        Transform* ct = &card.gameObject().transform();
        // The icon grows by 6 with each pack, from 40 to at most 76, and the remainder by 7 starts
        // the sizes again after seven cards.
        Box(s, n + "Icon", ct, {0.5f, 1}, {40 + 6.0f * float(i % 7), 40 + 6.0f * float(i % 7)}, {0, -14}, kGemColor,
            "crystal");
        Label(s, n + "Amount", ct, {0.5f, 0.5f}, {220, 40}, {0, -10}, std::to_string(gems) + (id < 0 ? " free" : ""),
              30, Color::White(), true);
        Btn b = Button(s, n + "Btn", ct, {0.5f, 0}, {200, 54}, {0, 14}, kGreen, "", "Shop.BuyGems",
                       {std::to_string(id)}, {20});
        // Numbered packs are kept so that ShowShop can write their advert counters; the free card
        // gets its only text here.
        if (id >= 0)
            v.gemButtons[size_t(id)] = b;
        else
            b.label->SetText("Watch an advert");
    }
    // Makes room for exactly two rows, that is up to eight cards including the free one. A ninth
    // would overlap the daily deals.
    y -= 2 * 200;

    heading("ShopDealsTitle", "DAILY DEALS");
    // The heading has already lowered y by 54, so adding it back puts the timer on the heading's
    // own line, to the right of the centre.
    v.shopTimer = &Label(s, "ShopDailyTimer", c, {0.5f, 1}, {500, 44}, {240, y + 54}, "", 26, Color::White(), true);
    const char* dealNames[Shop::kDeals] = {"Laser gun", "6000 coins", "Flame thrower"};
    const Color dealColors[Shop::kDeals] = {Color::Rgb8(255, 80, 80), Color::Rgb8(250, 200, 60),
                                            Color::Rgb8(255, 140, 40)};
    const char* dealIcons[Shop::kDeals] = {"bolt", "disc", "star"};
    for (int i = 0; i < Shop::kDeals; ++i) {
        const std::string n = "ShopDeal_" + std::to_string(i);
        ui::Image& card = Box(s, n, c, {0.5f, 1}, {320, 210}, {float(i - 1) * 335.0f, y}, kCard, "", 16);
        Transform* ct = &card.gameObject().transform();
        v.dealCards[size_t(i)] = &card.gameObject();
        Box(s, n + "Icon", ct, {0.5f, 1}, {70, 70}, {0, -16}, dealColors[i], dealIcons[i]);
        Label(s, n + "Name", ct, {0.5f, 0.5f}, {300, 40}, {0, -4}, dealNames[i], 28, Color::White(), true);
        // The price is written once from the table, with spaces that leave room for the gem icon.
        // Later updates change only its colour.
        Btn b =
            Button(s, n + "Btn", ct, {0.5f, 0}, {220, 60}, {0, 16}, kGreen,
                   "      " + std::to_string(Shop::kDealGems[size_t(i)]), "Shop.BtnDeal", {std::to_string(i)}, {28});
        Box(s, n + "Gem", &b.button->gameObject().transform(), {0.5f, 0.5f}, {32, 32}, {-42, 0}, kGemColor, "crystal");
        v.dealButtons[size_t(i)] = b;
    }
}

// A pack's pop-up: what it grants, its advert button and its owned state.
Object& BuildPopup(Scene& s, const std::string& name, const std::string& title, const std::string& grants, Color color,
                   const std::string& buyOp, const std::string& closeOp, Btn& buy, Handle<Object>& bought) {
    // One order above the screens, so a pop-up lies over the shop when both are open.
    Object& canvas = ui::CreateCanvas(s, name, kScreenOrder + 1);
    Object& shade = ui::CreateWidget(s, name + "Shade", &canvas.transform());
    shade.GetComponent<ui::RectTransform>()->Stretch();
    auto& shadeImg = shade.AddComponent<ui::Image>();
    shadeImg.SetColor(Color(0.02f, 0.02f, 0.04f, 0.75f));
    shadeImg.cornerRadius = 0;
    ui::Image& panel = Box(s, name + "Panel", &canvas.transform(), {0.5f, 0.5f}, {640, 420}, {}, kCard, "", 24);
    panel.raycastTarget = true;
    Transform* p = &panel.gameObject().transform();
    Box(s, name + "Band", p, {0.5f, 1}, {640, 90}, {}, color, "", 24);
    Label(s, name + "Title", p, {0.5f, 1}, {560, 80}, {0, -5}, title, 44, Color::White(), true);
    Label(s, name + "Grants", p, {0.5f, 0.5f}, {560, 120}, {0, 30}, grants, 28);
    // buy and bought are references to the view's fields, filled here because the function already
    // returns the canvas. The button and the OWNED label share one rectangle, and ShowShop
    // switches each by its own flag.
    buy = Button(s, name + "Btn", p, {0.5f, 0}, {300, 80}, {0, 70}, kGreen, "", buyOp, {}, {28});
    bought = &Label(s, name + "Bought", p, {0.5f, 0}, {300, 80}, {0, 70}, "OWNED", 34, kSelected, true).gameObject();
    Button(s, name + "Close", p, {1, 1}, {64, 64}, {-20, -20}, kClose, "X", closeOp, {}, {30});
    canvas.SetActive(false);
    return canvas;
}

}  // namespace

void BuildStoreScreens(Scene& scene) {
    // The view sits on an object of its own, not on one of the canvases. Those are inactive while
    // closed, and a view on them could not run to notice that its store has opened.
    Object& holder = scene.CreateObject("StoreScreens");
    auto& v = holder.AddComponent<StoreScreensView>();
    BuildSkinScreen(scene, v);
    BuildDroneScreen(scene, v);
    BuildShopScreen(scene, v);
    v.vipPopup = &BuildPopup(scene, "VIPPackPopup", "VIP PACK", "Golden Man\nDouble gems from zombies\nNo adverts",
                             kGold, "PacksManager.BtnVip", "PacksManager.CloseVIPPanel", v.vipBtn, v.vipBought);
    v.premiumPopup = &BuildPopup(scene, "PremiumPackPopup", "PREMIUM PACK", "500 gems, laser gun\nCyborg\nNo adverts",
                                 Color::Rgb8(150, 90, 220), "PacksManager.BtnPremium",
                                 "PacksManager.ClosePremiumPackPanel", v.premiumBtn, v.premiumBought);
}

}  // namespace game
