/*
 * Builds what the shooters fire, hold and swing: prefabs for bullets, casings, blasts, grenades
 * and thrown weapons, and the gun models and muzzle points on the characters. InstallWeapons sets
 * the collision rules, fills the pools and the registry, and creates the one laser, flame and
 * freeze breeze that are shared. BuildGun gives a shooter its firing points, and
 * BuildWeaponHolders puts the visible weapons into the two hands. A prefab here is a recipe: its
 * build function runs later, once per copy, and so captures its materials by value.
 */
#include "content/WeaponPrefabs.h"

#include <string>
#include <vector>

#include "content/EffectParticles.h"
#include "content/PrefabParts.h"
#include "core/BulletsPool.h"
#include "core/Layers.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"
#include "platform/tween/Tween.h"
#include "player/Bullet.h"
#include "player/DroneFollow.h"
#include "player/Explosion.h"
#include "player/Flame.h"
#include "player/Grenade.h"
#include "player/Laser.h"
#include "player/PlayerSelectCharacter.h"
#include "player/PlayerSelectWeapon.h"
#include "player/SwordAttack.h"
#include "player/ThrowExplodeObj.h"
#include "player/ThrowObjWeapon.h"
#include "player/WeaponSpec.h"
#include "player/WeaponsAction.h"

