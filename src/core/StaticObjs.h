#pragma once
// The scene registry: where every component finds the hero, the current fight controller, the
// reward screen, the drone, the tank, the templates and the fog settings. Entries made at run time
// hold whatever registered itself last.

#include <array>

#include "core/FightControl.h"
#include "core/HeroControl.h"
#include "core/MonoSingleton.h"
#include "core/RewardControl.h"
#include "core/WeaponType.h"
#include "core/ZombieKinds.h"
#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

namespace game {

class DroneFollow;
class Tank;
class NotifyTabTasks;

class StaticObjs : public MonoSingleton<StaticObjs> {
public:
    // ---- registered at run time ----
    eng::Handle<FightControl> fightManager;  // the controller of the active map or arena
    eng::Handle<eng::Object> player;         // the hero
    eng::Handle<HeroControl> playerMovement;
    eng::Handle<Tank> tank;
    eng::Handle<DroneFollow> drone;
    eng::Handle<eng::Object> ikRightHandTarget, ikLeftHandTarget, ikRightHandTargetAi, ikLeftHandTargetAi;

    // ---- set by the designer ----
    std::array<eng::Prefab, kZombieTypeCount> zombies;  // the template of each kind, by ZombieType; none for Gem
    eng::Prefab explosion, explosionThor, Grenade;
    eng::Handle<RewardControl> uiReward;
    eng::Handle<NotifyTabTasks> notifyTabs;
    eng::Color colRedUi_1{0.9f, 0.2f, 0.2f, 1};
    WeaponType AiWeapon = WeaponType::Rifle;
    eng::Handle<eng::Object> laser, flame, aiPlayer, droneFreezeBreezeObj;
    eng::Color fogColorEnemy{0.35f, 0.1f, 0.1f, 1};
    eng::Vec2 fogStartEndEnemy{5, 45};
    eng::Color fogColorEndlessWorld_1{0.55f, 0.6f, 0.7f, 1};
    eng::Color fogColorEndlessWorld_3{0.6f, 0.5f, 0.4f, 1};
    eng::Color fogColorEndlessWinter{0.85f, 0.9f, 0.95f, 1};
    eng::Vec2 fogStartEndEndlessWinter{3, 35};

    // A copy of the explosion (or the large one) at (x, the template's own height, z), no rotation.
    eng::Object* InstantiateExplosion(float x, float z, bool isThor);
    eng::Object* InstantiateGrenade(eng::Vec3 position, eng::Quat rotation);
    // The template of a zombie kind; none for Gem.
    const eng::Prefab* GetCurrentZombie(ZombieType type) const;
};

// The tank model; registers itself when enabled.
class Tank : public eng::Component {
public:
    eng::Handle<eng::Object> spawnPoint;  // where the tank's shells start
    void OnEnable() override;
};

}  // namespace game
