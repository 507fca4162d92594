#pragma once
// The hero and the AI partner: their bodies, contact volumes, model with its state machine, hands,
// weapons, shield and close-range detector. Programmer art: the hero is a blue capsule with a
// skin-tone head holding the model of its weapon; the partner is the same body in cyan with a gun of
// its own; the shield is a pale bubble.
//
// Structure of a hero body (the partner's is the same under its template's root):
//   root        Rigidbody (dynamic, no gravity, rotation frozen: code sets velocity and facing),
//               a solid capsule (walls stop it), a sphere trigger (the contact volume zombies and
//               spots touch), PlayerMovements, PlayerCollision, HealthSys, GetNearEnemy and, from
//               the weapons, WeaponsAction with its gun, spawn point, shell point and muzzle flash
//     Model     Animator (HeroAnimatorController), AnimEvents, PlayerSelectCharacter, HeroModelPose;
//               children Body (shapes), HandR and HandL (moved by the IK pass onto the grips),
//               FxSlash (sword volume); HandL holds WeaponHolderL (the guns, their muzzle flash),
//               HandR holds WeaponHolderR (SwordObjs and ThrowObj: blades and throwing weapons)
//     Gun       from the weapons, no look of its own; children IkRightHandTarget and
//               IkLeftHandTarget, the grips
//     Shield    hidden until the drone raises it
//     ThingsDetect  its own kinematic body and a wider sphere trigger, so what it senses never
//               reaches the contact volume's components
// The partner (AI) has a kinematic body moved by a NavMeshAgent instead of the dynamic one.

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

namespace eng {
class Engine;
}

namespace game {
class PlayerMovements;
class PlayerCollision;
class HealthSys;
class GetNearEnemy;
class WeaponsAction;
}  // namespace game

namespace content {

inline constexpr float kHeroContactRadius = 1.0f;   // the contact volume, around the chest
inline constexpr float kHeroDetectRadius = 2.6f;    // the close-range detector (blades, throws)
inline constexpr float kAiPartnerSpeed = 10;        // its agent's speed (RunSpeed = speed / 11)
inline constexpr float kAiPartnerStopDistance = 3;  // it stops this far from the hero

// The state machine of every hero model: parameters RunSpeed, H, V (floats), IsDead, IsRun,
// IsSword, IsThrow, IsStore (bools), IsSwordHit, IsThrowHit (triggers); states Move (looping,
// paced by RunSpeed), SwordSlash (events FxSlashStart, FxSlashStop), Throw (event ThrowObjAnim),
// Dead and StorePose. Validated once and shared.
eng::AnimatorControllerRef HeroAnimatorController();

struct HeroParts {
    eng::Object* root = nullptr;
    eng::Object* model = nullptr;
    game::PlayerMovements* movement = nullptr;
    game::PlayerCollision* collision = nullptr;
    game::HealthSys* health = nullptr;
    game::GetNearEnemy* finder = nullptr;
    game::WeaponsAction* weapons = nullptr;
    eng::Animator* animator = nullptr;
};

// The level's hero, named "Player", at `position` under `parent` (a map or an arena).
HeroParts BuildHero(eng::Scene& scene, eng::Transform* parent, eng::Vec3 position);

// The AI partner's template: root "AiPlayer" at `position`, its body "AiHero" as child 0 (zombies
// that follow the partner chase that child; its death destroys the root).
eng::Prefab AiPartnerPrefab(eng::Vec3 position);

}  // namespace content
