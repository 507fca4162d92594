/*
 * Assembles the bodies of the hero and the AI partner from code. BuildHero and the build step of
 * AiPartnerPrefab each put their own kind of rigidbody on a root and then call Body, which adds
 * what the two have in common. Body works in dependency order: the gun first, then the model that
 * holds it, the shield and the detector, and last the root components that take pointers to those
 * pieces. The caller then sets the rigidbody, and for the partner the agent, on the returned
 * movement component. Every model shares one animator controller, and HeroModelPose turns its
 * current state into a visible pose each frame.
 */
#include "content/HeroPrefab.h"

#include <cmath>
#include <string>

#include "combat/HealthSys.h"
#include "content/PrefabParts.h"
#include "content/TankPrefab.h"
#include "content/WeaponPrefabs.h"
#include "core/Layers.h"
#include "core/StaticObjs.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"
#include "player/AnimEvents.h"
#include "player/GetNearEnemy.h"
#include "player/PlayerCollision.h"
#include "player/PlayerMovements.h"
#include "player/PlayerSelectCharacter.h"
#include "player/ThingsDetect.h"
#include "player/WeaponsAction.h"
#include "player/WeaponsManager.h"

namespace content {

using eng::Color;
using eng::Vec3;

namespace {

using Mode = eng::AnimatorCondition::Mode;

// Poses the programmer-art model from the state machine, so the window shows what the hero does:
// a bob while running, a swing for a slash, a lean for a throw, lying down when dead.
class HeroModelPose : public eng::Component {
public:
    eng::Handle<eng::Animator> animator;
    eng::Handle<eng::Object> body;

