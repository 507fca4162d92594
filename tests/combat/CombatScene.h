#pragma once
// A small fight scene in memory: the registry with every zombie template, the pools, the managers,
// one map with its fight controller, its doors and a stand-in hero. No nav mesh: zombies stand
// where they are let out unless a test moves them, so the fight's bookkeeping is seen on its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/FightManager.h"
#include "combat/HealthSys.h"
#include "combat/Zombie.h"
#include "combat/ZombieDoor.h"
#include "content/DoorPrefab.h"
#include "flow/GameManager.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Services.h"
#include "player/PlayerMovements.h"
#include "support/GameSceneFixture.h"
#include "ui/UiManager.h"

namespace combat_test {

class CombatTest : public testing_support::GameSceneTest {
protected:
    struct Options {
        std::vector<game::ZombiesLevel> levels{{}};
        int doors = 2;
        bool isBonusLevel = false;
        bool isEndless = false;
    };

    eng::Object* hero = nullptr;
    std::vector<game::ZombieDoor*> doorList;

    static game::ZombiesLevel Normals(int n) {
        game::ZombiesLevel l;
        l.normal = n;
        return l;
    }

    void Build(const Options& o) {
        eng::InstallHeadlessServices(engine);
        eng::Scene::BuildScope build(scene);
        using game::ZombieType;
        AddZombiePools({ZombieType::Normal, ZombieType::Big, ZombieType::Boss, ZombieType::YellowCoin,
                        ZombieType::LightGreen, ZombieType::Red, ZombieType::Pink});
        AddManagers<game::UiManager>();

        map = &scene.CreateObject("Map");
        for (int i = 0; i < o.doors; ++i) {
            content::DoorSpec spec;
            spec.name = "Door" + std::to_string(i);
            spec.position = {float(i) * 12.0f, 0, -9};
            spec.bonusLvlDoorIndex = i;
            doorList.push_back(&content::BuildZombieDoor(scene, &map->transform(), spec));
        }
        hero = &scene.CreateObject("Hero", &map->transform());
        hero->AddComponent<game::PlayerMovements>();
        AddFight(&map->transform(), [&](game::FightManager& f) {
            f.zombiesPerlevel = o.levels;
            f.isBonusLevel = o.isBonusLevel;
            f.isEndless = o.isEndless;
        });
        gm = &managers->AddComponentWith<game::GameManager>([&](game::GameManager& g) { g.worldsLvl = {map}; });
    }

    // Every zombie object of the scene that is not destroyed, awake or asleep.
    std::vector<game::Zombie*> AllZombies() const { return scene.FindObjectsOfType<game::Zombie>(true); }
    std::vector<game::Zombie*> LiveZombies() const {
        std::vector<game::Zombie*> out;
        for (auto* z : scene.FindObjectsOfType<game::Zombie>())
            if (!z->IsDead) out.push_back(z);
        return out;
    }
    // Starts the fight and waits until every dealt zombie is out of its door.
    void StartAndLetOut(double seconds = 4.0) {
        fight->StartFight();
        Seconds(seconds);
    }
    void KillAll() {
        for (auto* z : LiveZombies()) z->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    }
    // A zombie of the kind from its pool, as a door makes it, then let out.
    game::Zombie& Spawn(game::ZombieType type, eng::Vec3 at = {}) { return LetOut(type, at); }
    int Pickups(game::BulletsPool* pool) const {
        int n = 0;
        for (eng::Transform* c : pool->transform().children()) n += c->gameObject().activeSelf();
        return n;
    }
};

}  // namespace combat_test
