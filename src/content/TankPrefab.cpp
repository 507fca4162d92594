/*
 * Puts the hero's tank together as a tree of child objects and returns pointers to the parts that
 * other code drives. The component that shows and hides the body sits on the tank's root, not on
 * the body, so it keeps updating while the body is inactive. It polls GameManager each frame
 * instead of being told of a change, and a missing manager counts as not being in tank mode.
 */
#include "content/TankPrefab.h"

#include <string>

#include "content/PrefabParts.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/log/Log.h"
#include "platform/render/Shape.h"

namespace content {

using eng::Color;
using eng::Vec3;

namespace {

void Box(eng::Object& o, Vec3 size, Vec3 offset, Color color) {
    auto& r = o.AddComponent<eng::ShapeRenderer>();
    r.shape = eng::ShapeKind::Box;
    r.size = size;
    r.offset = offset;
    r.color = color;
}

// Shows the tank's body exactly while the game is in tank mode (entered and left by GameManager).
class TankBody : public eng::Component {
public:
    eng::Handle<eng::Object> body;
    void OnEnable() override { Sync(); }
    void Update() override { Sync(); }
    std::string_view TypeName() const override { return "TankBody"; }

private:
    void Sync() {
        // The handle gives null once the body is gone, and then there is nothing to switch.
        eng::Object* b = body.get();
        if (!b) return;
        const bool on = game::GameManager::Exists() && game::GameManager::instance()->isTank;
        if (b->activeSelf() != on) b->SetActive(on);
    }
};

}  // namespace

TankParts BuildTank(eng::Object& hero) {
    // The error is only logged and the build goes on; the tank then is not the hero's first child.
    if (hero.transform().childCount() != 0)
        eng::Log::Error("tank: " + hero.name() + " has children already; the turret is found by its place");
    const Color olive = Color::Rgb8(96, 112, 60), dark = Color::Rgb8(40, 42, 38), steel = Color::Rgb8(70, 78, 52);
    TankParts t;
    eng::Object& root = Child(hero, "Tank");
    eng::Object& body = Child(root, "TankBody");
    eng::Object& hull = Child(body, "Hull");
    // The order of these children matters: left track 0, right track 1, deck 2, turret 3. A new
    // part of the hull belongs after the turret.
    eng::Object& trackL = Child(hull, "TrackLeft", {-1.05f, 0, 0});
    Box(trackL, {0.5f, 0.7f, 3.0f}, {0, 0.35f, 0}, dark);
    eng::Object& trackR = Child(hull, "TrackRight", {1.05f, 0, 0});
    Box(trackR, {0.5f, 0.7f, 3.0f}, {0, 0.35f, 0}, dark);
    eng::Object& deck = Child(hull, "Deck");
    Box(deck, {1.7f, 0.6f, 2.6f}, {0, 0.6f, 0}, olive);
    eng::Object& turret = Child(hull, "Turret", {0, 1.15f, 0});
    Box(turret, {1.3f, 0.5f, 1.4f}, {0, 0.25f, 0}, steel);
    eng::Object& barrel = Child(turret, "Barrel", {0, 0.25f, 0.7f});
    Box(barrel, {0.18f, 0.18f, 1.5f}, {0, 0, 0.75f}, dark);
    // The barrel starts at 0.7 and is 1.5 long, so it ends at 2.2; shells start 0.05 beyond it.
    eng::Object& spawn = Child(turret, "ShellSpawnPoint", {0, 0.25f, 2.25f});
    body.SetActive(false);

    root.AddComponentWith<game::Tank>([&](game::Tank& tank) { tank.spawnPoint = &spawn; });
    root.AddComponentWith<TankBody>([&](TankBody& b) { b.body = &body; });
    t.root = &root;
    t.body = &body;
    t.turret = &turret;
    t.spawnPoint = &spawn;
    return t;
}

}  // namespace content
