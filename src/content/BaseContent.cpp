/*
 * Builds the base of a map from its PlaceData, both the objects in the world and the panels that
 * go with them, and links them through component fields. BuildBaseUi comes first and makes the
 * canvas with the panels of the shared managers; BuildBase then takes that canvas and adds areas,
 * stations, door and guard spots and weapon places. Doors and guards are looked up by name under
 * the place, so they must exist before BuildBase runs. Without a canvas the world objects are
 * still built, but no panels or labels. Panels are filled first and hidden last, and the
 * components receive pointers to the parts they change.
 */
#include "content/BaseContent.h"

#include <algorithm>

#include "base/ChestBonusManager.h"
#include "base/Guard.h"
#include "base/PiggyBank.h"
#include "base/SceneDecor.h"
#include "base/UiReward.h"
#include "base/InGameOperationObject.h"
#include "base/Operation.h"
#include "base/UnlockArea.h"
#include "base/UpgradeGun.h"
#include "base/WeaponPlace.h"
#include "combat/ZombieDoor.h"
#include "content/GameScene.h"
#include "core/Layers.h"
#include "content/UiKit.h"
#include "content/WorldLabel.h"
#include "ui/Tutorial.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Shape.h"

namespace content {

using eng::Vec2;
using eng::Vec3;
namespace ui = eng::ui;

namespace {

// Side of a spot, used for both the trigger and the floor mark, so the hero is on a spot exactly
// where the mark shows it.
constexpr float kSpotSize = 1.6f;
constexpr float kRepairInset = 2.6f;  // how far inside the wall a door's repair spot lies

// Colours the floor mark by kind and, darkened, the ring on it. A kind without a case comes out
// white.
eng::Color SpotColor(game::OperationType t) {
    using T = game::OperationType;
    switch (t) {
        case T::build:
            return uikit::kGold;
        case T::DoorFill:
            return eng::Color::Rgb8(200, 120, 60);
        case T::GunUpgrade:
            return eng::Color::Rgb8(220, 70, 60);
        case T::HealthUpgrade:
            return eng::Color::Rgb8(60, 190, 90);
        case T::DoorsTrapsUpgrade:
            return eng::Color::Rgb8(140, 110, 80);
        case T::GuardUpgrade:
            return uikit::kBlue;
        case T::WeaponPlace:
            return uikit::kPurple;
        case T::StoreOpen:
            return eng::Color::Rgb8(230, 90, 170);
        case T::PanelPremiumPack:
            return eng::Color::Rgb8(240, 200, 60);
        case T::PanelVIPPack:
            return eng::Color::Rgb8(250, 230, 120);
    }
    return eng::Color::White();
}

// The shape is centred on the object's origin plus the offset, so anything meant to stand on the
// ground is lifted by half its height.
eng::ShapeRenderer& Shape(eng::Object& o, eng::ShapeKind kind, Vec3 size, eng::Color color, Vec3 offset = {}) {
    auto& s = o.AddComponent<eng::ShapeRenderer>();
    s.shape = kind;
    s.size = size;
    s.offset = offset;
    s.color = color;
    return s;
}

// A box that stands in the way: a static solid collider, its shape, and a carving obstacle so the
// navigation learns it in the tiles it covers when it appears.
eng::Object& Blocker(eng::Scene& scene, eng::Transform* parent, const BlockData& b, eng::Vec2 at, eng::Color color) {
    eng::Object& o = scene.CreateObject(b.name, parent);
    o.SetLayer(game::layers::Wall);
    o.transform().SetLocalPosition({at.x, 0, at.y});
    auto& box = o.AddComponent<eng::BoxCollider>();
    // Collider, shape and obstacle take the same size and centre; if one of them differed, the
    // hero, the eye and the navigation would disagree about where the block is. A block 3 high is
    // centred at 1.5 and so spans 0 to 3.
    box.size = b.size;
    box.center = {0, b.size.y * 0.5f, 0};
    Shape(o, eng::ShapeKind::Box, b.size, color, {0, b.size.y * 0.5f, 0});
    auto& obstacle = o.AddComponent<eng::NavMeshObstacle>();
    obstacle.size = b.size;
    obstacle.center = {0, b.size.y * 0.5f, 0};
    return o;
}

// A spot: the trigger the hero's contacts read, its kind, and its floor mark that lights up under
// the hero and shrinks away in fights.
game::Operation& Spot(eng::Scene& scene, eng::Transform* parent, const std::string& name, Vec3 localPosition,
                      game::OperationType type) {
    eng::Object& o = scene.CreateObject(SpotName(name), parent);
    o.transform().SetLocalPosition(localPosition);
    auto& trigger = o.AddComponent<eng::BoxCollider>();
    trigger.isTrigger = true;
    // The trigger is 2 high and centred at 1, so it reaches from the ground up to 2.
    trigger.size = {kSpotSize, 2, kSpotSize};
    trigger.center = {0, 1, 0};
    auto& op = o.AddComponent<game::Operation>();
    op.type = type;
    // The mark lives on a child of its own, so shrinking it in a fight leaves the trigger's size
    // on the parent untouched.
    eng::Object& visual = scene.CreateObject("Visual", &o.transform());
    // Flat layers are kept at different heights so that they do not flicker into each other: an
    // area's outline at 0.015, its floor at 0.02 and the spot marks at 0.03.
    visual.transform().SetLocalPosition({0, 0.03f, 0});
    auto& mark = Shape(visual, eng::ShapeKind::Plane, {kSpotSize, 1, kSpotSize}, eng::Color::White());
    mark.SetSharedMaterial(eng::MakeMaterial("Spot" + std::string(game::ToString(type)), SpotColor(type)));
    eng::Object& ring = scene.CreateObject("Ring", &visual.transform());
    // The ring takes 60 percent of the mark's colour: the door spot's 200, 120, 60 becomes 120,
    // 72, 36. Its width is 1.6 * 0.55 = 0.88.
    Shape(ring, eng::ShapeKind::Cylinder, {kSpotSize * 0.55f, 0.06f, kSpotSize * 0.55f},
          eng::Color(SpotColor(type).r * 0.6f, SpotColor(type).g * 0.6f, SpotColor(type).b * 0.6f, 1), {0, 0.03f, 0});
    o.AddComponentWith<game::InGameOperationObject>([&](game::InGameOperationObject& g) {
        g.imgHighlight = &mark;
        g.operationObjs = &visual;
    });
    return op;
}

// Only describes the coin; build makes the shape when a copy is created, so nothing enters the
// scene here.
eng::Prefab FlyingCoin() {
    eng::Prefab p;
    p.name = "FlyingCoin";
    p.build = [](eng::Object& root) { Shape(root, eng::ShapeKind::Cylinder, {0.35f, 0.08f, 0.35f}, uikit::kGold); };
    return p;
}


// The cost sign over a build spot: a coin, the cost left, the fill bar.
void CostLabel(eng::Scene& scene, eng::Transform& canvas, game::UnlockArea& area, eng::Object& spot) {
    eng::Object& holder =
        ui::CreateWidget(scene, "Label_" + area.gameObject().name(), &canvas, {0.5f, 0.5f}, {150, 62});
    // The holder carries the WorldLabel and the body the visible part, so the picture can be
    // hidden without switching off the component that controls it.
    eng::Object& body = ui::CreateWidget(scene, "Body", &holder.transform(), {0.5f, 0.5f}, {150, 62});
    ui::Image& back = uikit::Panel(scene, body.transform(), "Back", {0.5f, 0.5f}, {150, 62}, {},
                                   eng::Color(0.08f, 0.08f, 0.1f, 0.75f), 14);
    back.raycastTarget = false;
    uikit::Icon(scene, back.transform(), "Coin", {0, 0.5f}, {30, 30}, {10, 8}, "coin", uikit::kGold);
    ui::Text& cost = uikit::Label(scene, back.transform(), "Cost", {0, 0.5f}, {100, 34}, {44, 8}, "0", 26,
                                  ui::TextAnchor::MiddleLeft);
    ui::Image& fill = uikit::FillBar(scene, back.transform(), "FillBar", {0.5f, 0}, {130, 12}, {0, 6},
                                     eng::Color(0.25f, 0.25f, 0.28f, 1), uikit::kGold);
    holder.AddComponentWith<WorldLabel>([&](WorldLabel& l) {
        l.target = &spot;
        l.body = &body;
        l.offset = {0, 0, -1.5f};  // just below the spot, which stays in sight under the hero
    });
    // The area gets the text and the bar to write into, so the \"0\" set above is a mere
    // placeholder.
    area.txtCost = &cost;
    area.imgFill = &fill;
}

// The tutorial's build hint points at the tutorial area: an arrow over its spot, pointing down at
// it, shown while the hint is.
class TutorialArrowLink : public eng::Component {
public:
    // The tutorial's hint is known once every object is awake.
    void Start() override {
        // Needs the WorldLabel on the same object. With a build hint in the tutorial, the arrow's
        // visibility is tied to the hint; without a label, a tutorial or a hint, the whole holder
        // is switched off and the arrow stays away for good.
        auto* label = GetComponent<WorldLabel>();
        game::Tutorial* tutorial = game::Tutorial::Exists() ? game::Tutorial::instance() : nullptr;
        if (label && tutorial && tutorial->tutObj_3_Build) {
            label->shownWith = tutorial->tutObj_3_Build;
        } else {
            gameObject().SetActive(false);
        }
    }
    std::string_view TypeName() const override { return "TutorialArrowLink"; }
};

void TutorialBuildArrow(eng::Scene& scene, eng::Transform& canvas, eng::Object& spot) {
    eng::Object& holder = ui::CreateWidget(scene, "TutorialArrow", &canvas, {0.5f, 0.5f}, {64, 64});
    eng::Object& body = ui::CreateWidget(scene, "Body", &holder.transform(), {0.5f, 0.5f}, {64, 64});
    ui::Image& arrow = uikit::Icon(scene, body.transform(), "Arrow", {0.5f, 0.5f}, {64, 64}, {0, 40}, "arrow",
                                   eng::Color::Rgb8(255, 170, 40));
    // A turn of -90 degrees about z makes an arrow drawn pointing right point down at the spot.
    arrow.transform().SetLocalEulerAngles({0, 0, -90});
    holder.AddComponentWith<WorldLabel>([&](WorldLabel& l) {
        l.target = &spot;
        l.body = &body;
        l.offset = {0, 0.5f, 0};
    });
    // Added after the label, which it looks for in Start. Just the body is hidden below, because a
    // hidden holder would keep that Start from running.
    holder.AddComponent<TutorialArrowLink>();
    body.SetActive(false);
}

// The buy panel of a pop-up area (a chest, the tank): what it is, its price, a buy button.
void PopUpPanel(eng::Scene& scene, eng::Transform& canvas, game::UnlockArea& area, const std::string& title) {
    // The area must be set up before this call, since its name, its cost and isTank are read here.
    // The panel starts hidden, and the area keeps a pointer to it and to the price text.
    ui::Image& panel = uikit::Panel(scene, canvas, "PopUp_" + area.gameObject().name(), {0.5f, 0}, {420, 190}, {0, 150},
                                    uikit::kPanelBack, 18);
    uikit::Label(scene, panel.transform(), "Title", {0.5f, 1}, {400, 44}, {0, -12}, title, 32);
    uikit::Icon(scene, panel.transform(), "Icon", {0, 0.5f}, {70, 70}, {24, 6}, area.isTank ? "shield" : "chest",
                uikit::kGold);
    uikit::Icon(scene, panel.transform(), "CoinIcon", {0.5f, 0.5f}, {30, 30}, {-40, 4}, "coin", uikit::kGold);
    ui::Text& cost = uikit::Label(scene, panel.transform(), "Cost", {0.5f, 0.5f}, {140, 40}, {40, 4},
                                  std::to_string(area.costBuild), 30, ui::TextAnchor::MiddleLeft);
    // The button passes the area's name, and the bound operation searches the shown map for the
    // first area with that name. Two pop-up areas sharing a name would therefore both buy the
    // first.
    uikit::Button(scene, panel.transform(), "BtnBuy", {0.5f, 0}, {200, 56}, {0, 14}, "Buy", uikit::kGreen,
                  "UnlockArea.BtnPopUPBuild", {area.gameObject().name()});
    panel.gameObject().SetActive(false);
    area.txtCostPopUp = &cost;
    area.popUpPanel = &panel.gameObject();
}

// Moves the door's position towards the middle of the map, against the side its wall is on. A
// north door at z = 10 gets its spot at z = 7.4, a south door at z = -10 at z = -7.4, and x stays
// as it was; east and west doors move along x in the same way.
Vec3 RepairSpot(const PlaceData& place, const DoorData& d) {
    Vec3 at = DoorPosition(place, d);
    switch (d.side) {
        case WallSide::North:
            return at + Vec3{0, 0, -kRepairInset};
        case WallSide::South:
            return at + Vec3{0, 0, kRepairInset};
        case WallSide::East:
            return at + Vec3{-kRepairInset, 0, 0};
        case WallSide::West:
            return at + Vec3{kRepairInset, 0, 0};
    }
    return at;
}

// Compares the text with the names of the kinds up to PanelVIPPack, so a kind added behind that
// one is not found. An unknown name gives build, so a misspelt station in the map data appears as
// a gold spot with no area behind it.
game::OperationType KindNamed(const std::string& s) {
    for (int t = 0; t <= int(game::OperationType::PanelVIPPack); ++t)
        if (game::ToString(game::OperationType(t)) == s) return game::OperationType(t);
    return game::OperationType::build;
}

// Works in two passes. The first makes each area with its floor, blocks, outline, spot and hidden
// next blocks; the second connects areas that reveal other areas, which needs the whole list to
// exist.
void Areas(eng::Scene& scene, eng::Transform* base, const PlaceData& p, eng::Transform* canvas) {
    if (p.areas.empty()) return;
    eng::Object& areas = scene.CreateObject("Areas", base);
    // Next blocks hang here and not under their area, because their positions are relative to the
    // base, while an area's own blocks are relative to that area. Moving them under the area would
    // shift them by its position.
    eng::Object& blocksRoot = scene.CreateObject("NextBlocks", base);
    const eng::Color built = eng::Color::Rgb8(150, 120, 90);
    for (const AreaData& a : p.areas) {
        eng::Object& root = scene.CreateObject(a.name, &areas.transform());
        root.transform().SetLocalPosition({a.position.x, 0, a.position.y});
        // Holds what exists once the area is built, the floor and the blocks, so one object
        // switches them together.
        eng::Object& done = scene.CreateObject("Built", &root.transform());
        eng::Object& floor = scene.CreateObject("Floor", &done.transform());
        floor.transform().SetLocalPosition({0, 0.02f, 0});
        auto& floorShape = Shape(floor, eng::ShapeKind::Plane, {a.size.x, 1, a.size.y}, eng::Color::White());
        floor.AddComponentWith<game::AreaMaterialsByWorld>([&](game::AreaMaterialsByWorld& m) {
            m.meshes = {&floorShape};
            m.mattsWorld1 = {eng::MakeMaterial("AreaFloor1", eng::Color::Rgb8(175, 150, 110))};
            // This field without a number is the second world's set, between mattsWorld1 and
            // mattsWorld3.
            m.matts = {eng::MakeMaterial("AreaFloor2", eng::Color::Rgb8(150, 160, 175))};
            m.mattsWorld3 = {eng::MakeMaterial("AreaFloor3", eng::Color::Rgb8(190, 170, 120))};
            m.mattsWorld4 = {eng::MakeMaterial("AreaFloor4", eng::Color::Rgb8(200, 205, 215))};
            m.mattsWorld5 = {eng::MakeMaterial("AreaFloor5", eng::Color::Rgb8(120, 110, 100))};
        });
        for (const BlockData& b : a.blocks) Blocker(scene, &done.transform(), b, b.position, built);
        eng::Object& outline = scene.CreateObject("Outline", &root.transform());
        outline.transform().SetLocalPosition({0, 0.015f, 0});
        Shape(outline, eng::ShapeKind::Plane, {a.size.x, 1, a.size.y}, eng::Color(1, 0.9f, 0.4f, 0.25f));
        // The data gives the spot in map coordinates, but it becomes a child of the area, so the
        // area's position is taken off. An area at (10, 4) with its spot at (10, 1) gets the local
        // position (0, -3).
        const Vec3 spotAt{a.spot.x - a.position.x, 0, a.spot.y - a.position.y};
        game::Operation& op = Spot(scene, &root.transform(), a.name, spotAt, game::OperationType::build);
        // The point handed to the area as coinObj, a little above the ground; as a child of the
        // spot it moves along with it.
        eng::Object& landing = scene.CreateObject("CoinLanding", &op.transform());
        landing.transform().SetLocalPosition({0, 0.3f, 0});
        landing.transform().SetLocalScale({1, 1, 1});
        std::vector<eng::Handle<eng::Object>> next;
        for (const BlockData& b : a.nextBlocks) {
            // Made hidden, so the map's nav mesh never takes in a block that is not there yet.
            eng::Object& block =
                Blocker(scene, &blocksRoot.transform(), b, b.position, eng::Color::Rgb8(120, 116, 104));
            block.SetActive(false);
            next.push_back(&block);
        }
        auto& area = root.AddComponentWith<game::UnlockArea>([&](game::UnlockArea& u) {
            u.costBuild = a.cost;
            // The three lists sort objects by state: the spot belongs to the locked area, the
            // floor with its blocks to the unlocked one, and the outline is handed over as the
            // build object.
            u.lockStateObjs = {&op.gameObject()};
            u.unLockStateObjs = {&done};
            u.buildObjs = {&outline};
            u.nextBlocks = next;
            u.coinObj = &landing;
            u.coinTemplate = FlyingCoin();
            // Areas marked as hidden in a new world get room 0, the others room 1.
            u.defaultRoomId = a.hiddenInNewWorld ? 0 : 1;
            // The flags overlap: a drone chest sets isPopUpUnlock, isChest and isChestDrone
            // together, a plain chest the first two, and a tank isPopUpUnlock and isTank. A Build
            // area sets none of them.
            u.isPopUpUnlock = a.kind != AreaKind::Build;
            u.isChest = a.kind == AreaKind::Chest || a.kind == AreaKind::ChestDrone;
            u.isChestDrone = a.kind == AreaKind::ChestDrone;
            u.isTank = a.kind == AreaKind::Tank;
            // Compares addresses, so the loop variable must stay a reference; with a copy no area
            // would ever count as the first.
            u.isTutorialBuild = &a == &p.areas.front();
        });
        // Spot and area now know each other: the area switches the spot through lockStateObjs, and
        // the spot finds its area through this field.
        op.unlockArea = &area;
        if (!canvas) continue;
        // Ordinary areas get a cost sign, chests and tanks a buy panel, and a drone chest neither
        // of them.
        if (area.isPopUpUnlock && !area.isChestDrone)
            PopUpPanel(scene, *canvas, area, area.isTank ? "Tank" : "Bonus chest");
        if (!area.isPopUpUnlock) CostLabel(scene, *canvas, area, op.gameObject());
        if (area.isTutorialBuild) TutorialBuildArrow(scene, *canvas, op.gameObject());
    }
    // Areas revealed by another come in with its next blocks.
    for (const AreaData& a : p.areas) {
        // An area may reveal one that comes later in the list, so the lookup by name cannot be
        // done while the areas are being made. Names that match no area are skipped. The revealed
        // areas are appended after the blocks already in nextBlocks.
        eng::Transform* self = areas.transform().Find(a.name);
        auto* area = self ? self->gameObject().GetComponent<game::UnlockArea>() : nullptr;
        for (const std::string& name : a.reveals)
            if (eng::Transform* other = areas.transform().Find(name); other && area)
                area->nextBlocks.push_back(&other->gameObject());
    }
}

// The kind's name serves twice, as the object's name and as the operation type, so \"GunUpgrade\"
// gives an object Operation_GunUpgrade of that type.
void Stations(eng::Scene& scene, eng::Transform* base, const PlaceData& p) {
    if (p.spots.empty()) return;
    eng::Object& spots = scene.CreateObject("Spots", base);
    for (const SpotData& s : p.spots)
        Spot(scene, &spots.transform(), s.kind, {s.position.x, 0, s.position.y}, KindNamed(s.kind));
}

void DoorSpots(eng::Scene& scene, eng::Object& place, eng::Transform* base, const PlaceData& p) {
    // The doors stand directly under the place, not under the base. A door that is missing there,
    // or has no ZombieDoor, gets no repair spot.
    eng::Transform* doors = place.transform().Find("Doors");
    if (!doors || p.doors.empty()) return;
    eng::Object& spots = scene.CreateObject("DoorSpots", base);
    for (const DoorData& d : p.doors) {
        eng::Transform* door = doors->Find(d.name);
        game::ZombieDoor* zd = door ? door->gameObject().GetComponent<game::ZombieDoor>() : nullptr;
        if (!zd) continue;
        // The repair position is in the place's coordinates and can be used as it is, because the
        // base and DoorSpots both sit at the place's origin.
        game::Operation& op =
            Spot(scene, &spots.transform(), "DoorFill_" + d.name, RepairSpot(p, d), game::OperationType::DoorFill);
        // The link that tells the repair spot which door it serves.
        op.zDoor = zd;
    }
}


// One column of the upgrade panel: heading, the three station icons, the level, the price group, the
// maximum label, the advert offer and the buy button.
game::UpgradeGun::Column UpgradeColumn(eng::Scene& scene, eng::Transform& parent, const char* name, float x,
                                       const char* operation, const std::vector<std::string>& icons) {
    // Gathers pointers to the widgets as they are made and is returned by value; the widgets
    // themselves belong to the scene.
    game::UpgradeGun::Column c;
    ui::Image& block = uikit::Panel(scene, parent, name, {0.5f, 0.5f}, {290, 280}, {x, -14}, uikit::kGreen, 16);
    c.panel = &block;
    eng::Transform& b = block.transform();
    c.heading = &uikit::Label(scene, b, "Heading", {0.5f, 1}, {270, 40}, {0, -8}, "Damage", 30);
    // The icons lie on top of each other at one position, so just one of them should be shown at a
    // time. Their order here is their index in c.icons.
    for (size_t i = 0; i < icons.size(); ++i)
        c.icons.push_back(&uikit::Icon(scene, b, "Icon" + std::to_string(i), {0.5f, 1}, {48, 48}, {0, -50}, icons[i],
                                       eng::Color::White()));
    c.txtCurrentLevel = &uikit::Label(scene, b, "Level", {0.5f, 1}, {270, 32}, {0, -104}, "Level 1", 26);
    // The price, the maximum label and the advert offer share the same place and size above the
    // button. They are alternatives, and whoever drives the column has to show one and hide the
    // other two.
    ui::Image& price = uikit::Panel(scene, b, "Price", {0.5f, 0}, {200, 44}, {0, 78}, eng::Color(0, 0, 0, 0.3f), 12);
    price.raycastTarget = false;
    uikit::Icon(scene, price.transform(), "Coin", {0, 0.5f}, {30, 30}, {14, 0}, "coin", uikit::kGold);
    c.txtCost = &uikit::Label(scene, price.transform(), "Cost", {0.5f, 0.5f}, {130, 40}, {18, 0}, "0", 28,
                              ui::TextAnchor::MiddleLeft);
    c.coinsObj = &price.gameObject();
    ui::Text& max = uikit::Label(scene, b, "Max", {0.5f, 0}, {200, 44}, {0, 78}, "MAX", 30);
    c.maxLevelTxt = &max.gameObject();
    ui::Image& ad = uikit::Panel(scene, b, "AdOffer", {0.5f, 0}, {200, 44}, {0, 78}, eng::Color(0, 0, 0, 0.3f), 12);
    ad.raycastTarget = false;
    uikit::Icon(scene, ad.transform(), "Play", {0, 0.5f}, {30, 30}, {14, 0}, "play", eng::Color::White());
    uikit::Label(scene, ad.transform(), "Free", {0.5f, 0.5f}, {130, 40}, {18, 0}, "Free", 28,
                 ui::TextAnchor::MiddleLeft);
    c.adContent = &ad.gameObject();
    uikit::Button(scene, b, "BtnUpgrade", {0.5f, 0}, {200, 56}, {0, 14}, "Upgrade", eng::Color::Rgb8(240, 170, 40),
                  operation);
    return c;
}

// The upgrade stations' panel, bottom centre: two columns that the station shown fills.
void UpgradePanel(eng::Scene& scene, eng::Transform& canvas, game::UpgradeGun* up) {
    // Without an upgrade component there is nothing to drive the panel, so none is made.
    if (!up) return;
    ui::Image& panel =
        uikit::Panel(scene, canvas, "PanelUpgrade", {0.5f, 0}, {640, 340}, {0, 150}, uikit::kPanelBack, 20);
    uikit::Label(scene, panel.transform(), "Title", {0.5f, 1}, {600, 30}, {0, -6}, "Upgrades", 24);
    // Columns are 290 wide with centres at -155 and 155, so they cover -300 to -10 and 10 to 300.
    // In the panel's 640 this leaves 20 at both edges and 20 between them.
    up->left = UpgradeColumn(scene, panel.transform(), "Left", -155, "UpgradeGun.UpgradeDamage",
                             {"bolt", "heart", "shield"});
    up->right = UpgradeColumn(scene, panel.transform(), "Right", 155, "UpgradeGun.UpgradeFireRate",
                              {"star", "arrow", "gear"});
    up->panelMain = &panel.gameObject();
    panel.gameObject().SetActive(false);
}

// A guard's panel, bottom centre: its level, the price of the next and the hire button.
void GuardPanel(eng::Scene& scene, eng::Transform& canvas, game::Guard& g, const std::string& post) {
    ui::Image& panel =
        uikit::Panel(scene, canvas, "PanelGuard_" + post, {0.5f, 0}, {380, 210}, {0, 160}, uikit::kPanelBack, 18);
    // Starts in the guard's own available colour, and the guard keeps the image so that it can
    // recolour it later.
    ui::Image& block =
        uikit::Panel(scene, panel.transform(), "Upgrade", {0.5f, 0.5f}, {350, 180}, {}, g.colorAvailable, 14);
    uikit::Icon(scene, block.transform(), "Icon", {0, 1}, {48, 48}, {14, -10}, "shield", eng::Color::White());
    uikit::Label(scene, block.transform(), "Title", {0.5f, 1}, {230, 36}, {20, -10}, "Guard", 30);
    g.txtCurrentLevel = &uikit::Label(scene, block.transform(), "Level", {0.5f, 0.5f}, {300, 32}, {0, 12}, "Level 1", 26);
    ui::Image& price =
        uikit::Panel(scene, block.transform(), "Price", {0, 0}, {150, 48}, {14, 14}, eng::Color(0, 0, 0, 0.3f), 12);
    price.raycastTarget = false;
    uikit::Icon(scene, price.transform(), "Coin", {0, 0.5f}, {30, 30}, {10, 0}, "coin", uikit::kGold);
    g.txtCost = &uikit::Label(scene, price.transform(), "Cost", {0.5f, 0.5f}, {100, 40}, {16, 0}, "0", 28,
                              ui::TextAnchor::MiddleLeft);
    g.panelCoinsObj = &price.gameObject();
    // Lies exactly where the price group is, so showing one means hiding the other.
    g.maxLevelTxt = &uikit::Label(scene, block.transform(), "Max", {0, 0}, {150, 48}, {14, 14}, "MAX", 30).gameObject();
    // The post's name goes along as the argument, because the guards' panels share one operation
    // and it has to know which guard is meant.
    uikit::Button(scene, block.transform(), "BtnUpgradeGuard", {1, 0}, {160, 52}, {-14, 14}, "Hire",
                  eng::Color::Rgb8(240, 170, 40), "Guard.UpgradeGuard", {post});
    g.panelUpgrade = &block;
    g.panelMain = &panel.gameObject();
    panel.gameObject().SetActive(false);
}

// Each guard post's spot: the hire panel, the helmet that changes with the level, and the level shown
// over the guard.
void GuardSpots(eng::Scene& scene, eng::Object& place, eng::Transform* base, const PlaceData& p,
                eng::Transform* canvas) {
    eng::Transform* posts = place.transform().Find("Guards");
    if (!posts || p.guards.empty()) return;
    eng::Object& spots = scene.CreateObject("GuardSpots", base);
    // In order of helmet level, matching the materials pushed into mattHelmet below. The array is
    // sized by kHelmetLevels, so a change to that constant calls for a change here.
    static const eng::Color kHelmets[game::Guard::kHelmetLevels] = {
        eng::Color::Rgb8(120, 120, 110), eng::Color::Rgb8(90, 140, 80),  eng::Color::Rgb8(70, 110, 190),
        eng::Color::Rgb8(150, 80, 200),  eng::Color::Rgb8(230, 180, 40), eng::Color::Rgb8(220, 60, 50)};
    for (const GuardData& d : p.guards) {
        eng::Transform* post = posts->Find(d.name);
        // The guard is a child of its post, and true lets the search find it even while it is
        // switched off, as before it is hired.
        game::Guard* g = post ? post->gameObject().GetComponentInChildren<game::Guard>(true) : nullptr;
        if (!g) continue;
        game::Operation& op = Spot(scene, &spots.transform(), d.name, {d.spot.x, 0, d.spot.y},
                                   game::OperationType::GuardUpgrade);
        op.guard = g;
        // The guard gets its own spot, so it can switch the spot off, and the spot gets the guard
        // through op.guard.
        g->objUpgrade = {&op.gameObject()};
        g->guardCharacter = &g->gameObject();
        eng::Object& helmet = scene.CreateObject("Helmet", &g->transform());
        g->helmet = &Shape(helmet, eng::ShapeKind::Sphere, {0.5f, 0.3f, 0.5f}, eng::Color::White(), {0, 1.75f, 0});
        for (const eng::Color& c : kHelmets) g->mattHelmet.push_back(eng::MakeMaterial("Helmet", c));
        // The spot, the link and the helmet are complete by now; the hire panel and the level disc
        // are left out when there is no canvas.
        if (!canvas) continue;
        GuardPanel(scene, *canvas, *g, d.name);
        eng::Object& holder = ui::CreateWidget(scene, "GuardLevel_" + d.name, canvas, {0.5f, 0.5f}, {44, 44});
        eng::Object& body = ui::CreateWidget(scene, "Body", &holder.transform(), {0.5f, 0.5f}, {44, 44});
        ui::Image& disc = uikit::Panel(scene, body.transform(), "Disc", {0.5f, 0.5f}, {44, 44}, {}, uikit::kBlue, 22);
        disc.raycastTarget = false;
        // A separate text from the panel's level: this one holds the bare number on the disc over
        // the guard, so both have to be written when the level changes.
        g->txtCurrentLevelGuard = &uikit::Label(scene, disc.transform(), "Level", {0.5f, 0.5f}, {44, 44}, {}, "1", 26);
        holder.AddComponentWith<WorldLabel>([&](WorldLabel& l) {
            l.target = &helmet;
            l.body = &body;
        });
    }
}

// The bonus chest's screen: a backdrop over the whole screen, the chest, and after its opening the
// reward panel with the gems and coins and the button that takes them.
void ChestScreen(eng::Scene& scene, eng::Transform& canvas, game::ChestBonusManager& chest) {
    eng::Object& screen = ui::CreateWidget(scene, "ChestScreen", &canvas, {0.5f, 0.5f}, {0, 0});
    auto* rt = screen.GetComponent<ui::RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta make the screen as large as the canvas at
    // any resolution, in place of the zero size it was created with.
    if (rt) {
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
    }
    // The two backdrops are far larger than the reward panel and lie one over the other, a blue
    // one and a brown one. Both are handed to the chest manager so that it can choose.
    ui::Image& bg1 = uikit::Panel(scene, screen.transform(), "Bg1", {0.5f, 0.5f}, {4000, 4000}, {},
                                  eng::Color(0.05f, 0.05f, 0.12f, 0.9f), 0);
    ui::Image& bg2 = uikit::Panel(scene, screen.transform(), "Bg2", {0.5f, 0.5f}, {4000, 4000}, {},
                                  eng::Color(0.12f, 0.08f, 0.02f, 0.9f), 0);
    ui::Image& box = uikit::Icon(scene, screen.transform(), "ChestBox", {0.5f, 0.5f}, {220, 220}, {0, 40}, "chest",
                                 uikit::kGold);
    ui::Image& fxCoins = uikit::Icon(scene, screen.transform(), "FxCoins", {0.5f, 0.5f}, {90, 90}, {-150, 120},
                                     "coin", uikit::kGold);
    ui::Image& fxGem = uikit::Icon(scene, screen.transform(), "FxGem", {0.5f, 0.5f}, {90, 90}, {150, 120}, "gem",
                                   eng::Color::Rgb8(90, 200, 255));
    ui::Image& panel = uikit::Panel(scene, screen.transform(), "PanelGem", {0.5f, 0.5f}, {460, 300}, {},
                                    uikit::kPanelBack, 20);
    uikit::Label(scene, panel.transform(), "Title", {0.5f, 1}, {420, 44}, {0, -14}, "Chest reward", 32);
    uikit::Icon(scene, panel.transform(), "Gem", {0.5f, 0.5f}, {44, 44}, {-120, 40}, "gem",
                eng::Color::Rgb8(90, 200, 255));
    ui::Text& gems = uikit::Label(scene, panel.transform(), "Gems", {0.5f, 0.5f}, {200, 44}, {20, 40}, "0", 32,
                                  ui::TextAnchor::MiddleLeft);
    uikit::Icon(scene, panel.transform(), "Coin", {0.5f, 0.5f}, {44, 44}, {-120, -16}, "coin", uikit::kGold);
    ui::Text& coins = uikit::Label(scene, panel.transform(), "Coins", {0.5f, 0.5f}, {200, 44}, {20, -16}, "0", 32,
                                   ui::TextAnchor::MiddleLeft);
    // Handed over as a single object, because the line belongs to a drone chest and must stay
    // hidden for a plain one.
    ui::Text& drone = uikit::Label(scene, panel.transform(), "Drone", {0.5f, 0.5f}, {400, 30}, {0, -60},
                                   "A drone joins you!", 22);
    uikit::Button(scene, panel.transform(), "BtnClaim", {0.5f, 0}, {220, 58}, {0, 16}, "Claim", uikit::kGreen,
                  "ChestBonusManager.CloseChest");
    // The manager gets the parts one by one, so it can bring in the box, the effects and the
    // reward panel in steps. Until mainObj is switched on, none of them is visible.
    chest.mainObj = &screen;
    chest.Bg1 = &bg1.gameObject();
    chest.Bg2 = &bg2.gameObject();
    chest.chestBox = &box.gameObject();
    chest.fxCoins = &fxCoins.gameObject();
    chest.fxGem = &fxGem.gameObject();
    chest.panelGem = &panel.gameObject();
    chest.txtPanelGem_Gems = &gems;
    chest.txtPanelGem_Coins = &coins;
    chest.objsActiveDrone = &drone.gameObject();
    screen.SetActive(false);
}

// The piggy bank's panel with the total, the bar to 300 and the claim button; the map interface's
// piggy button opens it.
void PiggyPanel(eng::Scene& scene, eng::Transform& canvas, eng::Object& managers) {
    ui::Image& panel =
        uikit::Panel(scene, canvas, "PanelPiggyBank", {0.5f, 0.5f}, {460, 300}, {}, uikit::kPanelBack, 20);
    uikit::Icon(scene, panel.transform(), "Piggy", {0.5f, 1}, {70, 70}, {0, -12}, "piggy",
                eng::Color::Rgb8(230, 110, 160));
    // This text and the next share one position and replace each other; in txtPiggyBank index 0 is
    // the filling text and index 1 the full one.
    ui::Text& filling = uikit::Label(scene, panel.transform(), "Filling", {0.5f, 1}, {420, 30}, {0, -88},
                                     "Gems from your levels fill the bank", 22);
    ui::Text& full = uikit::Label(scene, panel.transform(), "Full", {0.5f, 1}, {420, 30}, {0, -88},
                                  "The bank is full!", 24);
    ui::Text& total = uikit::Label(scene, panel.transform(), "Total", {0.5f, 0.5f}, {300, 36}, {0, 0}, "0/300", 28);
    eng::Object& sliderObj = ui::CreateWidget(scene, "Slider", &panel.transform(), {0.5f, 0.5f}, {360, 22}, {0, -36});
    auto& slider = sliderObj.AddComponent<ui::Slider>();
    // The slider is used as a progress bar, so dragging is disabled and the handle is hidden.
    slider.interactable = false;
    slider.showHandle = false;
    slider.fillColor = eng::Color::Rgb8(90, 200, 255);
    ui::Button& claim = uikit::Button(scene, panel.transform(), "BtnClaim", {0.5f, 0}, {200, 56}, {-110, 16}, "Claim",
                                      uikit::kGreen, "PiggyBank.ClaimGems");
    uikit::Button(scene, panel.transform(), "BtnClose", {0.5f, 0}, {200, 56}, {110, 16}, "Close", uikit::kGrey,
                  "PiggyBank.HidePanel");
    // The component is created here, unlike the upgrade, chest and reward components, which must
    // already be on the managers object. It is added after the widgets because it takes pointers
    // to them, and building the interface twice on the same managers would add a second one.
    managers.AddComponentWith<game::PiggyBank>([&](game::PiggyBank& p) {
        p.panel = &panel.gameObject();
        p.txtTotGems = &total;
        p.sliderGems = &slider;
        p.btnClaim = &claim;
        p.txtPiggyBank = {&filling.gameObject(), &full.gameObject()};
    });
    panel.gameObject().SetActive(false);
}

// A weapon place: its pedestal with the weapon on show, its spot, and the offer panel with the
// weapon's facts and the unlock and trial buttons.
void WeaponPlaces(eng::Scene& scene, eng::Transform* base, const PlaceData& p, eng::Transform* canvas) {
    if (p.weaponPlaces.empty()) return;
    eng::Object& root = scene.CreateObject("WeaponPlaces", base);
    for (const WeaponPlaceData& d : p.weaponPlaces) {
        // A weapon name in the data that matches no type leaves the place offering the ShotGun.
        game::WeaponType type = game::WeaponType::ShotGun;
        for (int t = 0; t < game::kWeaponTypeCount; ++t)
            if (game::ToString(game::WeaponType(t)) == d.weapon) type = game::WeaponType(t);
        eng::Object& place = scene.CreateObject(d.name, &root.transform());
        place.transform().SetLocalPosition({d.position.x, 0, d.position.y});
        eng::Object& pedestal = scene.CreateObject("Pedestal", &place.transform());
        // Set back along z so that the spot in front stays free: the spot reaches to 0.8 and the
        // pedestal starts at 1.4 - 0.45 = 0.95.
        pedestal.transform().SetLocalPosition({0, 0, 1.4f});
        Shape(pedestal, eng::ShapeKind::Cylinder, {0.9f, 0.7f, 0.9f}, eng::Color::Rgb8(90, 80, 110), {0, 0.35f, 0});
        // Has a slot for each weapon type and is indexed by type. Only this place's own slot is
        // filled, so code that walks the list meets empty handles.
        std::vector<eng::Handle<eng::Object>> models(size_t(game::kWeaponTypeCount));
        eng::Object& model = scene.CreateObject("Model_" + d.weapon, &pedestal.transform());
        // The pedestal's top is at 0.7 and the model's underside at 1.0 - 0.09 = 0.91, so the
        // weapon floats a little above it.
        model.transform().SetLocalPosition({0, 1.0f, 0});
        Shape(model, eng::ShapeKind::Box, {0.9f, 0.18f, 0.22f}, uikit::kPurple);
        models[size_t(type)] = &model;
        pedestal.AddComponentWith<game::StoreModel>([&](game::StoreModel& m) { m.objs = {&model}; });
        game::Operation& op = Spot(scene, &place.transform(), d.name, {}, game::OperationType::WeaponPlace);
        // The first place of the maps points the new-weapon tutorial step at itself.
        eng::Object& arrow = scene.CreateObject("TutorialArrow", &place.transform());
        arrow.transform().SetLocalPosition({0, 2.6f, 1.4f});
        Shape(arrow, eng::ShapeKind::Sphere, {0.45f, 0.7f, 0.45f}, uikit::kGold);
        arrow.SetActive(false);
        auto& wp = place.AddComponentWith<game::WeaponPlace>([&](game::WeaponPlace& w) {
            w.weaponType = type;
            w.weapons = models;
            // Again a comparison of addresses, so d must remain a reference into the list. The
            // other places have a hidden arrow too, but are not marked as the tutorial's.
            w.isTutorial = &d == &p.weaponPlaces.front();
            w.tutorialArrow = &arrow;
        });
        op.weaponPlace = &wp;
        if (!canvas) continue;
        ui::Image& panel = uikit::Panel(scene, *canvas, "PopUpWeapon_" + d.name, {0.5f, 0}, {460, 230}, {0, 150},
                                        uikit::kPanelBack, 18);
        // From here on the component already exists, and its text fields are filled as the widgets
        // are made. Without a canvas they stay unset.
        wp.txtWeaponName = &uikit::Label(scene, panel.transform(), "Name", {0.5f, 1}, {420, 40}, {0, -10}, d.weapon, 30);
        uikit::Label(scene, panel.transform(), "DamageLabel", {0, 1}, {120, 30}, {24, -58}, "Damage", 22,
                     ui::TextAnchor::MiddleLeft);
        wp.txtFireDamage = &uikit::Label(scene, panel.transform(), "Damage", {0, 1}, {80, 30}, {150, -58}, "0", 24,
                                         ui::TextAnchor::MiddleLeft);
        uikit::Label(scene, panel.transform(), "RateLabel", {0, 1}, {120, 30}, {24, -92}, "Fire rate", 22,
                     ui::TextAnchor::MiddleLeft);
        wp.txtFireRate = &uikit::Label(scene, panel.transform(), "Rate", {0, 1}, {80, 30}, {150, -92}, "0", 24,
                                       ui::TextAnchor::MiddleLeft);
        // The button's own text is empty because an icon and a separate cost text are placed on
        // it, and that text can then be changed alone. The place's name is the operation's
        // argument, so it should be unique on the map.
        ui::Button& unlock = uikit::Button(scene, panel.transform(), "BtnUnlock", {0.5f, 0}, {200, 60}, {-110, 16}, "",
                                           uikit::kGreen, "WeaponPlace.BtnUnlock", {d.name});
        uikit::Icon(scene, unlock.transform(), "Gem", {0, 0.5f}, {30, 30}, {16, 0}, "gem", eng::Color::Rgb8(90, 200, 255));
        wp.txtUnlockCost = &uikit::Label(scene, unlock.transform(), "Cost", {0.5f, 0.5f}, {120, 40}, {14, 0}, "0", 28);
        ui::Button& trial = uikit::Button(scene, panel.transform(), "BtnEquip", {0.5f, 0}, {200, 60}, {110, 16}, "",
                                          uikit::kPurple, "WeaponPlace.BtnEquip", {d.name});
        uikit::Icon(scene, trial.transform(), "Play", {0, 0.5f}, {30, 30}, {16, 0}, "play", eng::Color::White());
        uikit::Label(scene, trial.transform(), "Try", {0.5f, 0.5f}, {120, 40}, {14, 0}, "Try", 28);
        wp.btnPopUp = &panel.gameObject();
        panel.gameObject().SetActive(false);
    }
}

}  // namespace

// The one place where a spot's name is formed; code that looks a spot up by name should go through
// it so that the prefix stays the same on both sides.
std::string SpotName(const std::string& ofWhat) { return "Operation_" + ofWhat; }

// Call after the managers have their components: the upgrade, chest and reward parts are made only
// for components found on the object, and a missing one is passed over without an error. The piggy
// bank's panel is made in any case. The returned canvas is the one to pass to BuildBase.
eng::Object& BuildBaseUi(eng::Scene& scene, eng::Transform* parent, eng::Object& managers) {
    eng::Object& canvas = ui::CreateCanvas(scene, "BaseCanvas", 10);
    // With false the canvas keeps its local placement under the new parent and is not recalculated
    // to hold its world position.
    if (parent) canvas.transform().SetParent(parent, false);
    UpgradePanel(scene, canvas.transform(), managers.GetComponent<game::UpgradeGun>());
    PiggyPanel(scene, canvas.transform(), managers);
    if (auto* chest = managers.GetComponent<game::ChestBonusManager>()) ChestScreen(scene, canvas.transform(), *chest);
    if (auto* reward = managers.GetComponent<game::UiReward>()) {
        // The reward's countdown, at the top while an advert pays out.
        ui::Image& count = uikit::Panel(scene, canvas.transform(), "RewardCount", {0.5f, 1}, {260, 60}, {0, -90},
                                        uikit::kPanelBack, 16);
        uikit::Icon(scene, count.transform(), "Play", {0, 0.5f}, {34, 34}, {16, 0}, "play", uikit::kGold);
        uikit::Label(scene, count.transform(), "Title", {0.5f, 0.5f}, {150, 40}, {-4, 0}, "Reward in", 24);
        // The number is a text of its own beside the fixed title, so the countdown rewrites just
        // this one, while countPanel shows or hides the whole box.
        reward->txtCount =
            &uikit::Label(scene, count.transform(), "Count", {1, 0.5f}, {50, 40}, {-30, 0}, "0", 30);
        reward->countPanel = &count.gameObject();
        count.gameObject().SetActive(false);
    }
    return canvas;
}

// Does nothing for a place without a base, such as a map that is only an arena. The place itself
// is passed on for doors and guards, which are searched outside the new Base object.
void BuildBase(eng::Scene& scene, eng::Object& place, const PlaceData& p, eng::Object* canvas) {
    if (!p.hasBase) return;
    eng::Transform* panels = canvas ? &canvas->transform() : nullptr;
    eng::Object& base = scene.CreateObject("Base", &place.transform());
    eng::Transform* t = &base.transform();
    Areas(scene, t, p, panels);
    Stations(scene, t, p);
    DoorSpots(scene, place, t, p);
    GuardSpots(scene, place, t, p, panels);
    WeaponPlaces(scene, t, p, panels);
}

}  // namespace content
