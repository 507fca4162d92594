/*
 * Fills an engine's scene with a fixed set of objects to look at and to time. BuildDemoScene sets
 * fog and ambient light on the render world, adds a sun and a camera, places shapes through a
 * Builder, scatters the optional props and leaves the widgets to BuildWidgets, which hangs them
 * under one canvas. Shape, Label and Panel return what they made, so the caller can go on to set
 * glow, angles or fill. The objects stay in the scene after the return, and the fight button's
 * operation stays in the engine's bindings.
 */
#include "platform/backends/demo/DemoScene.h"

#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"

namespace eng::demo {
namespace {

struct Builder {
    Scene& scene;

    // The position is local to the parent, or a world position when there is none. The size goes
    // to the renderer and not into the transform's scale. Callers use the returned reference to
    // reach the material and the transform.
    ShapeRenderer& Shape(const char* name, ShapeKind kind, Vec3 pos, Vec3 size, Color c, Transform* parent = nullptr) {
        Object& o = scene.CreateObject(name, parent);
        o.transform().SetLocalPosition(pos);
        auto& r = o.AddComponent<ShapeRenderer>();
        r.shape = kind;
        r.size = size;
        r.color = c;
        return r;
    }

    // A zombie of one kind: a body, a head and two arms held forward.
    void Zombie(const char* name, Vec3 pos, float scale, Color skin, Color shirt, float yaw) {
        // The parts sit in the local space of this empty root, whose origin is on the ground, so
        // one scale and one yaw move them together. For the boss, scale 2.1 lifts the head's
        // centre from 1.65 to about 3.47. Forward is +z, the side the arms and eyes are on, so yaw
        // 0 turns a zombie before the gate towards the base.
        Object& z = scene.CreateObject(name);
        z.transform().SetPosition(pos);
        z.transform().SetEulerAngles({0, yaw, 0});
        z.transform().SetLocalScale({scale, scale, scale});
        Shape("Body", ShapeKind::Capsule, {0, 0.8f, 0}, {0.6f, 1.3f, 0.45f}, shirt, &z.transform());
        Shape("Head", ShapeKind::Sphere, {0, 1.65f, 0}, {0.45f, 0.45f, 0.45f}, skin, &z.transform());
        Shape("ArmL", ShapeKind::Box, {-0.3f, 1.15f, 0.35f}, {0.14f, 0.14f, 0.7f}, skin, &z.transform());
        Shape("ArmR", ShapeKind::Box, {0.3f, 1.15f, 0.35f}, {0.14f, 0.14f, 0.7f}, skin, &z.transform());
        // An eye's centre is about 0.229 from the head's centre, just beyond the head's radius of
        // 0.225, so about half of it shows. The eyes hang from the root and not from the head, so
        // moving the head means moving them too.
        Shape("EyeL", ShapeKind::Sphere, {-0.1f, 1.7f, 0.2f}, {0.08f, 0.08f, 0.05f}, Color(1, 0.2f, 0.1f),
              &z.transform())
            .material()
            .glow = 1;
        Shape("EyeR", ShapeKind::Sphere, {0.1f, 1.7f, 0.2f}, {0.08f, 0.08f, 0.05f}, Color(1, 0.2f, 0.1f),
              &z.transform())
            .material()
            .glow = 1;
    }

