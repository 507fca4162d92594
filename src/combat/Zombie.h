#pragma once
// The enemy. A door creates it hidden and lets it out; it walks to its door's gate on the nav mesh,
// beats the gate until it breaks, then chases the hero. Shots, blades, explosions, flames, lasers
// and traps call Hit; its HealthSys keeps the score, and at zero health Dead ragdolls or explodes
// it, raises the kill event, drops pickups and removes the body five seconds later. In the endless
// mode it runs without a door and without path finding, straight at the hero, and is put back near
// the hero when it strays too far.
//
// Object structure (built by content/ZombiePrefabs): name starting with "Zombie", tag "Zombie",
// layer 6; child 0 the living body (with the clip player and AnimZombie), child 1 the ragdoll (with
// DissolveMatt; its first child is the root of the physics bodies); a capsule collider and a
// kinematic body on the root, and on the Red kind a box trigger used as the explosion volume.

#include <cstdint>

#include "core/BulletProvider.h"
#include "core/PickupKind.h"
#include "core/WeaponType.h"
#include "core/ZombieKinds.h"
#include "core/ZombieType.h"
#include "platform/events/Event.h"
#include "platform/loop/Routine.h"
#include "platform/random/Random.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"

namespace eng {
class NavMeshAgent;
class ShapeRenderer;
class BakedAnimator;
class Collider;
class CapsuleCollider;
class BoxCollider;
}  // namespace eng

namespace game {

class ZombieDoor;
class HealthSys;
class BulletsPool;

class Zombie : public eng::Component {
public:
    // What one kind looks like and pays: its entry in the zombie table.
    using Drop = ZombieDrop;
    using KindInfo = ZombieKind;
    static const KindInfo& Kind(ZombieType type) { return ZombieKinds::Get()[type]; }
    // The boss's health: the table's healthPerWorld × the world clamped to 1..healthWorlds.
    static int BossHealth(int world);
    // The damage of one hit (see Hit). L is the gun damage level; endlessDamage the endless
    // damage power level (used only when endless).
    static int Damage(BulletProvider provider, WeaponType weapon, bool isSword, float L, bool endless,
                      int endlessDamage, eng::Rng& rng);

    static constexpr float kRemoveDelay = 5.0f;
    static constexpr float kFreezeSeconds = 3.0f;
    static constexpr float kRedBlastSeconds = 0.1f;
    static constexpr int kLastPosFrames = 216;
    static constexpr float kEndlessStrayDistance = 99;

    // ---- public state ----
    uint64_t DoorId = 0;  // identity of the door's object that let it out
    bool IsDead = false;
    bool isInPool = true;
    eng::Handle<ZombieDoor> door;  // none in the endless mode
    ZombieType type = ZombieType::Normal;

    // ---- set in the scene (each kind's template) ----
    eng::Handle<eng::NavMeshAgent> agent;
    eng::Handle<eng::ShapeRenderer> mesh;  // its material is swapped while frozen
    eng::Handle<eng::BakedAnimator> anim;  // clips: 0 gate blow, 1 run, 2 and 4 by the fallen hero
    eng::Handle<eng::Object> fxDead;
    eng::Prefab coinBonus, gemBonus, coinBlue;  // pickup templates
    eng::Handle<eng::Object> glow;              // a particle effect stopped at death, or none
    eng::Handle<eng::Object> fxExplode;         // the Red kind's explosion effect
    eng::Color colRedBlink{1, 0.15f, 0.1f, 1};
    eng::Handle<eng::Object> laserCollider;
    eng::MaterialRef mattFreeze;
    bool isIntro = false;

    // ---- run time ----
    eng::Handle<eng::Object> target;
    eng::Handle<eng::Object> defaultTarget;
    bool isTargetDoor = false;
    eng::Handle<eng::Object> doorTarget;
    bool playerDead = false;
    bool isMove = true;
    bool isAttack = false;
    float freezeSpeed = 0, defaultSpeed = 0;
    eng::Vec3 lastPos{};
    int lastPosTim = 215;
    bool isEndlessMode = false;
    bool followAiPlayer = false;
    float defaultSpeedOnInit = -1;
    float animDefaultSpeed = 0.85f;
    float playerDis = 0;
    bool isFreezeSlow = false;
    eng::MaterialRef mattDefault;
    uint64_t corReturnPool = 0;
    bool isStoreOpen = false;

    // Raised once per death: shooter, weapon, kind, whether the level is the bonus level.
    static inline eng::Event<BulletProvider, WeaponType, ZombieType, bool> OnZombieKill;

    bool IsInDoor() const { return isTargetDoor; }
    bool EndlessMode() const { return isEndlessMode; }

    void Hit(BulletProvider bulletProvider, WeaponType weaponType, bool isSword);
    void Dead(BulletProvider bulletProvider, WeaponType weaponType, bool isExplode);
    // With t: heads for `gate` (its door's gate point). Without: chases, animation speed restored.
    void SetTarget(eng::Object* t, eng::Object* gate);
    void HitDoor(eng::Object& doorObj);
    void AnimRun();
    void JumpBack();
    void FreezeSlow();
    void EndlessModeSpawn();
    void Alive();
    void OnInit();

    HealthSys* Health() const;
    eng::Object* Body() const;     // child 0
    eng::Object* Ragdoll() const;  // child 1

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerStay(eng::Collider& other) override;
    std::string_view TypeName() const override { return "Zombie"; }

private:
    eng::Routine ReturnToPool(bool isExplode);
    eng::Routine CoinsInstantiate(int coins, PickupKind obj);
    void DropRewards(bool last);
    // The pool a drop comes from, after the VIP doubling and the endless mode's switch.
    BulletsPool* DropPool(int& coins, PickupKind& obj) const;
    void PlacePickup(BulletsPool& pool);
    void PlayClip(int index);
    void SetAgentEnabled(bool on);
    void ResumeAgent();
    void FaceYaw(eng::Vec3 point);
    void OnPlayerDie();
    void OnPlayerRevive(bool isExplosion);
    void OnStoreOpen();
    void OnStoreClose();
    void Listen();

    eng::Handle<HealthSys> health_;
    eng::Handle<eng::CapsuleCollider> capsule_;
    eng::Handle<eng::BoxCollider> blastBox_;
    eng::Subscriptions listening_;
    bool movedLastFrame_ = false;
};

}  // namespace game