namespace content {

using eng::Color;
using eng::Vec3;

namespace {

// Makes a material and sets its glow, which the calls here choose between 0.1 for the grenade and
// 1 for flashes and beams.
eng::MaterialRef Glowing(std::string name, Color c, float glow) {
    eng::MaterialRef m = eng::MakeMaterial(std::move(name), c);
    m->glow = glow;
    return m;
}

// Keeps a shared weapon object (the beam, the flame, the freeze breeze) at the muzzle of the shooter
// that uses it now: the registered hero, or the registered drone.
class MuzzleFollow : public eng::Component {
public:
    bool followDrone = false;
    // Placing the object as soon as it is enabled keeps it from showing for a moment where it was
    // last used.
    void OnEnable() override { Follow(); }
    // Following in the late update picks up the movement the shooter made in this frame's Update;
    // earlier, the beam could trail behind.
    void LateUpdate() override { Follow(); }
    std::string_view TypeName() const override { return "MuzzleFollow"; }

private:
    void Follow() {
        // The registry has to exist before one of these objects is enabled.
        game::StaticObjs* so = game::StaticObjs::instance();
        eng::Object* shooter = nullptr;
        if (followDrone) {
            if (game::DroneFollow* d = so->drone.get()) shooter = &d->gameObject();
        } else {
            shooter = so->player.get();
        }
        // With no shooter registered the object stays at its last place.
        if (!shooter) return;
        const eng::Transform* at = &shooter->transform();
        // The muzzle is preferred; a shooter without a WeaponsAction, or whose spawn point is not
        // set, is followed at its own origin.
        if (auto* w = shooter->GetComponent<game::WeaponsAction>(); w && w->spawnPoint)
            at = &w->spawnPoint->transform();
        transform().SetPositionAndRotation(at->position(), at->rotation());
    }
};

// The blast's flash: swells for 0.12 s, then shrinks away by 0.4 s; the blast itself stays a while longer,
// harmless, until its Explosion removes it.
class BlastFx : public eng::Component {
public:
    eng::Handle<eng::Object> flash;
    void Start() override {
        eng::Object* f = flash.get();
        if (!f) return;
        // The flash begins at a quarter of its size, so the swelling starts from something
        // visible.
        f->transform().SetLocalScale(Vec3::One() * 0.25f);
        eng::tween::Scale(f->transform(), 1.0f, 0.12f).SetEase(eng::tween::Ease::OutQuad);
        // The callback keeps a handle, not a pointer, because the flash may be gone before the
        // tween finishes.
        eng::Handle<eng::Object> h(f);
        // Both tweens drive the same scale, so they must not overlap: the first ends at 0.12 s,
        // the second starts at 0.15 s and ends at 0.4 s.
        eng::tween::Scale(f->transform(), 0.0f, 0.25f)
            .SetDelay(0.15f)
            .SetEase(eng::tween::Ease::InQuad)
            .OnComplete([h] {
                if (eng::Object* o = h.get()) o->SetActive(false);
            });
    }
    std::string_view TypeName() const override { return "BlastFx"; }
};

// Builds the hero's flame or the drone's freeze breeze. The one flag picks the name, the look and
// the shooter to follow, so these cannot disagree.
eng::Object& FlameObject(eng::Object& parent, bool isDrone) {
    eng::Object& o = Child(parent, isDrone ? "FreezeBreeze" : "Flame");
    // The emitter first, so it is awake before the flame plays it.
    o.AddComponentWith<eng::ParticleEmitter>([](eng::ParticleEmitter& e) {
        e.rate = 40;
        // Speed times lifetime sets the reach: 14 * 0.85 = 11.9. Change one and the other must
        // change with it.
        e.speed = 14;
        e.spreadDegrees = 10;
        e.lifetime = 0.85f;  // about 12 units, the flame thrower's reach
        e.radius = 0.35f;
        e.collidesWith = eng::LayerMask::Of(game::layers::Zombie);
    });
    o.AddComponentWith<game::Flame>([isDrone](game::Flame& f) { f.isDrone = isDrone; });
    o.AddComponentWith<MuzzleFollow>([isDrone](MuzzleFollow& m) { m.followDrone = isDrone; });
    // What is seen: fire (or frost) that streams out to the reach, swells and fades.
    AddStreamParticles(o, 11.5f, isDrone);
    return o;
}

// Builds the hero's beam: a line with a glowing ball and sparks at each end. The two balls are
// children, so they move along with the object when it follows the muzzle.
eng::Object& LaserObject(eng::Object& parent) {
    eng::Object& o = Child(parent, "Laser");
    auto& line = o.AddComponentWith<eng::LineRenderer>([](eng::LineRenderer& l) {
        l.width = 0.16f;
        l.color = Color::Rgb8(255, 40, 40);
        // The material is white and the red comes from the line's own colour.
        l.sharedMaterial = Glowing("LaserBeam", Color::White(), 1);
    });
    eng::MaterialRef spark = Glowing("LaserSpark", Color::Rgb8(255, 90, 70), 1);
    eng::Object& impact = Child(o, "LaserImpact");
    Shape(impact, eng::ShapeKind::Sphere, {0.35f, 0.35f, 0.35f}, spark);
    AddImpactSparks(impact);
    eng::Object& muzzle = Child(o, "LaserMuzzle", {0, 0, 0.1f});
    Shape(muzzle, eng::ShapeKind::Sphere, {0.2f, 0.2f, 0.2f}, spark);
    AddMuzzleSparks(muzzle, Color::Rgb8(255, 120, 110));
    o.AddComponentWith<game::Laser>([&](game::Laser& l) {
        l.ln = &line;
        l.fxImpact = &impact;
        l.fxMuzzle = &muzzle;
    });
    // followDrone keeps its default of false, so the beam follows the hero.
    o.AddComponent<MuzzleFollow>();
    return o;
}

}  // namespace

// Gives the bullets' layer to other builders, such as the trap's, so that they share the rule set
// in InstallWeapons that this layer meets zombies only.
int BulletLayer() { return game::layers::Bullet; }

// One bullet prefab serves darts, rockets and missiles. It carries all three looks as children,
// and a pooled copy can change its look without being rebuilt.
eng::Prefab BulletPrefab() {
    eng::Prefab p;
    p.name = "Bullet";
    eng::MaterialRef dart = Glowing("Bullet", Color::Rgb8(255, 245, 150), 1);
    eng::MaterialRef rocket = Glowing("Rocket", Color::Rgb8(80, 120, 60), 0.2f);
    eng::MaterialRef trail = Glowing("RocketTrail", Color::Rgb8(255, 150, 40, 170), 1);
    eng::MaterialRef missile = Glowing("Missile", Color::Rgb8(230, 50, 40), 0.6f);
    p.build = [dart, rocket, trail, missile](eng::Object& root) {
        // No collider: its volume is a sphere it sweeps along its way (see Bullet).
        root.SetLayer(game::layers::Bullet);
        root.AddComponent<game::Bullet>();

        eng::Object& look = Child(root, "BulletLook");
        Shape(look, eng::ShapeKind::Box, {0.2f, 0.2f, 1.6f}, dart);

        eng::Object& rocketLook = Child(root, "RocketLook");
        eng::Object& body = Child(rocketLook, "RocketBody");
        Shape(body, eng::ShapeKind::Box, {0.3f, 0.3f, 0.9f}, rocket);
        // The rocket's body ends at 0.45, where this ball is centred, so its front half forms a
        // nose that ends at 0.65.
        Shape(body, eng::ShapeKind::Sphere, {0.3f, 0.3f, 0.4f}, missile, {0, 0, 0.45f});
        // The trail is 1.5 long around -1.2, so it runs from -1.95 to -0.45 and meets the back of
        // the body.
        eng::Object& trailFx = Child(rocketLook, "Trail", {0, 0, -1.2f});
        Shape(trailFx, eng::ShapeKind::Box, {0.2f, 0.2f, 1.5f}, trail);

        eng::Object& missileLook = Child(root, "MissileLook");
        Shape(missileLook, eng::ShapeKind::Box, {0.22f, 0.22f, 0.8f}, missile);
        Shape(missileLook, eng::ShapeKind::Box, {0.5f, 0.05f, 0.2f}, missile, {0, 0, -0.3f});

        // All looks start hidden, so a copy shows nothing until one of them is switched on.
        look.SetActive(false);
        rocketLook.SetActive(false);
        missileLook.SetActive(false);
    };
    return p;
}

eng::Prefab ShellPrefab() {
    eng::Prefab p;
    p.name = "Shell";
    eng::MaterialRef brass = Glowing("Shell", Color::Rgb8(215, 170, 60), 0.3f);
    p.build = [brass](eng::Object& root) {
        // A spent casing reuses the Bullet component, told apart by this flag. It gets no layer
        // and no collider here.
        root.AddComponentWith<game::Bullet>([](game::Bullet& b) { b.isFxShell = true; });
        Shape(root, eng::ShapeKind::Box, {0.07f, 0.07f, 0.16f}, brass);
    };
    return p;
}

// Builds the normal blast or the larger blue one. The radius sets the trigger, the flash and the
// particles together, so the look stays in step with the reach.
eng::Prefab ExplosionPrefab(bool large) {
    eng::Prefab p;
    p.name = large ? "ExplosionThor" : "Explosion";
    p.position = {0, 1, 0};  // the blast's height; copies keep it
    const float radius = large ? 5.5f : 3.0f;
    eng::MaterialRef fire =
        Glowing(p.name, large ? Color::Rgb8(120, 190, 255, 170) : Color::Rgb8(255, 150, 30, 170), 1);
    eng::MaterialRef core =
        Glowing(p.name + "Core", large ? Color::Rgb8(235, 245, 255) : Color::Rgb8(255, 240, 140), 1);
    p.build = [radius, large, fire, core](eng::Object& root) {
        root.SetLayer(game::layers::Bullet);
        root.AddComponentWith<eng::SphereCollider>([radius](eng::SphereCollider& c) {
            c.isTrigger = true;
            c.radius = radius;
        });
        root.AddComponent<game::Explosion>();
        // A short flash at the heart; the fire, smoke and sparks fly out of it and burn out.
        eng::Object& flash = Child(root, "Flash");
        // The flash is narrower than the blast: at radius 3 the trigger is 6 across, the fire 3.6
        // and the bright core 1.8.
        Shape(flash, eng::ShapeKind::Sphere, Vec3::One() * (radius * 1.2f), fire);
        Shape(flash, eng::ShapeKind::Sphere, Vec3::One() * (radius * 0.6f), core);
        root.AddComponentWith<BlastFx>([&flash](BlastFx& b) { b.flash = &flash; });
        AddBlastParticles(root, radius, large);
    };
    return p;
}

eng::Prefab GrenadePrefab() {
    eng::Prefab p;
    p.name = "Grenade";
    eng::MaterialRef olive = Glowing("Grenade", Color::Rgb8(70, 90, 50), 0.1f);
    p.build = [olive](eng::Object& root) {
        root.AddComponentWith<eng::Rigidbody>([](eng::Rigidbody& rb) { rb.mass = 1; });
        // The collider's radius is half of the 0.36 ball below, so the grenade touches things
        // where it appears to.
        root.AddComponentWith<eng::SphereCollider>([](eng::SphereCollider& c) { c.radius = 0.18f; });
        root.AddComponent<game::Grenade>();
        Shape(root, eng::ShapeKind::Sphere, {0.36f, 0.36f, 0.36f}, olive);
    };
    return p;
}

// Sets up the weapons of a scene. The layer rules are global to the physics, while the pools and
// shared objects go under the given parents. The pointers stored in the pools and the registry are
// how the rest of the game finds them.
void InstallWeapons(eng::Scene& scene, eng::Transform* poolsParent, eng::Transform* weaponsParent,
                    game::PoolManager& pools, game::StaticObjs& registry) {
    // Bullets, blasts and blades look for zombies only: no pairs with walls, floors, pickups or the
    // hero who fires them.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != game::layers::Zombie) eng::Physics::IgnoreLayerCollision(game::layers::Bullet, layer, true);
    // A thrown weapon leaves from inside the hero: it must not bounce off the hero, its volumes,
    // bullets, pickups or another throw.
    for (int layer : {game::layers::Player, game::layers::Bullet, game::layers::Pickup, game::layers::Ragdoll,
                      game::layers::Thrown})
        eng::Physics::IgnoreLayerCollision(game::layers::Thrown, layer, true);

    // Creates a pool object and gives it its prefab. The field is named rifleBullet in every pool,
    // whatever the pool holds.
    auto pool = [&](const char* name, eng::Prefab prefab) -> game::BulletsPool& {
        eng::Object& o = scene.CreateObject(name, poolsParent);
        return o.AddComponentWith<game::BulletsPool>([&](game::BulletsPool& p) { p.rifleBullet = std::move(prefab); });
    };
    pools.riflePool = &pool("PoolBullet", BulletPrefab());
    pools.fxShellPool = &pool("PoolShell", ShellPrefab());

    // The registry and the pools each get a prefab from a call of their own, so a change belongs
    // in the builder function, where it reaches both.
    registry.explosion = ExplosionPrefab(false);
    registry.explosionThor = ExplosionPrefab(true);
    registry.Grenade = GrenadePrefab();
    pools.Gernade = &pool("PoolGrenade", GrenadePrefab());
    pools.explosionPool = &pool("PoolExplosion", ExplosionPrefab(false));
    pools.explosionThorPool = &pool("PoolExplosionThor", ExplosionPrefab(true));

    eng::Object& weapons = scene.CreateObject("Weapons", weaponsParent);
    LaserObject(weapons);
    FlameObject(weapons, false);
    FlameObject(weapons, true);
}

// Gives a shooter its muzzle, shell point and flash, and ties them together in a WeaponsAction.
// The returned pointers lead into the shooter's own tree and are good only as long as it lives.
Gun BuildGun(eng::Object& shooter, const GunSpec& spec) {
    eng::MaterialRef metal = eng::MakeMaterial("Gun", spec.color);
    eng::MaterialRef flashM = Glowing("MuzzleFlash", Color::Rgb8(255, 230, 120, 220), 1);
    Gun g;

    // The hero and the partner hold the model of their weapon in a hand (BuildWeaponHolders); the
    // gun object keeps the hands' grips.
    eng::Object& model = Child(shooter, "Gun", spec.muzzle - Vec3{0, 0, 0.35f});
    // The box is 0.7 long and its object sits 0.35 behind the muzzle, so its front face ends right
    // at the muzzle.
    if (spec.shooter == Shooter::Guard || spec.shooter == Shooter::Drone)
        Shape(model, eng::ShapeKind::Box, {0.12f, 0.16f, 0.7f}, metal);

    eng::Object& sp = Child(shooter, "SpawnPoint", spec.muzzle);
    // The angles of the side pellets in degrees, evenly spread to both sides. There is no 0,
    // because straight ahead is the spawn point's own direction.
    static const float kFan[6] = {-12, -8, -4, 4, 8, 12};
    for (int i = 0; i < 6; ++i) {
        // The pellets come first and so are children 0 to 5 of the spawn point; the tubes follow
        // as 6 to 9. Keep this order, as child 0 is picked by its index below.
        eng::Object& m = Child(sp, "Pellet" + std::to_string(i));
        m.transform().SetLocalRotation(eng::Quat::Euler(0, kFan[i], 0));
    }
    for (int i = 0; i < 4; ++i) {
        // Even tubes go left and odd ones right, two to a row: tube 3 lands at x 0.15 and y 0.25 +
        // 0.2 * 1 = 0.45.
        float side = (i % 2 == 0) ? -0.15f : 0.15f;
        Child(sp, "Tube" + std::to_string(i), {side, 0.25f + 0.2f * float(i / 2), -0.2f});
    }
    if (spec.shooter == Shooter::Drone) {
        // The drone's second barrel is its child 0: beside the first instead of fanned out.
        sp.transform().GetChild(0)->SetLocalPosition({-0.3f, 0, 0});
        // Child 0 was turned by -12 degrees as a pellet; this makes the second barrel fire
        // parallel to the first.
        sp.transform().GetChild(0)->SetLocalRotation(eng::Quat::Identity());
    }
    // The flash is added after the pellets and tubes so that it does not shift their indexes.
    eng::Object& flash = Child(sp, "MuzzleFlash", {0, 0, 0.2f});
    Shape(flash, eng::ShapeKind::Sphere, {0.22f, 0.22f, 0.36f}, flashM);
    AddMuzzleSparks(flash, Color::Rgb8(255, 235, 150));
    flash.SetActive(false);

    // Casings leave from 0.4 behind the muzzle, a little above it and to the side.
    eng::Object& shell = Child(shooter, "ShellPoint", spec.muzzle + Vec3{0.1f, 0.05f, -0.4f});
    shell.transform().SetLocalRotation(eng::Quat::Euler(0, 0, 0));

    // Guards and drones carry a fixed weapon spec; for the others this pointer stays null. The
    // spec is added before the WeaponsAction that refers to it.
    game::WeaponSpec* ws = nullptr;
    if (spec.shooter == Shooter::Guard || spec.shooter == Shooter::Drone)
        ws = &shooter.AddComponentWith<game::WeaponSpec>([&](game::WeaponSpec& s) { s.id = spec.specId; });
    g.weapons = &shooter.AddComponentWith<game::WeaponsAction>([&](game::WeaponsAction& w) {
        // At most one of these flags is true, and a shooter of any further kind leaves all three
        // false.
        w.IsAi = spec.shooter == Shooter::Ai;
        w.IsGuard = spec.shooter == Shooter::Guard;
        w.IsDrone = spec.shooter == Shooter::Drone;
        w.spawnPoint = &sp;
        w.spawnPointShellFx = &shell;
        w.fxRifleMuzzle = &flash;
        w.weaponSpec = ws;
    });
    g.spawnPoint = &sp;
    g.shellPoint = &shell;
    g.muzzleFlash = &flash;
    return g;
}

// Builds the hammer, or the banana for any other type that is passed in. A copy starts in its held
// state, with collider and explosion switched off and the body kinematic, so it stays in the hand
// until it is thrown.
eng::Prefab ThrownWeaponPrefab(game::WeaponType weapon) {
    eng::Prefab p;
    const bool hammer = weapon == game::WeaponType::Hammer;
    p.name = hammer ? "Hammer" : "Banana";
    eng::MaterialRef head = Glowing(p.name, hammer ? Color::Rgb8(150, 160, 175) : Color::Rgb8(250, 220, 60), 0.15f);
    eng::MaterialRef handle =
        eng::MakeMaterial(p.name + "Handle", hammer ? Color::Rgb8(110, 70, 40) : Color::Rgb8(120, 100, 30));
    p.build = [weapon, hammer, head, handle](eng::Object& root) {
        root.SetLayer(game::layers::Thrown);
        root.transform().SetLocalScale(Vec3::One() * game::ThrowObjWeapon::kThrownScale);
        // Sizes are at scale 1; the weapon shows at 3.5 times them in the hand and in the air.
        eng::ShapeRenderer* look = nullptr;
        if (hammer) {
            Shape(root, eng::ShapeKind::Box, {0.03f, 0.22f, 0.03f}, handle, {0, 0.05f, 0});
            // The weapon gets only one of its shapes as its mesh: the head of the hammer, or the
            // middle segment of the banana.
            look = &Shape(root, eng::ShapeKind::Box, {0.13f, 0.08f, 0.08f}, head, {0, 0.17f, 0});
        } else {
            // A curve of three segments, the ends bent the same way, and the stem on top.
            look = &Shape(root, eng::ShapeKind::Capsule, {0.06f, 0.14f, 0.06f}, head, {0, 0.08f, 0});
            eng::Object& top = Child(root, "BananaTop", {0, 0.155f, 0.022f});
            top.transform().SetLocalRotation(eng::Quat::Euler(35, 0, 0));
            Shape(top, eng::ShapeKind::Capsule, {0.052f, 0.1f, 0.052f}, head);
            Shape(top, eng::ShapeKind::Box, {0.022f, 0.04f, 0.022f}, handle, {0, 0.06f, 0});
            eng::Object& bottom = Child(root, "BananaBottom", {0, 0.005f, 0.022f});
            bottom.transform().SetLocalRotation(eng::Quat::Euler(-35, 0, 0));
            Shape(bottom, eng::ShapeKind::Capsule, {0.05f, 0.1f, 0.05f}, head);
        }
        root.AddComponentWith<eng::MeshCollider>([](eng::MeshCollider& c) {
            c.size = {0.13f, 0.3f, 0.1f};
            c.center = {0, 0.08f, 0};
            // An enabled collider would push against things while the weapon is carried.
            c.SetEnabled(false);
        });
        root.AddComponentWith<eng::Rigidbody>([](eng::Rigidbody& rb) {
            rb.mass = 3;
            // A kinematic body ignores gravity and forces, so the weapon moves with the hand.
            rb.SetKinematic(true);
        });
        root.AddComponentWith<game::ThrowExplodeObj>([](game::ThrowExplodeObj& e) { e.SetEnabled(false); });
        root.AddComponentWith<game::ThrowObjWeapon>([&](game::ThrowObjWeapon& t) {
            t.meshWeapon = look;
            // Each copy carries a prefab of its own kind. The call stands inside the build
            // function, so it runs only when a copy is built; made outside, the function would
            // call itself without end.
            t.heldTemplate = ThrownWeaponPrefab(weapon);
        });
    };
    return p;
}

// Fills the right hand with both swords and both throwables, each pair under a container that
// starts hidden. The containers are stored in the character, where BuildWeaponHolders reads them
// afterwards.
void BuildHandWeapons(eng::Object& rightHand, game::PlayerSelectCharacter& character) {
    eng::Scene& scene = rightHand.scene();
    eng::Object& swords = Child(rightHand, "SwordObjs");
    eng::MaterialRef hilt = eng::MakeMaterial("SwordHilt", Color::Rgb8(40, 30, 30));
    {
        // A thin long steel blade over a dark hilt and guard.
        eng::Object& katana = Child(swords, "Katana");
        Shape(katana, eng::ShapeKind::Box, {0.06f, 0.06f, 0.3f}, hilt);
        Shape(katana, eng::ShapeKind::Box, {0.16f, 0.16f, 0.04f}, hilt, {0, 0, 0.16f});
        // The blade is 1.25 long around 0.8, so it starts at 0.175, inside the guard that ends at
        // 0.18, and reaches 1.425.
        Shape(katana, eng::ShapeKind::Box, {0.04f, 0.1f, 1.25f}, Glowing("Katana", Color::Rgb8(225, 230, 240), 0.25f),
              {0, 0, 0.8f});
    }
    {
        // A glowing blade in a halo, over a silver hilt.
        eng::Object& saber = Child(swords, "LightSaber");
        Shape(saber, eng::ShapeKind::Box, {0.08f, 0.08f, 0.32f},
              eng::MakeMaterial("SaberHilt", Color::Rgb8(175, 180, 190)));
        Shape(saber, eng::ShapeKind::Box, {0.08f, 0.08f, 1.3f}, Glowing("LightSaber", Color::Rgb8(150, 245, 255), 1),
              {0, 0, 0.8f});
        eng::Object& halo = Child(saber, "Halo", {0, 0, 0.8f});
        // The capsule stands upright by itself; the quarter turn lays it along the blade.
        halo.transform().SetLocalRotation(eng::Quat::Euler(90, 0, 0));
        Shape(halo, eng::ShapeKind::Capsule, {0.2f, 1.42f, 0.2f},
              Glowing("SaberHalo", Color::Rgb8(60, 210, 255, 110), 1));
    }
    eng::Object& throws = Child(rightHand, "ThrowObj");
    // BuildWeaponHolders looks these two up by name, so the names given in ThrownWeaponPrefab must
    // match the ones used there.
    scene.Instantiate(ThrownWeaponPrefab(game::WeaponType::Hammer), &throws.transform());
    scene.Instantiate(ThrownWeaponPrefab(game::WeaponType::Banana), &throws.transform());
    // Only the containers are hidden here; the weapons inside them are left switched on.
    swords.SetActive(false);
    throws.SetActive(false);
    character.swordObjs = &swords;
    character.throwObj = &throws;
}

namespace {

// A short-lived helper that adds shapes to one gun's model. It holds a reference, so the model
// must outlive it.
struct GunParts {
    eng::Object& model;
    // A box, and a cylinder lying along the barrel's axis (on a child of its own).
    void Box(Vec3 size, Vec3 at, const eng::MaterialRef& m) const { Shape(model, eng::ShapeKind::Box, size, m, at); }
    void Tube(float diameter, float length, Vec3 at, const eng::MaterialRef& m) const {
        eng::Object& t = Child(model, "Tube", at);
        // The turn needs a child of its own, because rotating the model would turn the gun's other
        // parts as well.
        t.transform().SetLocalRotation(eng::Quat::Euler(90, 0, 0));
        Shape(t, eng::ShapeKind::Cylinder, {diameter, length, diameter}, m);
    }
};

// The guns as held in the left hand: the holder sits on the front grip, the right hand about 0.42
// behind it. Sized up from life so that each reads at the camera's distance. Fills `models` and
// `muzzles` by WeaponType value.
void BuildGunModels(eng::Object& holder, std::vector<eng::Handle<eng::Object>>& models, std::vector<Vec3>& muzzles) {
    const eng::MaterialRef steel = eng::MakeMaterial("GunSteel", Color::Rgb8(48, 50, 58));
    const eng::MaterialRef black = eng::MakeMaterial("GunBlack", Color::Rgb8(28, 28, 32));
    const eng::MaterialRef wood = eng::MakeMaterial("GunWood", Color::Rgb8(135, 82, 40));
    const eng::MaterialRef silver = eng::MakeMaterial("GunSilver", Color::Rgb8(185, 190, 200));
    const eng::MaterialRef olive = eng::MakeMaterial("GunOlive", Color::Rgb8(90, 115, 55));
    const eng::MaterialRef warhead = eng::MakeMaterial("GunWarhead", Color::Rgb8(210, 60, 40));
    const eng::MaterialRef maroon = eng::MakeMaterial("GunMaroon", Color::Rgb8(150, 45, 45));
    const eng::MaterialRef white = eng::MakeMaterial("GunWhite", Color::Rgb8(228, 232, 242));
    const eng::MaterialRef blue = eng::MakeMaterial("GunBlue", Color::Rgb8(50, 120, 230));
    const eng::MaterialRef fuel = eng::MakeMaterial("GunFuel", Color::Rgb8(215, 60, 35));
    // The lists are indexed by weapon type, up to and including Flame. Types that get no model
    // below keep an empty handle and the default muzzle.
    models.assign(size_t(game::WeaponType::Flame) + 1, {});
    muzzles.assign(models.size(), Vec3{0, 0, 0.6f});
    // Opens a new gun: it creates the model, files it and its muzzle under the weapon's index, and
    // returns the helper that adds the shapes. Use it once per weapon, since a second call would
    // replace the handle of the first model.
    auto gun = [&](game::WeaponType w, Vec3 muzzle) -> GunParts {
        eng::Object& o = Child(holder, std::string(game::ToString(w)));
        models[size_t(w)] = &o;
        muzzles[size_t(w)] = muzzle;
        return GunParts{o};
    };
    auto emitter = [](GunParts& g, Vec3 at, Vec3 size, Color c) {
        // The first child, shown with the weapon: the glowing tip that beam or flame leaves from.
        eng::Object& e = Child(g.model, "Emitter", at);
        Shape(e, eng::ShapeKind::Sphere, size, Glowing(g.model.name() + "Emitter", c, 1));
        e.SetActive(false);
    };
    {  // Rifle: long, a wooden stock, a magazine
        // The muzzle sits just past the metal: the barrel is 0.45 long around 0.52 and ends at
        // 0.745, and the muzzle is at 0.8.
        GunParts g = gun(game::WeaponType::Rifle, {0, 0.0f, 0.8f});
        g.Box({0.13f, 0.2f, 0.7f}, {0, -0.03f, -0.05f}, steel);
        g.Tube(0.07f, 0.45f, {0, 0, 0.52f}, black);
        g.Box({0.12f, 0.26f, 0.42f}, {0, -0.08f, -0.6f}, wood);
        g.Box({0.08f, 0.22f, 0.1f}, {0, -0.2f, 0.05f}, black);
    }
    {  // ShotGun: two thick barrels side by side, wooden stock and pump
        GunParts g = gun(game::WeaponType::ShotGun, {0, 0.02f, 0.78f});
        g.Tube(0.12f, 0.85f, {-0.065f, 0.02f, 0.3f}, steel);
        g.Tube(0.12f, 0.85f, {0.065f, 0.02f, 0.3f}, steel);
        g.Box({0.24f, 0.18f, 0.3f}, {0, -0.02f, -0.25f}, steel);
        g.Box({0.16f, 0.26f, 0.42f}, {0, -0.09f, -0.6f}, wood);
        g.Box({0.27f, 0.1f, 0.34f}, {0, -0.09f, 0.12f}, wood);
    }
    {  // Uzi: short and boxy, a long magazine through the grip
        GunParts g = gun(game::WeaponType::Uzi, {0.02f, 0, 0.28f});
        g.Box({0.17f, 0.22f, 0.52f}, {0.02f, 0, -0.16f}, black);
        g.Box({0.08f, 0.36f, 0.1f}, {0.02f, -0.26f, -0.2f}, steel);
        g.Tube(0.06f, 0.18f, {0.02f, 0.02f, 0.18f}, steel);
    }
    {  // Pistol: small, by the right hand
        // The pistol lies back by the right hand, so its muzzle is slightly behind the holder's
        // origin: the slide ends at -0.22 + 0.17 = -0.05.
        GunParts g = gun(game::WeaponType::Pistol, {0.03f, 0.01f, -0.02f});
        g.Box({0.09f, 0.11f, 0.34f}, {0.03f, 0.01f, -0.22f}, silver);
        g.Box({0.08f, 0.2f, 0.1f}, {0.03f, -0.12f, -0.34f}, black);
    }
    {  // RocketLauncher: a long tube with a red warhead in its mouth
        GunParts g = gun(game::WeaponType::RocketLauncher, {0, 0.08f, 0.9f});
        g.Tube(0.28f, 1.5f, {0, 0.08f, -0.05f}, olive);
        g.Tube(0.34f, 0.12f, {0, 0.08f, -0.78f}, black);
        // The tube ends at 0.7 and the warhead, centred at 0.74, reaches 0.92, so the red tip
        // shows outside.
        Shape(g.model, eng::ShapeKind::Sphere, {0.24f, 0.24f, 0.36f}, warhead, {0, 0.08f, 0.74f});
        g.Box({0.07f, 0.18f, 0.08f}, {0, -0.13f, -0.35f}, black);
    }
    {  // Quad: four barrels in a square on a maroon body
        GunParts g = gun(game::WeaponType::Quad, {0, 0.04f, 0.72f});
        for (float x : {-0.075f, 0.075f})
            for (float y : {-0.04f, 0.11f}) g.Tube(0.12f, 0.8f, {x, y, 0.26f}, steel);
        // The body's height of 0.035 is the middle of the barrels' -0.04 and 0.11, which centres
        // it on the square.
        g.Box({0.34f, 0.34f, 0.38f}, {0, 0.035f, -0.3f}, maroon);
        g.Box({0.36f, 0.36f, 0.06f}, {0, 0.035f, 0.52f}, maroon);
    }
    {  // Laser: a white body with blue fins and a glowing red emitter
        GunParts g = gun(game::WeaponType::Laser, {0, 0, 0.5f});
        // The emitter has to be added before any tube, since tubes are children too and would take
        // the first place.
        emitter(g, {0, 0, 0.36f}, {0.22f, 0.22f, 0.22f}, Color::Rgb8(255, 60, 50));
        g.Box({0.15f, 0.2f, 0.8f}, {0, 0, -0.1f}, white);
        g.Box({0.34f, 0.05f, 0.3f}, {0, 0.1f, -0.28f}, blue);
        g.Tube(0.2f, 0.08f, {0, 0, 0.3f}, blue);
    }
    {  // Flame: a red fuel tank under a long nozzle with a pilot flame
        GunParts g = gun(game::WeaponType::Flame, {0, 0.03f, 0.7f});
        emitter(g, {0, 0.03f, 0.63f}, {0.16f, 0.16f, 0.24f}, Color::Rgb8(255, 150, 30));
        Shape(g.model, eng::ShapeKind::Cylinder, {0.28f, 0.5f, 0.28f}, fuel, {0, -0.14f, -0.3f});
        Shape(g.model, eng::ShapeKind::Sphere, {0.28f, 0.14f, 0.28f}, fuel, {0, 0.11f, -0.3f});
        g.Tube(0.08f, 0.8f, {0, 0.03f, 0.18f}, steel);
        g.Box({0.14f, 0.14f, 0.1f}, {0, 0.03f, 0.56f}, black);
    }
    // All models start hidden, and slots without a model are skipped.
    for (const auto& m : models)
        if (eng::Object* o = m.get()) o->SetActive(false);
}

}  // namespace

// Puts the guns into the left hand and the swords and throwables into the right, each hand with
// its own PlayerSelectWeapon. Both get the same golden material and the same WeaponsAction.
WeaponHolders BuildWeaponHolders(eng::Object& leftHand, eng::Object& rightHand, game::PlayerSelectCharacter& character,
                                 game::WeaponsAction* weapons) {
    eng::MaterialRef golden = Glowing("WeaponGolden", Color::Rgb8(235, 160, 25), 0.45f);
    eng::MaterialRef flashM = Glowing("HandMuzzleFlash", Color::Rgb8(255, 230, 120, 220), 1);
    WeaponHolders h;

    eng::Object& left = Child(leftHand, "WeaponHolderL");
    std::vector<eng::Handle<eng::Object>> guns;
    std::vector<Vec3> muzzles;
    BuildGunModels(left, guns, muzzles);
    // The flash starts at 0.6, the same distance as the default muzzle in BuildGunModels.
    eng::Object& flash = Child(left, "MuzzleFlash", {0, 0, 0.6f});
    Shape(flash, eng::ShapeKind::Sphere, {0.36f, 0.36f, 0.56f}, flashM);
    flash.SetActive(false);
    h.left = &left.AddComponentWith<game::PlayerSelectWeapon>([&](game::PlayerSelectWeapon& p) {
        p.isRightHand = false;
        p.weapons = std::move(guns);
        p.muzzles = std::move(muzzles);
        p.fxMuzzle = &flash;
        p.weaponAction = weapons;
        p.mattGolden = golden;
    });

    eng::Object& right = Child(rightHand, "WeaponHolderR");
    // This must run before the lookups below, because it sets the character's swordObjs and
    // throwObj that they search.
    BuildHandWeapons(right, character);
    // Twelve slots make index 11 valid; only 5, 9, 10 and 11 are filled and the rest stay empty.
    std::vector<eng::Handle<eng::Object>> held(12);
    // Gives null when the container or the named child is missing, which leaves that slot empty
    // instead of failing.
    auto named = [](eng::Object* parent, const char* name) -> eng::Object* {
        eng::Transform* t = parent ? parent->transform().Find(name) : nullptr;
        return t ? &t->gameObject() : nullptr;
    };
    held[5] = named(character.swordObjs.get(), "Katana");
    held[9] = named(character.swordObjs.get(), "LightSaber");
    held[10] = named(character.throwObj.get(), "Hammer");
    held[11] = named(character.throwObj.get(), "Banana");
    // The right hand's muzzle effect is an empty object with nothing to draw.
    eng::Object& spark = Child(right, "MuzzleSpark");
    spark.SetActive(false);
    h.right = &right.AddComponentWith<game::PlayerSelectWeapon>([&](game::PlayerSelectWeapon& p) {
        p.isRightHand = true;
        p.weapons = std::move(held);
        p.fxMuzzle = &spark;
        p.weaponAction = weapons;
        p.mattGolden = golden;
    });
    return h;
}

// Builds the sword's sweep in front of the parent, hidden until an attack switches it on. Being on
// the bullets' layer, it touches zombies only.
eng::Object& BuildSlash(eng::Object& parent) {
    eng::Object& o = Child(parent, "FxSlash", {0, 1, 1.5f});
    o.SetLayer(game::layers::Bullet);
    o.AddComponentWith<eng::Rigidbody>([](eng::Rigidbody& rb) {
        rb.useGravity = false;
        // The body is moved by its parent, not by physics, and so must neither fall nor be pushed.
        rb.SetKinematic(true);
    });
    o.AddComponentWith<eng::BoxCollider>([](eng::BoxCollider& b) {
        b.isTrigger = true;
        // Centred 1 up and 1.5 ahead, the volume covers heights 0 to 2 and distances 0.1 to 2.9 in
        // front of the parent.
        b.size = {3.2f, 2.0f, 2.8f};
    });
    o.AddComponent<game::SwordAttack>();
    Shape(o, eng::ShapeKind::Box, {3.0f, 0.08f, 1.4f}, Glowing("Slash", Color::Rgb8(235, 245, 255, 150), 1));
    o.SetActive(false);
    return o;
}

}  // namespace content