    // The origin is the middle of the doorway at ground level. The posts are 2.6 high and centred
    // at 1.3, so they stand on the ground, and the 3.1 wide lintel reaches their outer edges at
    // 1.55 either side.
    void Door(Vec3 pos, float yaw, int planks, bool broken) {
        Object& d = scene.CreateObject("Door");
        d.transform().SetPosition(pos);
        d.transform().SetEulerAngles({0, yaw, 0});
        Shape("FrameL", ShapeKind::Box, {-1.4f, 1.3f, 0}, {0.3f, 2.6f, 0.5f}, Color::Rgb8(90, 70, 55), &d.transform());
        Shape("FrameR", ShapeKind::Box, {1.4f, 1.3f, 0}, {0.3f, 2.6f, 0.5f}, Color::Rgb8(90, 70, 55), &d.transform());
        Shape("Lintel", ShapeKind::Box, {0, 2.7f, 0}, {3.1f, 0.3f, 0.5f}, Color::Rgb8(90, 70, 55), &d.transform());
        // Planks rise in steps of 0.55 and are 0.35 high, which leaves gaps of 0.2: four of them
        // sit at 0.45, 1.0, 1.55 and 2.1. With zero planks the frame stands open.
        for (int i = 0; i < planks; ++i) {
            auto& p = Shape("Plank", ShapeKind::Box, {0, 0.45f + 0.55f * float(i), 0}, {2.6f, 0.35f, 0.12f},
                            Color::Rgb8(176, 122, 66), &d.transform());
            // Odd planks tilt, so of three planks only the middle one does.
            if (broken && i % 2) p.transform().SetLocalEulerAngles({0, 0, 18});
        }
    }
};

Object& Label(Scene& s, Transform& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset, const char* text,
              float fontSize, ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    Object& o = ui::CreateWidget(s, name, &parent, anchor, size, offset);
    auto& t = o.AddComponent<ui::Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.alignment = align;
    return o;
}

// A radius of half the height gives round ends: the counters are 52 high with radius 26, the level
// bar 34 with 17.
ui::Image& Panel(Object& o, Color c, float radius = 12) {
    auto& img = o.AddComponent<ui::Image>();
    img.SetColor(c);
    img.cornerRadius = radius;
    return img;
}

void BuildWidgets(Engine& engine) {
    Scene& s = engine.scene();
    Object& canvas = ui::CreateCanvas(s, "HUD", 0);
    Transform& root = canvas.transform();

    // Currency counters at the top left.
    const char* icons[] = {"disc", "crystal", "disc"};
    const Color tints[] = {Color::Rgb8(250, 200, 50), Color::Rgb8(40, 200, 120), Color::Rgb8(80, 160, 255)};
    const char* values[] = {"12.5K", "340", "18"};
    for (int i = 0; i < 3; ++i) {
        Object& pill = ui::CreateWidget(s, "Counter", &root, {0, 1}, {170, 52}, {20 + 185.0f * float(i), -20});
        // With its pivot at the top left, the pill's corner lies at the offset. A centred pivot
        // would put the left edge of the first one at 20 - 85 = -65, off the screen.
        pill.GetComponent<ui::RectTransform>()->pivot = {0, 1};
        Panel(pill, Color(0, 0, 0, 0.45f), 26);
        Object& icon = ui::CreateWidget(s, "Icon", &pill.transform(), {0, 0.5f}, {44, 44}, {6, 0});
        auto& img = icon.AddComponent<ui::Image>();
        img.sprite = icons[i];
        img.SetColor(tints[i]);
        Label(s, pill.transform(), "Value", {0.5f, 0.5f}, {100, 44}, {22, 0}, values[i], 30,
              ui::TextAnchor::MiddleLeft);
    }

    // Level bar at the top centre.
    Object& bar = ui::CreateWidget(s, "LevelBar", &root, {0.5f, 1}, {420, 34}, {0, -95});
    Panel(bar, Color(0.1f, 0.1f, 0.12f, 0.8f), 17);
    Object& fill = ui::CreateWidget(s, "Fill", &bar.transform(), {0.5f, 0.5f}, {0, 0});
    // Stretch takes the size from the bar, hence the zero size at creation. An inset of 4 on each
    // side leaves a height of 26, so radius 13 keeps the ends round like the bar's.
    fill.GetComponent<ui::RectTransform>()->Stretch(4, 4, 4, 4);
    auto& fillImg = Panel(fill, Color::Rgb8(250, 190, 40), 13);
    fillImg.type = ui::ImageType::Filled;
    fillImg.SetFillAmount(0.62f);
    Label(s, bar.transform(), "Text", {0.5f, 0.5f}, {420, 34}, {}, "<b>Level 12</b>  <color=#9EE6FF>wave 3 / 5</color>",
          24);

    // The fight button at the bottom centre, bound to an operation by name.
    engine.bindings().Bind(
        "Demo.BtnStartFight", [] { Log::Info("Demo: fight!"); }, "");
    Object& fightBtn = ui::CreateWidget(s, "BtnStartFight", &root, {0.5f, 0}, {260, 86}, {0, 70});
    Panel(fightBtn, Color::Rgb8(220, 60, 50), 22);
    // The name must match the bound one letter for letter, as the bindings find operations by
    // exact name. The operation captures nothing, so it stays valid after this function returns.
    fightBtn.AddComponent<ui::Button>().operation = "Demo.BtnStartFight";
    Label(s, fightBtn.transform(), "Label", {0.5f, 0.5f}, {260, 86}, {}, "<b>FIGHT</b>", 44);

    // Side buttons with icons.
    const char* side[] = {"cart", "piggy", "trophy", "gear"};
    for (int i = 0; i < 4; ++i) {
        Object& b = ui::CreateWidget(s, "SideBtn", &root, {1, 1}, {76, 76}, {-60, -60 - 90.0f * float(i)});
        Panel(b, Color::Rgb8(60, 90, 160), 18);
        b.AddComponent<ui::Button>();
        Object& ic = ui::CreateWidget(s, "Icon", &b.transform(), {0.5f, 0.5f}, {52, 52});
        ic.AddComponent<ui::Image>().sprite = side[i];
    }

    // A store panel on the right: a scroll view of items, a carousel, a slider and a radial timer.
    Object& panel = ui::CreateWidget(s, "StorePanel", &root, {1, 0.5f}, {330, 420}, {-120, -40});
    panel.GetComponent<ui::RectTransform>()->pivot = {1, 0.5f};
    Panel(panel, Color(0.08f, 0.1f, 0.16f, 0.88f), 16);
    Label(s, panel.transform(), "Title", {0.5f, 1}, {300, 40}, {0, -26}, "Weapon store", 28);

    Object& view = ui::CreateWidget(s, "Scroll", &panel.transform(), {0.5f, 1}, {300, 170}, {0, -60});
    Panel(view, Color(1, 1, 1, 0.06f), 8);
    auto& scroll = view.AddComponent<ui::ScrollRect>();
    Object& content = ui::CreateWidget(s, "Content", &view.transform(), {0.5f, 1}, {300, 6 * 62.0f}, {0, 0});
    // The content hangs from the top of the view. Six rows at 62 make it 372 high in a view of
    // 170, so 202 of it can be scrolled. A change to the row step below must change this height
    // too.
    content.GetComponent<ui::RectTransform>()->pivot = {0.5f, 1};
    scroll.content = content.GetComponent<ui::RectTransform>();
    const char* names[] = {"Rifle", "Shot Gun", "Uzi", "Pistol", "Rocket Launcher", "Katana"};
    for (int i = 0; i < 6; ++i) {
        Object& row =
            ui::CreateWidget(s, "Row", &content.transform(), {0.5f, 1}, {284, 54}, {0, -31 - 62.0f * float(i)});
        Panel(row, i == 1 ? Color::Rgb8(70, 120, 70) : Color::Rgb8(45, 55, 80), 10);
        row.AddComponent<ui::Button>();
        Object& ic = ui::CreateWidget(s, "Icon", &row.transform(), {0, 0.5f}, {40, 40}, {30, 0});
        ic.AddComponent<ui::Image>().sprite = i < 2 ? "star" : "lock";
        Label(s, row.transform(), "Name", {0.5f, 0.5f}, {200, 40}, {20, 0}, names[i], 24, ui::TextAnchor::MiddleLeft);
    }
    // Set once the content is assigned and filled, since the position is a fraction of how far the
    // content overhangs the view.
    scroll.SetVerticalNormalizedPosition(0.8f);

    Object& car = ui::CreateWidget(s, "Carousel", &panel.transform(), {0.5f, 0}, {300, 96}, {0, 80});
    Panel(car, Color(1, 1, 1, 0.06f), 8);
    auto& carousel = car.AddComponent<ui::Carousel>();
    Object& cc = ui::CreateWidget(s, "Content", &car.transform(), {0.5f, 0.5f}, {300, 96});
    carousel.content = cc.GetComponent<ui::RectTransform>();
    const char* chars[] = {"heart", "shield", "skull"};
    for (int i = 0; i < 3; ++i) {
        Object& p = ui::CreateWidget(s, "Panel", &cc.transform(), {0.5f, 0.5f}, {280, 88});
        Panel(p, Color::Rgb8(90, 60, 130), 12);
        ui::CreateWidget(s, "Icon", &p.transform(), {0.5f, 0.5f}, {64, 64}).AddComponent<ui::Image>().sprite = chars[i];
    }
    carousel.SetPanelImmediate(1);

    Object& sliderObj = ui::CreateWidget(s, "Volume", &panel.transform(), {0.5f, 0}, {230, 14}, {-20, 40});
    auto& slider = sliderObj.AddComponent<ui::Slider>();
    slider.SetValue(0.7f);
    Object& timer = ui::CreateWidget(s, "Timer", &panel.transform(), {1, 0}, {40, 40}, {-30, 40});
    auto& pie = timer.AddComponent<ui::Image>();
    pie.sprite = "circle";
    pie.type = ui::ImageType::Filled;
    pie.fillMethod = ui::FillMethod::Radial360;
    // Seven tenths of a full turn is 252 degrees of the circle.
    pie.SetFillAmount(0.7f);
    pie.SetColor(Color::Rgb8(255, 210, 80));

    // The reward meter's needle, turned about its base.
    Object& meter = ui::CreateWidget(s, "Meter", &root, {0, 0}, {240, 130}, {150, 120});
    Panel(meter, Color(0, 0, 0, 0.5f), 16);
    Label(s, meter.transform(), "Bonus", {0.5f, 1}, {240, 40}, {0, -8}, "<color=yellow>+30</color> x<b>3</b>", 30);
    Object& needle = ui::CreateWidget(s, "Pin", &meter.transform(), {0.5f, 0}, {10, 70}, {0, 10});
    // The pivot is the point the needle turns about. At its bottom middle, the base stays 10 above
    // the meter's lower edge at any angle.
    needle.GetComponent<ui::RectTransform>()->pivot = {0.5f, 0};
    Panel(needle, Color::Rgb8(240, 80, 60), 4);
    needle.transform().SetLocalEulerAngles({0, 0, 28});

    // The joystick's area: the lower left of the screen.
    Object& stick = ui::CreateWidget(s, "Joystick", &root, {0, 0}, {0, 0});
    auto* srt = stick.GetComponent<ui::RectTransform>();
    srt->anchorMin = {0, 0};
    // With zero sizeDelta the rectangle is just the span between the anchors, half the width and
    // 60 percent of the height of the canvas: 640 by 432 on one of 1280 by 720.
    srt->anchorMax = {0.5f, 0.6f};
    srt->pivot = {0, 0};
    srt->sizeDelta = {0, 0};
    stick.AddComponent<ui::VirtualJoystick>();
}

}  // namespace

// Clears nothing first, so a second call would add a second copy of the objects, while the bound
// operation would only be replaced.
void BuildDemoScene(Engine& engine, const DemoOptions& o) {
    Scene& s = engine.scene();
    Builder b{s};
    RenderWorld& world = RenderWorld::Of(engine);
    world.fog = {o.fog, Color::Rgb8(150, 160, 175), 18, 70};
    world.ambientLight = Color(0.5f, 0.52f, 0.58f);

    Object& sun = s.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().intensity = 0.9f;

    Object& cam = s.CreateObject("MainCamera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 21, -27});
    // LookAt works from the current position, so the camera is placed first. The line of sight
    // falls 21 over 23.5 forward, about 42 degrees below the horizon.
    cam.transform().LookAt({0, 0, -3.5f});
    cam.AddComponent<Camera>().fieldOfView = 45;

    // Ground, then the base: built area (light floor), a locked area (dark, with a lock marker).
    b.Shape("Ground", ShapeKind::Plane, {0, 0, 0}, {120, 1, 120}, Color::Rgb8(96, 140, 80));
    b.Shape("BuiltArea", ShapeKind::Box, {0, 0.05f, 0}, {16, 0.1f, 12}, Color::Rgb8(196, 186, 160));
    auto& locked =
        b.Shape("LockedArea", ShapeKind::Box, {-13, 0.05f, 0}, {9, 0.1f, 12}, Color(0.75f, 0.25f, 0.25f, 0.45f));
    (void)locked;
    b.Shape("LockMarker", ShapeKind::Cylinder, {-13, 0.2f, 0}, {2.4f, 0.1f, 2.4f}, Color::Rgb8(230, 70, 60))
        .material()
        .glow = 0.6f;
    // Walls around the built area with two doors.
    for (float x : {-8.0f, 8.0f}) b.Shape("Wall", ShapeKind::Box, {x, 1, 0}, {0.5f, 2, 12}, Color::Rgb8(150, 150, 160));
    b.Shape("WallBack", ShapeKind::Box, {0, 1, 6}, {16.5f, 2, 0.5f}, Color::Rgb8(150, 150, 160));
    // Each front wall spans 2.5 to 8 from the middle, which leaves an opening 5 wide around the
    // front door at x 0.
    b.Shape("WallFrontL", ShapeKind::Box, {-5.25f, 1, -6}, {5.5f, 2, 0.5f}, Color::Rgb8(150, 150, 160));
    b.Shape("WallFrontR", ShapeKind::Box, {5.25f, 1, -6}, {5.5f, 2, 0.5f}, Color::Rgb8(150, 150, 160));
    b.Door({0, 0, -6}, 0, 4, false);
    b.Door({8, 0, 2}, 90, 3, true);

    // Spots: build (yellow), upgrade (blue), weapon place (purple pedestal).
    b.Shape("BuildSpot", ShapeKind::Cylinder, {-4, 0.12f, 2}, {2.2f, 0.08f, 2.2f}, Color::Rgb8(250, 200, 40))
        .material()
        .glow = 0.7f;
    // The build and upgrade spots are 0.08 high and centred at 0.12, so they stand 0.06 above the
    // floor's top at 0.1 and are not hidden in it.
    b.Shape("UpgradeSpot", ShapeKind::Cylinder, {4, 0.12f, 2}, {2.2f, 0.08f, 2.2f}, Color::Rgb8(60, 150, 250))
        .material()
        .glow = 0.7f;
    b.Shape("Pedestal", ShapeKind::Cylinder, {4.5f, 0.5f, 4.4f}, {1.2f, 1, 1.2f}, Color::Rgb8(140, 90, 200));
    b.Shape("WeaponOnPedestal", ShapeKind::Box, {4.5f, 1.3f, 4.4f}, {0.2f, 0.25f, 1}, Color::Rgb8(50, 50, 55));

    // The hero: blue body, skin head, a dark gun.
    Object& hero = s.CreateObject("Hero");
    hero.transform().SetPosition({0, 0, -1});
    b.Shape("Body", ShapeKind::Capsule, {0, 0.85f, 0}, {0.6f, 1.4f, 0.5f}, Color::Rgb8(40, 90, 220), &hero.transform());
    b.Shape("Head", ShapeKind::Sphere, {0, 1.75f, 0}, {0.45f, 0.45f, 0.45f}, Color::Rgb8(240, 200, 160),
            &hero.transform());
    b.Shape("Gun", ShapeKind::Box, {0.3f, 1.1f, 0.45f}, {0.14f, 0.18f, 0.8f}, Color::Rgb8(40, 40, 45),
            &hero.transform());
    // A guard with a helmet.
    Object& guard = s.CreateObject("Guard");
    guard.transform().SetPosition({-5, 0, -3.5f});
    b.Shape("Body", ShapeKind::Capsule, {0, 0.85f, 0}, {0.6f, 1.4f, 0.5f}, Color::Rgb8(110, 110, 120),
            &guard.transform());
    b.Shape("Helmet", ShapeKind::Sphere, {0, 1.8f, 0}, {0.55f, 0.4f, 0.55f}, Color::Rgb8(70, 110, 60),
            &guard.transform());

    // Zombie kinds outside the walls: normal, fast, fat, red (blinking), boss.
    b.Zombie("ZombieNormal", {-2.5f, 0, -10}, 1.0f, Color::Rgb8(120, 170, 100), Color::Rgb8(90, 80, 70), 0);
    b.Zombie("ZombieFast", {1.5f, 0, -9}, 0.85f, Color::Rgb8(170, 200, 80), Color::Rgb8(60, 60, 90), -15);
    b.Zombie("ZombieFat", {4.5f, 0, -11}, 1.35f, Color::Rgb8(90, 140, 80), Color::Rgb8(120, 60, 50), 10);
    b.Zombie("ZombieRed", {-5.5f, 0, -9.5f}, 1.0f, Color::Rgb8(200, 70, 60), Color::Rgb8(140, 30, 30), 20);
    b.Zombie("ZombieBoss", {11, 0, -8}, 2.1f, Color::Rgb8(120, 80, 160), Color::Rgb8(50, 30, 60), -40);
    // The name has to match the zombie made above, since the result of Find is used directly. The
    // root has no renderer of its own; this reaches the body, head, arms and eyes, so the whole
    // zombie blinks.
    for (auto* r : s.Find("ZombieRed")->GetComponentsInChildren<ShapeRenderer>())
        r->material().blinkColor = Color(1, 0.1f, 0.1f, 0.35f);

    // Bullets in flight, pickups on the floor, an explosion and a laser line.
    for (int i = 0; i < 4; ++i) {
        // Bullets share the gun's x of 0.3 and height of 1.1, and run out through the front
        // opening at z -2.2, -3.8, -5.4 and -7.
        auto& bullet = b.Shape("Bullet", ShapeKind::Sphere, {0.3f, 1.1f, -2.2f - 1.6f * float(i)},
                               {0.18f, 0.18f, 0.45f}, Color::Rgb8(255, 230, 90));
        bullet.material().glow = 1;
    }
    for (int i = 0; i < 5; ++i) {
        auto& coin = b.Shape("Coin", ShapeKind::Cylinder, {-1.5f + 0.7f * float(i), 0.35f, -7.5f},
                             {0.45f, 0.08f, 0.45f}, Color::Rgb8(250, 200, 40));
        coin.transform().SetLocalEulerAngles({80, 0, 0});
        coin.material().glow = 0.3f;
    }
    auto& gem = b.Shape("Gem", ShapeKind::Sphere, {2.2f, 0.4f, -7.4f}, {0.4f, 0.5f, 0.4f}, Color::Rgb8(50, 220, 130));
    gem.material().glow = 0.4f;
    auto& boom = b.Shape("Explosion", ShapeKind::Sphere, {7.5f, 1.2f, -10.5f}, {3, 3, 3}, Color(1, 0.55f, 0.1f, 0.55f));
    boom.material().glow = 1;
    // The core shares the centre of the larger sphere, whose alpha of 0.55 lets it show through.
    b.Shape("ExplosionCore", ShapeKind::Sphere, {7.5f, 1.2f, -10.5f}, {1.6f, 1.6f, 1.6f}, Color(1, 0.9f, 0.4f))
        .material()
        .glow = 1;
    Object& laser = s.CreateObject("Laser");
    auto& line = laser.AddComponent<LineRenderer>();
    // The ends carry the placing: from beside the guard at x -5, z -3.5 to just short of the red
    // zombie at x -5.5, z -9.5.
    line.start = {-4.8f, 1.5f, -3.3f};
    line.end = {-5.5f, 1.5f, -9.2f};
    line.width = 0.08f;
    line.color = Color::Rgb8(255, 60, 60);
    // A zombie half dissolved on the ground.
    auto& corpse =
        b.Shape("Corpse", ShapeKind::Capsule, {-8, 0.3f, -12}, {0.6f, 1.6f, 0.5f}, Color::Rgb8(120, 170, 100));
    corpse.transform().SetLocalEulerAngles({90, 30, 0});
    corpse.material().dissolve = 0.45f;
    corpse.material().noiseScale = 60;

    // Many more shapes for the benchmark, scattered beyond the base.
    Rng rng(42);
    const ShapeKind kinds[] = {ShapeKind::Box, ShapeKind::Sphere, ShapeKind::Capsule, ShapeKind::Cylinder};
    for (int i = 0; i < o.extraShapes; ++i) {
        float x = rng.Range(-30.0f, 30.0f), z = rng.Range(-28.0f, 40.0f);
        // Keeps props off the built area and the ground before its gate: one at x 3, z -10 moves
        // to z 10, beyond the back wall at z 6.
        if (std::fabs(x) < 9 && z > -13 && z < 7) z += 20;
        float sz = rng.Range(0.3f, 1.2f);
        Color c(rng.Range(0.2f, 0.9f), rng.Range(0.2f, 0.9f), rng.Range(0.2f, 0.9f));
        ShapeKind kind = o.boxesOnly ? ShapeKind::Box : kinds[i % 4];
        // A box, sphere or cylinder of size 0.8 is centred at 0.4 and so rests on the ground.
        auto& r = b.Shape("Prop", kind, {x, sz / 2, z}, {sz, sz * (kind == ShapeKind::Capsule ? 2 : 1), sz}, c);
        r.transform().SetLocalEulerAngles({0, rng.Range(0.0f, 360.0f), 0});
    }

    if (o.widgets) BuildWidgets(engine);
}

}  // namespace eng::demo
