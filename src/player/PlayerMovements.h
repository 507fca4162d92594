#pragma once
// The hero's body: the joystick sets its velocity in the physics step and turns it at a limited
// rate; while an enemy is targeted it faces the enemy instead. The same component drives the AI
// partner (a second hero that follows the player through a navigation agent) and the hero copies
// of the stores, which never move. It feeds the model's animation state machine, dies and comes
// back, carries the shield the drone raises, and runs the scripted intro.
//
// Timing: velocity, turning and the hero's face-the-target tween belong to the physics step;
// animation parameters are written in the frame update.

#include <cstdint>

#include "core/HeroControl.h"
#include "platform/anim/Animator.h"
#include "platform/events/Event.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

namespace eng {
class Rigidbody;
class NavMeshAgent;
}  // namespace eng

namespace game {

class WeaponsAction;
class BulletsPool;
enum class PowerUpType;

class PlayerMovements : public HeroControl {
public:
    // Movement factor and turn rate (degrees per second) at speed level 1, their growth per level,
    // and their bounds.
    static constexpr float kSpeedAtLevel1 = 701, kSpeedPerLevel = 100, kSpeedMin = 500, kSpeedMax = 1250;
    static constexpr float kTurnAtLevel1 = 499, kTurnPerLevel = 30, kTurnMin = 451, kTurnMax = 851;
    // Face-the-target durations: the partner, the hero, the hero with the laser, the tank's turret.
    static constexpr float kFaceAi = 0.35f, kFaceHero = 0.1f, kFaceLaser = 0.0f, kFaceTurret = 0.1f;
    static constexpr float kAiRunSpeedDivisor = 11;
    static constexpr float kAiEndlessLead = 13;            // the partner starts this far ahead of the hero on Z
    static constexpr float kAiDeathDelay = 1;              // the partner's body goes this long after its death
    static constexpr int kShieldCounterAfterBreak = -197;  // the drone counts up from here

    // ---- events: gateRepair of HeroControl, raised at the end of the intro ----

    // ---- set in the scene ----
    eng::Handle<eng::NavMeshAgent> agent;  // the AI partner only
    eng::Handle<eng::Object> canvas;       // the interface, hidden during the intro
    eng::Handle<eng::Object> camIntro;
    eng::Handle<eng::Rigidbody> playerRigid;  // taken from this object at start when not set
    eng::Handle<WeaponsAction> weapons;
    eng::Handle<BulletsPool> poolFx1PlusCoin, poolFx1PlusGem, poolFx1PlusBlue;
    eng::Handle<eng::Object> joyStickCanvas;
    // The level's hero: registers itself as the hero and reacts to revive. True unless this body is
    // the AI partner or a store copy, whose templates clear it.
    bool isStaticRef = true;
    bool isStoreSkin = false;  // a skin-preview copy
    bool isAi = false;
    eng::Handle<eng::Object> shield;  // the shield's visual
    bool isStore = false;             // a store copy: it never moves
    eng::Handle<eng::Object> ikRightHandTarget, ikLeftHandTarget;

    // ---- run time ----
    bool isShield = false;
    float speed = 0;           // SetSpeed
    float leftRightSpeed = 0;  // SetSpeed, degrees per second
    bool isMove = true;        // input moves the hero
    bool isTarget = false;
    eng::Handle<eng::Object> target;  // the enemy faced
    int introCompleteSteps = 0;       // 0, 1 or 2
    eng::Handle<eng::Animator> anim;  // the model's state machine, see SetAnim
    bool AiGoingToPlayer = false;     // the partner ignores targets and walks back to the hero
    bool isLaser = false;
    float x = 0, y = 0;        // last stick (or scripted) input
    eng::tween::Tween lookAt;  // the running face-the-target tween

    // Ids of the state machine's parameters.
    static constexpr int kRunSpeed = eng::Animator::StringToHash("RunSpeed");
    static constexpr int kH = eng::Animator::StringToHash("H");
    static constexpr int kV = eng::Animator::StringToHash("V");
    static constexpr int kIsDead = eng::Animator::StringToHash("IsDead");
    static constexpr int kIsRun = eng::Animator::StringToHash("IsRun");
    static constexpr int kIsSword = eng::Animator::StringToHash("IsSword");
    static constexpr int kIsThrow = eng::Animator::StringToHash("IsThrow");
    static constexpr int kIsStore = eng::Animator::StringToHash("IsStore");

    // The movement factor and the turn rate at a speed level.
    static float SpeedForLevel(float level);
    static float TurnRateForLevel(float level);

    // ---- operations ----
    // Takes the model's state machine (when a skin is shown) and applies the weapon's pose.
    void SetAnim(eng::Animator* a);
    // The sword and throw poses and the laser flag from the equipped weapon (not the partner).
    void SetWeapon();
    // speed and leftRightSpeed from the speed level (the endless power level in the endless mode).
    void SetSpeed();
    // Freezes or releases the hero (tutorial, fight controller, game flow).
    void SetMove(bool val) override;
    // The finder's enemy, or none; firing starts and stops with it. Ignored while dead.
    void SetTarget(eng::Transform* t);
    void Dead() override;
    void Revive();
    void ActiveShield();
    void DeActiveShield();
    // The hero reached the intro's bomb: slow motion, then the last scripted run, then the end.
    void IntroStepComplete();
    // Publishes the hand targets in the registry (the partner's into its own entries).
    void SekIkTransforms();

    // The level's hero (not the partner, not a store copy).
    bool IsLevelHero() const { return isStaticRef && !isAi && !isStore && !isStoreSkin; }
    // The stick (or the intro's script) for moving and for turning, as this step sees it.
    eng::Vec2 MoveInput() const;
    eng::Vec2 RotateInput() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    std::string_view TypeName() const override { return "PlayerMovements"; }

private:
    void Move();
    void Rotate();
    void LookAtTarget();
    void AnimMotionSet();
    void AnimMotionStop();
    void AiUpdate();
    void PrepareIntro();
    bool IntroCompleted() const;
    void ZeroVelocity();
    void Listen();

    void OnFightEnd(bool won);
    void OnSpeedUpgrade();
    void OnEndlessLevelPowerup(PowerUpType power);
    void OnSelectWeapon();
    void OnPlayerRevive(bool isExplosion);

    eng::Subscriptions listening_;
};

}  // namespace game
