/*
 * Makes the templates of zombies and of the pickups they drop. Each template is a name and a build
 * function that fills an empty root; materials are made once, outside that function, and captured,
 * so all copies share them. A zombie's build adds the physics and agent to the root, then the
 * living body as child 0 and the ragdoll as child 1, then the effects. Zombie and AnimZombie come
 * last because they are handed pointers to the parts made before them.
 */
#include "content/ZombiePrefabs.h"

#include <memory>
#include <string>

#include "base/Pickup.h"
#include "combat/AnimZombie.h"
#include "combat/DissolveMatt.h"
#include "combat/HealthSys.h"
#include "content/OverheadBar.h"
#include "core/Layers.h"
#include "platform/Engine.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"
#include "platform/tween/Tween.h"

namespace content {

using game::PickupKind;
using game::ZombieType;

namespace {

// A splash on the ground that spreads, fades and goes, so no blood is left lying after a fight.
class SplashFade : public eng::Component {
public:
    // The length of the fade alone; it starts after a 0.3 second delay, so the default splash is
    // gone after 1.7 seconds.
    float seconds = 1.4f;
    void OnEnable() override {
        auto* shape = GetComponent<eng::ShapeRenderer>();
        if (!shape) return;
        // Colour and size are set back at each showing, because the object is hidden rather than
        // destroyed and the last run left it transparent and full size.
        shape->color = eng::Color::White();
        transform().SetLocalScale({0.5f, 1, 0.5f});
        // The tween callbacks hold handles, not pointers, so they do nothing if the renderer or
        // object has gone before they run.
        eng::Handle<eng::ShapeRenderer> ref = shape;
        eng::Handle<eng::Object> self = &gameObject();
        grow_ = eng::tween::Scale(transform(), eng::Vec3{1, 1, 1}, 0.25f).SetEase(eng::tween::Ease::OutQuad);
        fade_ = eng::tween::Fade([ref] { return ref ? ref->color : eng::Color(); },
                                 [ref](eng::Color c) {
                                     if (ref) ref->color = c;
                                 },
                                 0.0f, seconds)
                    .SetDelay(0.3f)
                    .SetTarget(*shape)
                    .OnComplete([self] {
                        // Hiding the object also brings OnDisable, which ends both tweens.
                        if (self) self->SetActive(false);
                    });
    }
    void OnDisable() override {
        // A splash hidden halfway must drop its tweens, or the old fade could go on and switch the
        // object off during its next showing.
        grow_.Kill();
        fade_.Kill();
    }
    std::string_view TypeName() const override { return "SplashFade"; }

private:
    eng::tween::Tween grow_, fade_;
};

// The laser's target colliders only answer its ray: they touch nothing, so a crowd costs no pairs.
void ConfigureZombieLayers() {
    // Remembers the run for which the layers were set, so a crowd of zombies sets them once and a
    // new engine run in the same process sets them again. Run 0 returns without being remembered.
    static uint64_t doneForRun = 0;
    uint64_t run = eng::Engine::CurrentRunId();
    if (run == 0 || run == doneForRun) return;
    doneForRun = run;
    // Covers all 32 layers, its own included, so two laser targets do not meet either.
    for (int layer = 0; layer < 32; ++layer) eng::Physics::IgnoreLayerCollision(game::layers::LaserTarget, layer, true);
}

eng::Object& Child(eng::Object& parent, std::string name, eng::Vec3 localPos = {}) {
    eng::Object& o = parent.scene().CreateObject(std::move(name), &parent.transform());
    o.transform().SetLocalPosition(localPos);
    return o;
}

// Shared material, own colour: SplashFade changes the renderer's colour, so one fading splash
// leaves the others that use the same material alone.
eng::ShapeRenderer& Shape(eng::Object& o, eng::ShapeKind kind, eng::Vec3 size, eng::MaterialRef m,
                          eng::Vec3 offset = {}) {
    auto& r = o.AddComponent<eng::ShapeRenderer>();
    r.shape = kind;
    r.size = size;
    r.offset = offset;
    r.SetSharedMaterial(std::move(m));
    return r;
}

}  // namespace

eng::AnimClipSet ZombieClips() {
    // The order matters, since the animator picks its default by index: 0 is GateAttack and 1 is
    // Run. The set is built on first use and shared by every zombie.
    static const eng::AnimClipSet clips = std::make_shared<const std::vector<eng::AnimClip>>(std::vector<eng::AnimClip>{
        {"GateAttack", 1.0f, true, {{0.55f, game::AnimZombie::kHitEvent, 0}}},
        {"Run", 0.8f, true, {}},
        {"Feed", 1.2f, true, {}},
        {"Idle", 1.0f, true, {}},
        {"Roar", 1.6f, true, {}},
    });
    return clips;
}

// Pickups cross the base to the hero in about a second.
constexpr float kPickupSpeed = 25;

eng::Prefab PickupPrefab(PickupKind kind) {
    eng::Prefab p;
    p.name = kind == PickupKind::Gem ? "Gem" : kind == PickupKind::BlueCoin ? "BlueCoin" : "Coin";
    eng::Color c = kind == PickupKind::Gem        ? eng::Color::Rgb8(80, 220, 120)
                   : kind == PickupKind::BlueCoin ? eng::Color::Rgb8(70, 140, 255)
                                                  : eng::Color::Rgb8(250, 200, 40);
    eng::MaterialRef m = eng::MakeMaterial(p.name, c);
    m->glow = 0.6f;
    // Captured by value, because the build runs after this function has returned.
    p.build = [kind, m](eng::Object& root) {
        // A gem is an upright ellipsoid, a coin a disc 0.08 high; both are drawn 0.3 above the
        // root so they do not sink into the floor.
        Shape(root, kind == PickupKind::Gem ? eng::ShapeKind::Sphere : eng::ShapeKind::Cylinder,
              kind == PickupKind::Gem ? eng::Vec3{0.35f, 0.45f, 0.35f} : eng::Vec3{0.45f, 0.08f, 0.45f}, m,
              {0, 0.3f, 0});
        // A plain coin is the case where both flags stay false.
        root.AddComponentWith<game::CoinBonus>([kind](game::CoinBonus& b) {
            b.moveSpeed = kPickupSpeed;
            b.isGem = kind == PickupKind::Gem;
            b.isBlueCoin = kind == PickupKind::BlueCoin;
        });
    };
    return p;
}

eng::Prefab ZombiePrefab(const game::ZombieKind& spec) {
    eng::Prefab p;
    p.name = "Zombie" + std::string(game::ToString(spec.type));
    eng::MaterialRef skin = eng::MakeMaterial(p.name, spec.color);
    // The head and arms are a third darker than the skin, so they stand out from the body.
    eng::MaterialRef dark =
        eng::MakeMaterial(p.name + "Dark", eng::Color::Lerp(spec.color, eng::Color::Black(), 0.35f));
    eng::MaterialRef freeze = eng::MakeMaterial("Freeze", eng::Color::Rgb8(150, 210, 255));
    // The dead are drained of colour and lie down, so they never read as the living.
    eng::MaterialRef deadSkin =
        eng::MakeMaterial(p.name + "Dead", eng::Color::Lerp(spec.color, eng::Color::Rgb8(70, 66, 62), 0.7f));
    eng::MaterialRef fx = eng::MakeMaterial("ZombieFx", eng::Color::Rgb8(120, 20, 20, 200));
    fx->glow = 0.8f;
    // The three drops are made once per zombie template, and every zombie built from it hands out
    // the same ones.
    eng::Prefab coin = PickupPrefab(PickupKind::Coin);
    eng::Prefab gem = PickupPrefab(PickupKind::Gem);
    eng::Prefab blue = PickupPrefab(PickupKind::BlueCoin);
    p.build = [spec, skin, dark, deadSkin, freeze, fx, coin, gem, blue](eng::Object& root) {
        // Done here rather than when the template is made, because the layer rules belong to a
        // running engine; after the first zombie of a run it returns at once.
        ConfigureZombieLayers();
        root.SetTag(std::string(game::kZombieTag));
        root.SetLayer(game::layers::Zombie);

        // The contact body: moved by its agent, so kinematic.
        auto& rb = root.AddComponent<eng::Rigidbody>();
        rb.SetKinematic(true);
        rb.useGravity = false;
        auto& capsule = root.AddComponent<eng::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        // Half the height, so the capsule runs from 0 to 1.8 and the root stands at the feet.
        capsule.center = {0, 0.9f, 0};
        auto& agent = root.AddComponent<eng::NavMeshAgent>();
        agent.speed = spec.speed;
        // Radius and height repeat the capsule's; change them together, or the zombie will steer
        // by a different size than it collides with.
        agent.radius = 0.4f;
        agent.height = 1.8f;
        agent.angularSpeed = 360;
        agent.acceleration = 12;
        // Starts at full health. A spec with zero or negative health falls back to 100, so no
        // zombie is born dead.
        root.AddComponentWith<game::HealthSys>(
            [&](game::HealthSys& h) { h.maxHealth = h.currentHealth = spec.health > 0 ? spec.health : 100; });
        // The boss's health shows over its head while it is being hit.
        if (spec.type == ZombieType::Boss) root.AddComponentWith<OverheadBar>([](OverheadBar& b) { b.isBoss = true; });
        if (spec.type == ZombieType::Red) {
            // The explosion volume: on only for a moment at death.
            auto& blast = root.AddComponent<eng::BoxCollider>();
            blast.isTrigger = true;
            // With its centre at 1 and a height of 2, the volume stands on the ground and reaches
            // 2.25 to each side.
            blast.size = {4.5f, 2.0f, 4.5f};
            blast.center = {0, 1, 0};
            blast.SetEnabled(false);
        }

        // Child 0: the living body.
        eng::Object& body = Child(root, "Body");
        auto& skinShape = Shape(body, eng::ShapeKind::Capsule, {0.7f, 1.7f, 0.7f}, skin, {0, 0.85f, 0});
        Shape(Child(body, "Head", {0, 1.75f, 0.05f}), eng::ShapeKind::Sphere, {0.45f, 0.45f, 0.45f}, dark);
        Shape(Child(body, "Arms", {0, 1.25f, 0.35f}), eng::ShapeKind::Box, {0.9f, 0.15f, 0.6f}, dark);
        auto& animator = body.AddComponent<eng::BakedAnimator>();
        animator.clips = ZombieClips();
        // Index 1 in ZombieClips is Run.
        animator.defaultClip = 1;
        // The zombie restarts it as it comes alive, and may hold it at once (an open store).
        animator.playOnEnable = false;
        // Placed under the body, so the laser loses its target as soon as the body is hidden. At
        // 0.9 up and 1.8 high it covers the zombie from the feet to the top.
        eng::Object& laser = Child(body, "LaserTarget", {0, 0.9f, 0});
        laser.SetLayer(game::layers::LaserTarget);
        auto& laserShape = laser.AddComponent<eng::CapsuleCollider>();
        laserShape.isTrigger = true;
        laserShape.radius = 0.45f;
        laserShape.height = 1.8f;

        // Child 1: the ragdoll, bodies under its first child.
        eng::Object& rag = Child(root, "Ragdoll");
        // Switched off before its parts are added, so the ragdoll's bodies do not fall or collide
        // while the zombie lives.
        rag.SetActive(false);
        eng::Object& armature = Child(rag, "Armature");
        eng::Object& hips = Child(armature, "Hips", {0, 0.35f, 0});
        // Tips the capsule from upright to lying along z, the pose of a corpse.
        hips.transform().SetLocalEulerAngles({90, 0, 0});
        hips.SetLayer(game::layers::Ragdoll);
        auto& hipsBody = hips.AddComponent<eng::Rigidbody>();
        hipsBody.mass = 3;
        hipsBody.drag = 0.2f;
        auto& hipsBox = hips.AddComponent<eng::BoxCollider>();
        hipsBox.size = {0.6f, 1.0f, 0.4f};
        auto& corpse = Shape(hips, eng::ShapeKind::Capsule, {0.6f, 1.1f, 0.6f}, deadSkin);
        // A sibling of the hips with its own body and no joint, so it rolls freely. It starts
        // clear of them: the lying box reaches 0.5 along z and the skull's radius is 0.22,
        // together 0.72, less than the 0.85 between them.
        eng::Object& head = Child(armature, "Skull", {0, 0.3f, 0.85f});
        head.SetLayer(game::layers::Ragdoll);
        auto& headBody = head.AddComponent<eng::Rigidbody>();
        headBody.mass = 1;
        head.AddComponent<eng::SphereCollider>().radius = 0.22f;
        Shape(head, eng::ShapeKind::Sphere, {0.45f, 0.45f, 0.45f}, deadSkin);
        rag.AddComponentWith<game::DissolveMatt>([&](game::DissolveMatt& d) { d.renderer = &corpse; });

        eng::Object& fxDead = Child(root, "FxDead", {0, 0.2f, 0});
        Shape(fxDead, eng::ShapeKind::Plane, {1.6f, 1, 1.6f}, fx);
        fxDead.AddComponent<SplashFade>();
        // Stays hidden until the effect is wanted; activating it is enough to play it, since
        // SplashFade starts in OnEnable.
        fxDead.SetActive(false);
        // Stays null for every type but Red, and is handed on to Zombie that way.
        eng::Object* fxExplode = nullptr;
        if (spec.type == ZombieType::Red) {
            fxExplode = &Child(root, "FxExplode", {0, 1, 0});
            Shape(*fxExplode, eng::ShapeKind::Sphere, {4.5f, 3, 4.5f}, fx);
            // Shorter than the ground splash: with the delay it is gone after 0.9 seconds.
            fxExplode->AddComponentWith<SplashFade>([](SplashFade& f) { f.seconds = 0.6f; });
            fxExplode->SetActive(false);
        }

        // Takes addresses of components made above, so any new part that Zombie needs must be
        // created before this point.
        auto& z = root.AddComponentWith<game::Zombie>([&](game::Zombie& zc) {
            zc.type = spec.type;
            zc.agent = &agent;
            zc.mesh = &skinShape;
            zc.anim = &animator;
            zc.fxDead = &fxDead;
            zc.fxExplode = fxExplode;
            zc.coinBonus = coin;
            zc.gemBonus = gem;
            zc.coinBlue = blue;
            zc.laserCollider = &laser;
            zc.mattFreeze = freeze;
        });
        // Sits on the body beside the animator whose GateAttack clip carries its hit event, and
        // points back to the Zombie on the root, so it can only be added once that exists.
        body.AddComponentWith<game::AnimZombie>([&](game::AnimZombie& a) { a.zombie = &z; });
    };
    return p;
}

}  // namespace content
