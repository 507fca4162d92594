/*
 * Builds one spike trap as a root with a trigger box and a plate, and hangs the spikes, the flash
 * and the recharge bar under it. The flash and the bar start hidden and the spikes start lowered.
 * The Trap component comes last because it is given handles to all of these parts.
 */
#include "content/TrapPrefab.h"

#include "content/GameData.h"
#include "content/WeaponPrefabs.h"
#include "content/PrefabParts.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Shape.h"
#include "player/Trap.h"

namespace content {

using eng::Color;
using eng::Vec3;

namespace {

}  // namespace

game::Trap& BuildTrap(eng::Scene& scene, eng::Transform* parent, const std::string& name, eng::Vec2 position) {
    // The materials are static, so they are made on the first call and shared by every trap;
    // changing one at run time changes all traps.
    static const eng::MaterialRef plate = eng::MakeMaterial("TrapPlate", Color::Rgb8(52, 52, 58));
    static const eng::MaterialRef steel = eng::MakeMaterial("TrapSpike", Color::Rgb8(200, 205, 215));
    static const eng::MaterialRef flash = [] {
        eng::MaterialRef m = eng::MakeMaterial("TrapFlash", Color::Rgb8(255, 150, 40, 150));
        m->glow = 1;
        return m;
    }();
    static const eng::MaterialRef barBack = eng::MakeMaterial("TrapBarBack", Color::Rgb8(30, 30, 34));
    static const eng::MaterialRef barFill = [] {
        eng::MaterialRef m = eng::MakeMaterial("TrapBarFill", Color::Rgb8(90, 220, 90));
        m->glow = 0.4f;
        return m;
    }();

    eng::Object& root = scene.CreateObject(name, parent);
    // The flat position's y becomes the world's z, relative to the parent; the trap stands at
    // height 0.
    root.transform().SetLocalPosition({position.x, 0, position.y});
    root.SetLayer(BulletLayer());
    root.AddComponentWith<eng::BoxCollider>([](eng::BoxCollider& c) {
        c.isTrigger = true;
        c.size = {kTrapSize, 1.6f, kTrapSize};
        c.center = {0, 0.8f, 0};
    });
    Shape(root, eng::ShapeKind::Box, {kTrapSize, 0.06f, kTrapSize}, plate, {0, 0.03f, 0});

    // Nine spikes in a grid; each is 1.4 tall with its base at its own height, so at -2.6 it is
    // under the floor and at 1.2 its tip stands 2.6 above it.
    std::vector<eng::Handle<eng::Object>> spikes;
    eng::Object& spikeRoot = Child(root, "Spikes");
    for (int i = 0; i < 9; ++i) {
        // The remainder picks the column and the quotient the row: spike 5 gives x = (2 - 1) *
        // 0.75 = 0.75 and z = (1 - 1) * 0.75 = 0.
        float x = (float(i % 3) - 1) * 0.75f, z = (float(i / 3) - 1) * 0.75f;
        eng::Object& s = Child(spikeRoot, "Spike_" + std::to_string(i), {x, game::Trap::kSpikeDown, z});
        // The thick part reaches from -1.4 to 0 around the spike's own origin, and the thin tip
        // from -0.2 to 0.3, overlapping it so that no gap shows.
        Shape(s, eng::ShapeKind::Cylinder, {0.24f, 1.4f, 0.24f}, steel, {0, -0.7f, 0});
        Shape(s, eng::ShapeKind::Cylinder, {0.11f, 0.5f, 0.11f}, steel, {0, 0.05f, 0});
        spikes.emplace_back(&s);
    }

    eng::Object& fx = Child(root, "FxExplode", {0, 0.6f, 0});
    Shape(fx, eng::ShapeKind::Sphere, {kTrapSize * 1.1f, 1.0f, kTrapSize * 1.1f}, flash);
    fx.SetActive(false);

    eng::Object& bar = Child(root, "Bar", {0, 2.6f, 0});
    Shape(bar, eng::ShapeKind::Box, {kTrapSize + 0.1f, 0.22f, 0.12f}, barBack);
    // The fill grows from the bar's left end: its pivot sits there and its shape reaches right.
    eng::Object& fill = Child(bar, "Fill", {-kTrapSize * 0.5f, 0, -0.02f});
    // The fill's face lies at -0.02 - 0.07 = -0.09 and the backing's at -0.06, so the fill stands
    // out in front.
    Shape(fill, eng::ShapeKind::Box, {kTrapSize, 0.16f, 0.14f}, barFill, {kTrapSize * 0.5f, 0, 0});
    bar.SetActive(false);

    return root.AddComponentWith<game::Trap>([&](game::Trap& t) {
        t.Spikes = spikes;
        t.imgLoadingForNew = &fill;
        t.fxExplode = &fx;
    });
}

}  // namespace content
