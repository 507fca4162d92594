#pragma once
// An entrance of the base, closed by a wooden gate of three planks. When a fight starts the door
// takes its share of the level's zombies from the fight controller, creates them hidden behind
// itself and lets them out one by one. They beat the gate down plank by plank, with flying debris,
// and once it is down they pass and run for the hero; while it stands its obstacle blocks their
// paths. Between fights a broken door is repaired (the repair spot, the paid repair-all, a door
// upgrade, the intro's end); door upgrades raise the gate's health and change the door's look.

#include <array>
#include <cstdint>
#include <vector>

#include "combat/FightManager.h"
#include "core/SavedKeys.h"
#include "core/ZombieKinds.h"
#include "platform/events/Event.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Scene.h"

namespace eng {
class Collider;
}

namespace game {

class ZombieDoor : public eng::Component {
public:
    static constexpr int kPlanks = 3;
    static constexpr int kDoorLevels = 6;
    static constexpr float kBreakShares[kPlanks] = {0.7f, 0.3f, 0.05f};  // of GateHealth, plank by plank

    // ---- set in the scene ----
    eng::Handle<eng::Object> block;                           // shown by every repair
    std::vector<eng::Handle<eng::Object>> zombieSpawnPoints;  // where zombies appear, behind the door
    std::vector<eng::Handle<eng::Object>> gatesWood;          // the three planks, in breaking order
    std::vector<eng::Handle<eng::Object>> gateParticle;       // per plank: its first two children place the debris
    eng::Prefab debrisPiece;                // the piece copied at each of those places when the plank breaks
    eng::Handle<eng::Object> gateObstacle;  // carries the nav obstacle; its position is where zombies walk
    eng::Handle<eng::Object> repairIcon;
    bool isDoorInverse = false;                              // debris flies forward instead of backward
    eng::Handle<eng::Object> floor;                          // its renderer is switched off when the door starts
    std::vector<eng::Handle<eng::Object>> doorLevelsDesign;  // looks for door levels 1 to 6
    int bonusLvlDoorIndex = 0;                               // this door's batch in a bonus wave's list

    // ---- run time ----
    int currentHealth = 0;
    int brokenPlanks = 0;                                       // planks break in order, so also the count
    std::array<eng::Prefab, kZombieTypeCount> zombieTemplates;  // by ZombieType, the registry's, copied at start
    std::vector<eng::Handle<eng::Object>> zombies;              // created for the current wave, in order
    std::vector<eng::Handle<eng::Object>> zombiesOut;           // those already let out
    bool isBroken = false;
    bool repairActive = false;
    bool isQuit = false;
    uint64_t corZombiesInstantiate = 0;

    // Raised after every completed repair of any door.
    static inline eng::Event<> OnDoorRepair;

    // Full health of every gate, stored.
    static int GateHealth() { return keys::CurrentGateHealth.Get(); }
    static void SetGateHealth(int v) { keys::CurrentGateHealth.Set(v); }
    // The gate health an upgrade to `doorLevel` writes; 0 for levels that write nothing.
    static int GateHealthForLevel(int doorLevel);
    // The door level of the upgrade station, as a whole value.
    static int DoorLevel();
    bool isDoorBroken() const { return brokenPlanks != 0; }

    void DoorRepair(bool isFromBtn);
    void HitGate();
    const eng::Prefab* GetCurrentZombie(ZombieType type) const;
    void SetDoorLevelDesigns();
    void DoorParticlesInstantiate(int index);
    void Quit() { isQuit = true; }

    // Identity of a door's object, as zombies keep it in DoorId.
    static uint64_t IdOf(const eng::Object& o);
    bool IsSpawning() const { return corZombiesInstantiate != 0; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    std::string_view TypeName() const override { return "ZombieDoor"; }

private:
    eng::Routine zombiesInstantiate(bool isRegisterDoor, FightManager::ZombieBatches bonuslvlZ);
    void SpawnDebris(eng::Object& piece);
    void SetObstacle(bool on);
    void Release(eng::Object& z);
    void OnFightStart(bool start);
    void OnFightEnd(bool won);
    void OnStartBonusLevelWave(const FightManager::ZombieBatches& list);
    void OnGateRepair();
    void OnDoorRepairByGem();
    void OnDoorsUpgrade();
    void Listen();
    FightManager* Fight() const;
    eng::Subscriptions listening_;
    std::vector<eng::Vec3> plankScales_;  // each plank's own scale, for the regrowth
};

}  // namespace game