    void Awake() override {
        // States by index, so the frame compares numbers rather than names.
        const eng::AnimatorController& c = *HeroAnimatorController();
        // These names must match the AddState calls in HeroAnimatorController. Move and StorePose
        // have no index here because both fall through to the running test in LateUpdate.
        dead_ = c.StateIndex("Dead");
        slash_ = c.StateIndex("SwordSlash");
        throw_ = c.StateIndex("Throw");
    }
    // Rebuilds the whole pose from zero every frame, so leaving a state puts the model upright
    // again without any reset step. Does nothing while either handle is empty.
    void LateUpdate() override {
        eng::Animator* a = animator.get();
        eng::Object* b = body.get();
        if (!a || !b) return;
        const int state = a->CurrentStateIndex();
        const float t = a->StateTime();
        float lie = 0, swing = 0, lean = 0, bob = 0;
        if (state == dead_) {
            // Falls over 0.4 s and then stays down: at 0.2 s the angle is -42.5 degrees, and from
            // 0.4 s the clamp holds it at -85.
            lie = std::fmin(t / 0.4f, 1.0f) * -85.0f;
        } else if (state == slash_) {
            // Half a sine wave: 0 degrees at the start, 70 at 0.25 s and back to 0 at 0.5 s. The
            // clamp stops the sine from going negative and swinging the model the other way if the
            // state lasts longer.
            swing = std::sin(std::fmin(t / 0.5f, 1.0f) * eng::kPi) * 70.0f;
        } else if (state == throw_) {
            // The same half wave as the slash, peaking at 25 degrees after 0.3 s.
            lean = std::sin(std::fmin(t / 0.6f, 1.0f) * eng::kPi) * 25.0f;
        } else if (std::fabs(a->GetFloat(game::PlayerMovements::kH)) +
                       std::fabs(a->GetFloat(game::PlayerMovements::kV)) >
                   0.01f) {
            // The absolute value makes each half wave a hop upwards, between 0 and 0.08, about
            // every 0.26 s (pi / 12). The test above adds absolute values too, so H 0.7 with V
            // -0.7 still counts as running.
            bob = std::fabs(std::sin(float(eng::Time::timeAsDouble()) * 12.0f)) * 0.08f;
        }
        // The fall and the lean share the X axis with opposite signs; at most one of them is
        // non-zero in a frame. The rotation goes on the model and so carries the hands along,
        // while the bob below moves just the body shapes.
        transform().SetLocalRotation(eng::Quat::Euler(lie + lean, swing, 0));
        b->transform().SetLocalPosition({0, bob, 0});
    }
    std::string_view TypeName() const override { return "HeroModelPose"; }

private:
    int dead_ = -1, slash_ = -1, throw_ = -1;
};

struct BodyColors {
    Color suit, skin, hands;
};

// The model under `root`, with its state machine, events, hands and the sword's volume. The gun
// (already on root) gets the hand targets on its grips.
eng::Object& Model(eng::Object& root, const BodyColors& c, bool isAi, eng::Object* gun, eng::Object*& rightTarget,
                   eng::Object*& leftTarget) {
    eng::Object& model = Child(root, "Model");
    eng::Object& body = Child(model, "Body");
    eng::MaterialRef suit = eng::MakeMaterial(isAi ? "AiSuit" : "HeroSuit", c.suit);
    eng::MaterialRef skin = eng::MakeMaterial("HeroSkin", c.skin);
    // The offset is half the 1.5 height, which puts the capsule's foot at the model's origin. The
    // head spans 1.47 to 1.97, so it overlaps the capsule's top slightly and leaves no gap.
    eng::ShapeRenderer& suitShape = Shape(body, eng::ShapeKind::Capsule, {0.8f, 1.5f, 0.8f}, suit, {0, 0.75f, 0});
    eng::ShapeRenderer& headShape = Shape(body, eng::ShapeKind::Sphere, {0.5f, 0.5f, 0.5f}, skin, {0, 1.72f, 0});
    // The mark of the character worn (a crown, a visor, a band ...), dressed by the skin.
    eng::Object& markObj = Child(body, "SkinMark");
    eng::ShapeRenderer& markShape = Shape(markObj, eng::ShapeKind::Cylinder, {0.45f, 0.12f, 0.45f},
                                          eng::MakeMaterial("HeroMark", Color::White()), {0, 2.0f, 0});
    // Hidden at first, but its shape is still handed to PlayerSelectCharacter below.
    markObj.SetActive(false);
    // A visor, so the facing reads from above.
    Shape(body, eng::ShapeKind::Box, {0.36f, 0.12f, 0.12f}, eng::MakeMaterial("HeroVisor", Color::Rgb8(30, 30, 40)),
          {0, 1.76f, 0.22f});
    eng::MaterialRef handM = eng::MakeMaterial("HeroHand", c.hands);
    eng::Object& handR = Child(model, "HandR", {0.42f, 1.0f, 0.1f});
    Shape(handR, eng::ShapeKind::Sphere, {0.18f, 0.18f, 0.18f}, handM);
    eng::Object& handL = Child(model, "HandL", {-0.42f, 1.0f, 0.1f});
    Shape(handL, eng::ShapeKind::Sphere, {0.18f, 0.18f, 0.18f}, handM);

    // The targets are children of the gun so that they move with it. Without a gun both pointers
    // keep the caller's values, which are null in Body.
    if (gun) {
        rightTarget = &Child(*gun, "IkRightHandTarget", {0, -0.06f, -0.22f});
        leftTarget = &Child(*gun, "IkLeftHandTarget", {-0.04f, -0.04f, 0.2f});
    }

    // The hands must exist by now, since the animator keeps pointers to them, indexed by IK goal.
    auto& animator = model.AddComponentWith<eng::Animator>([&](eng::Animator& a) {
        a.controller = HeroAnimatorController();
        a.ikBones[size_t(eng::AvatarIKGoal::RightHand)] = &handR;
        a.ikBones[size_t(eng::AvatarIKGoal::LeftHand)] = &handL;
    });
    // Built before PlayerSelectCharacter, which is given a pointer to it.
    eng::Object& slash = BuildSlash(model);
    auto& character = model.AddComponentWith<game::PlayerSelectCharacter>([&](game::PlayerSelectCharacter& p) {
        p.isAi = isAi;
        p.currentAnim = &animator;
        p.fxSlash = &slash;
        p.suitShape = &suitShape;
        p.headShape = &headShape;
        p.markShape = &markShape;
    });
    // The guns in the left hand, the blades and throwing weapons in the right.
    BuildWeaponHolders(handL, handR, character, root.GetComponent<game::WeaponsAction>());
    model.AddComponentWith<game::AnimEvents>([&](game::AnimEvents& e) {
        e.playerCharacter = &character;
        e.anim = &animator;
    });
    // Has to sit on the model itself, because it rotates its own transform.
    model.AddComponentWith<HeroModelPose>([&](HeroModelPose& p) {
        p.animator = &animator;
        p.body = &body;
    });
    return model;
}

// Starts inactive; Body passes it to PlayerMovements. Centred at height 1 and 2.6 tall, the bubble
// reaches from -0.3 to 2.3 and so encloses the head.
eng::Object& Shield(eng::Object& root) {
    eng::Object& shield = Child(root, "Shield");
    eng::MaterialRef m = eng::MakeMaterial("Shield", Color::Rgb8(140, 200, 255, 90));
    m->glow = 0.6f;
    Shape(shield, eng::ShapeKind::Sphere, {2.4f, 2.6f, 2.4f}, m, {0, 1, 0});
    shield.SetActive(false);
    return shield;
}

// The close-range detector, on its own kinematic body so its wide volume stays its own.
void Detector(eng::Object& root, eng::Object& model) {
    eng::Object& detect = Child(root, "ThingsDetect");
    detect.SetLayer(game::layers::Player);
    detect.AddComponentWith<eng::Rigidbody>([](eng::Rigidbody& rb) {
        rb.useGravity = false;
        rb.SetKinematic(true);
    });
    detect.AddComponentWith<eng::SphereCollider>([](eng::SphereCollider& s) {
        s.isTrigger = true;
        s.radius = kHeroDetectRadius;
        s.center = {0, 1, 0};
    });
    // Reads PlayerSelectCharacter from the model, so Model must have run first.
    detect.AddComponentWith<game::ThingsDetect>(
        [&](game::ThingsDetect& d) { d.characterAnims = model.GetComponent<game::PlayerSelectCharacter>(); });
}

// With radius 1 around height 1, the trigger covers the body from the feet up to 2.
void ContactVolume(eng::Object& body) {
    body.AddComponentWith<eng::SphereCollider>([](eng::SphereCollider& s) {
        s.isTrigger = true;
        s.radius = kHeroContactRadius;
        s.center = {0, 1, 0};
    });
}

// Everything a hero body carries but its way of moving.
HeroParts Body(eng::Object& root, bool isAi) {
    HeroParts parts;
    parts.root = &root;
    root.SetTag("Player");
    root.SetLayer(game::layers::Player);
    ContactVolume(root);

    GunSpec gunSpec;
    gunSpec.shooter = isAi ? Shooter::Ai : Shooter::Hero;
    // Must come before Model, which looks up WeaponsAction on the root, and before the search for
    // the "Gun" child below.
    Gun gun = BuildGun(root, gunSpec);
    parts.weapons = gun.weapons;
    eng::Transform* gunModel = root.transform().Find("Gun");

    const BodyColors colors =
        // The partner is of the hero's blue family (a lighter cyan), never the zombies' green.
        isAi ? BodyColors{Color::Rgb8(40, 175, 215), Color::Rgb8(230, 190, 150), Color::Rgb8(20, 95, 135)}
             : BodyColors{Color::Rgb8(50, 110, 230), Color::Rgb8(235, 195, 160), Color::Rgb8(30, 60, 140)};
    eng::Object* rightTarget = nullptr;
    eng::Object* leftTarget = nullptr;
    eng::Object& model =
        Model(root, colors, isAi, gunModel ? &gunModel->gameObject() : nullptr, rightTarget, leftTarget);
    parts.model = &model;
    parts.animator = model.GetComponent<eng::Animator>();
    eng::Object& shield = Shield(root);
    Detector(root, model);

    parts.health = &root.AddComponentWith<game::HealthSys>([&](game::HealthSys& h) {
        h.isPlayer = !isAi;
        h.isAi = isAi;
    });
    // Added after the model, shield and gun because it takes pointers to all three. Its
    // playerRigid is left for the caller, as the hero and the partner create different bodies.
    parts.movement = &root.AddComponentWith<game::PlayerMovements>([&](game::PlayerMovements& m) {
        m.isAi = isAi;
        m.isStaticRef = !isAi;
        m.weapons = gun.weapons;
        m.shield = &shield;
        m.anim = parts.animator;
        m.ikRightHandTarget = rightTarget;
        m.ikLeftHandTarget = leftTarget;
    });
    parts.collision = &root.AddComponentWith<game::PlayerCollision>([&](game::PlayerCollision& c) { c.isAi = isAi; });
    // Needs parts.movement, so it has to follow the PlayerMovements step.
    parts.finder = &root.AddComponentWith<game::GetNearEnemy>([&](game::GetNearEnemy& f) {
        f.playerMovements = parts.movement;
        f.isAi = isAi;
    });
    return parts;
}

}  // namespace

// The controller is built on the first call and kept in a function-local static, so later calls
// return the same one. A change to it therefore reaches the hero and the partner alike.
eng::AnimatorControllerRef HeroAnimatorController() {
    static const eng::AnimatorControllerRef controller = [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->name = "Hero";
        c->AddFloat("RunSpeed", 1).AddFloat("H").AddFloat("V");
        c->AddBool("IsDead").AddBool("IsRun").AddBool("IsSword").AddBool("IsThrow").AddBool("IsStore");
        c->AddTrigger("IsSwordHit").AddTrigger("IsThrowHit");
        c->AddState({"Move", 0.8f, true, 1, "RunSpeed", {}});
        c->AddState({"SwordSlash", 0.5f, false, 1, "", {{0.05f, "FxSlashStart"}, {0.4f, "FxSlashStop"}}});
        c->AddState({"Throw", 0.6f, false, 1, "", {{0.3f, "ThrowObjAnim"}}});
        c->AddState({"Dead", 1.2f, false, 1, "", {}});
        c->AddState({"StorePose", 2.0f, true, 1, "", {}});
        // The one way into Dead. It names no source state, unlike the other transitions, so death
        // is not tied to Move.
        c->AddTransition({"", "Dead", {{"IsDead", Mode::If, 0}}, false, 1, 0.1f, false});
        c->AddTransition({"Dead", "Move", {{"IsDead", Mode::IfNot, 0}}, false, 1, 0.1f, false});
        // Needs the bool and the trigger together: IsSword alone does not start a slash. Throw
        // below follows the same pattern.
        c->AddTransition(
            {"Move", "SwordSlash", {{"IsSword", Mode::If, 0}, {"IsSwordHit", Mode::If, 0}}, false, 1, 0.05f, false});
        // Has no condition; the slash returns to Move once it has played through.
        c->AddTransition({"SwordSlash", "Move", {}, true, 1, 0.1f, false});
        c->AddTransition(
            {"Move", "Throw", {{"IsThrow", Mode::If, 0}, {"IsThrowHit", Mode::If, 0}}, false, 1, 0.05f, false});
        c->AddTransition({"Throw", "Move", {}, true, 1, 0.1f, false});
        c->AddTransition({"Move", "StorePose", {{"IsStore", Mode::If, 0}}, false, 1, 0.2f, false});
        c->AddTransition({"StorePose", "Move", {{"IsStore", Mode::IfNot, 0}}, false, 1, 0.2f, false});
        std::string error;
        // A failed validation is only logged, and the controller is still returned.
        if (!c->Validate(error)) eng::Log::Error("hero model: " + error);
        return eng::AnimatorControllerRef(std::move(c));
    }();
    return controller;
}

HeroParts BuildHero(eng::Scene& scene, eng::Transform* parent, Vec3 position) {
    eng::Object& root = scene.CreateObject("Player", parent);
    root.transform().SetLocalPosition(position);
    auto& body = root.AddComponentWith<eng::Rigidbody>([](eng::Rigidbody& rb) {
        rb.useGravity = false;  // it walks on a flat floor; the vertical velocity stays 0
        rb.freezeRotation = true;
        rb.mass = 70;
    });
    // Height 1.9 centred at 0.95 stands the capsule on the root's origin, so the given position is
    // where the feet are.
    root.AddComponentWith<eng::CapsuleCollider>([](eng::CapsuleCollider& c) {
        c.radius = 0.45f;
        c.height = 1.9f;
        c.center = {0, 0.95f, 0};
    });
    BuildTank(root);  // first, so its turret sits where hero movement looks for it
    HeroParts parts = Body(root, false);
    parts.movement->playerRigid = &body;
    return parts;
}

// The build step captures nothing and works on whatever root it is given; the position travels in
// the prefab instead.
eng::Prefab AiPartnerPrefab(Vec3 position) {
    eng::Prefab p;
    p.name = "AiPlayer";
    p.position = position;
    p.build = [](eng::Object& root) {
        // Created before anything else under the root, which makes it child 0.
        eng::Object& hero = Child(root, "AiHero");
        auto& body = hero.AddComponentWith<eng::Rigidbody>([](eng::Rigidbody& rb) {
            rb.useGravity = false;
            rb.SetKinematic(true);  // its agent moves it
        });
        auto& agent = hero.AddComponentWith<eng::NavMeshAgent>([](eng::NavMeshAgent& a) {
            a.speed = kAiPartnerSpeed;
            a.acceleration = 40;
            a.angularSpeed = 720;
            a.stoppingDistance = kAiPartnerStopDistance;
        });
        HeroParts parts = Body(hero, true);
        parts.movement->playerRigid = &body;
        parts.movement->agent = &agent;
    };
    return p;
}

}  // namespace content
