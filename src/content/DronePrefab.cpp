/*
 * Builds the companion drone from primitive shapes and wires up its behaviour. The visible parts
 * hang under Body, while the shooter's gun and the grenade point hang under the root, so moving
 * Body leaves the firing points alone. BuildGun supplies the weapons and the spawn point that
 * DroneFollow is then given. GetNearEnemy is added after DroneFollow because it needs a handle to
 * it.
 */
#include "content/DronePrefab.h"

#include <string>

#include "content/WeaponPrefabs.h"
#include "content/PrefabParts.h"
#include "platform/render/Material.h"
#include "platform/render/Shape.h"
#include "player/DroneFollow.h"
#include "player/GetNearEnemy.h"
#include "player/WeaponsAction.h"
#include "store/StoreDrone.h"

namespace content {

using eng::Color;
using eng::Vec3;

namespace {

eng::MaterialRef Mat(const char* name, Color c, float glow = 0) {
    eng::MaterialRef m = eng::MakeMaterial(name, c);
    m->glow = glow;
    return m;
}

}  // namespace

game::DroneFollow& BuildDrone(eng::Scene& scene, eng::Transform* parent, Vec3 heroPosition) {
    // The materials are function statics: made on the first call and shared by every drone built
    // afterwards.
    static const eng::MaterialRef hull = Mat("DroneHull", Color::Rgb8(48, 54, 66));
    static const eng::MaterialRef wing = Mat("DroneWing", Color::Rgb8(240, 140, 40));
    static const eng::MaterialRef rotor = Mat("DroneRotor", Color::Rgb8(200, 215, 230, 160), 0.2f);
    static const eng::MaterialRef eye = Mat("DroneEye", Color::Rgb8(90, 230, 255), 1);
    // The gun models, by DroneWeaponType.
    static const eng::MaterialRef gunMats[game::kDroneWeaponTypeCount] = {
        Mat("DroneSmg", Color::Rgb8(80, 80, 86)), Mat("DroneFreeze", Color::Rgb8(150, 215, 255), 0.5f),
        Mat("DroneShield", Color::Rgb8(120, 90, 255), 0.6f), Mat("DroneGrenade", Color::Rgb8(90, 110, 60)),
        Mat("DroneLaser", Color::Rgb8(255, 60, 60), 0.7f)};

    eng::Object& root = scene.CreateObject("Drone", parent);
    // A local position, so heroPosition must be in the parent's space. The height comes from
    // kHoverHeight on top of the hero's own; the y of kDroneOffset is left out here.
    root.transform().SetLocalPosition(heroPosition +
                                      Vec3{kDroneOffset.x, game::DroneFollow::kHoverHeight, kDroneOffset.z});

    eng::Object& body = Child(root, "Body");
    Shape(body, eng::ShapeKind::Sphere, {0.9f, 0.5f, 1.1f}, hull);
    Shape(body, eng::ShapeKind::Sphere, {0.25f, 0.18f, 0.2f}, eye, {0, 0.05f, 0.5f});
    for (int i = 0; i < 4; ++i) {
        // Puts the rotors at the four corners: 0 and 1 are the front left and right, 2 and 3 the
        // rear pair.
        float x = (i % 2 == 0) ? -0.7f : 0.7f, z = (i < 2) ? 0.55f : -0.55f;
        Shape(body, eng::ShapeKind::Cylinder, {0.6f, 0.04f, 0.6f}, rotor, {x, 0.32f, z});
    }
    std::array<eng::Handle<eng::Object>, 2> wings;
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        // The wing's origin is at the hull's side, 0.45 out, and its box is shifted by half its
        // own length of 0.8. It thus reaches from 0.45 to 1.25 and turns about its inner end, not
        // its middle.
        eng::Object& w = Child(body, i == 0 ? "Wing_L" : "Wing_R", {side * 0.45f, 0, 0});
        Shape(w, eng::ShapeKind::Box, {0.8f, 0.06f, 0.45f}, wing, {side * 0.4f, 0, 0});
        wings[size_t(i)] = &w;
    }
    std::vector<eng::Handle<eng::Object>> guns;
    for (int i = 0; i < game::kDroneWeaponTypeCount; ++i) {
        // The loop index is the enum value, and it also selects the material and the slot in guns.
        // A new weapon type needs an entry in gunMats and a case below, or its gun object stays
        // without a shape.
        auto type = game::DroneWeaponType(i);
        eng::Object& g = Child(body, "Gun_" + std::string(game::ToString(type)), {0, -0.3f, 0.2f});
        switch (type) {
            case game::DroneWeaponType::SubmachineGun:
                Shape(g, eng::ShapeKind::Box, {0.1f, 0.1f, 0.7f}, gunMats[i], {-0.15f, 0, 0.2f});
                Shape(g, eng::ShapeKind::Box, {0.1f, 0.1f, 0.7f}, gunMats[i], {0.15f, 0, 0.2f});
                break;
            case game::DroneWeaponType::FreezeThrower:
                Shape(g, eng::ShapeKind::Cylinder, {0.3f, 0.6f, 0.3f}, gunMats[i], {0, 0, 0.2f});
                break;
            case game::DroneWeaponType::MagneticShield:
                Shape(g, eng::ShapeKind::Sphere, {0.45f, 0.45f, 0.45f}, gunMats[i]);
                break;
            case game::DroneWeaponType::GrenadeLauncher:
                Shape(g, eng::ShapeKind::Cylinder, {0.28f, 0.28f, 0.8f}, gunMats[i], {0, 0, 0.25f});
                break;
            case game::DroneWeaponType::LaserBlaster:
                Shape(g, eng::ShapeKind::Box, {0.08f, 0.08f, 0.9f}, gunMats[i], {0, 0, 0.3f});
                break;
        }
        // Every model starts hidden, so none shows until one is activated through the handles in
        // guns.
        g.SetActive(false);
        guns.emplace_back(&g);
    }

    Gun gun = BuildGun(root, {Shooter::Drone, {0.15f, -0.3f, 0.7f}, "Drone", Color::Rgb8(60, 60, 66)});
    // The drone shows its own gun models instead of the shooter's generic one.
    if (eng::Transform* generic = root.transform().Find("Gun")) generic->gameObject().SetActive(false);
    // Grenades get a point of their own under the hull, apart from the spawn point that BuildGun
    // returned.
    eng::Object& grenadePoint = Child(root, "GrenadeSpawnPoint", {0, -0.5f, 0.6f});

    // Added once all the parts exist, since the callback copies their handles. The order of wings
    // (left, right) and of guns (by weapon type) is carried over as built.
    auto& drone = root.AddComponentWith<game::DroneFollow>([&](game::DroneFollow& d) {
        d.offSet = kDroneOffset;
        d.weapons = gun.weapons;
        d.spawnPoint = gun.spawnPoint;
        d.wings = wings;
        d.guns = guns;
        d.grenadeSpawnPoint = &grenadePoint;
        d.body = &body;
    });
    // Takes the address of the component made just above, so the two calls cannot be swapped.
    root.AddComponentWith<game::GetNearEnemy>([&](game::GetNearEnemy& f) {
        f.isDrone = true;
        f.drone = &drone;
    });
    return drone;
}

}  // namespace content
