#pragma once
// The pieces a game test puts its small scene together from: the "Managers" object with the managers
// it asks for, the zombie templates with a pool of each kind and the coin pools, a fight controller,
// and zombies taken from their pools. Each fixture calls them in its own order, because objects wake
// in the order they were made.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "content/GameData.h"
#include "content/ZombiePrefabs.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "support/EngineFixture.h"

namespace testing_support {

class GameSceneTest : public EngineTest {
protected:
    eng::Object* managers = nullptr;
    eng::Object* map = nullptr;
    game::StaticObjs* so = nullptr;
    game::PoolManager* pools = nullptr;
    game::GameManager* gm = nullptr;
    game::FightManager* fight = nullptr;

    // Adds the components to the "Managers" object (made on first use), in the order given.
    template <class... C>
    void AddManagers() {
        if (!managers) managers = &scene.CreateObject("Managers");
        (managers->AddComponent<C>(), ...);
    }

    // On the managers: the registry holding the templates of `kinds` and the pool manager with a
    // pool of each of them and the coin, gem and blue-coin pools (the pools are its children).
    void AddZombiePools(std::initializer_list<game::ZombieType> kinds) {
        using game::ZombieType;
        const game::ZombieKinds& table = content::InstallShippedZombieKinds();
        auto wanted = [&](ZombieType t) {
            for (ZombieType k : kinds)
                if (k == t) return true;
            return false;
        };
        if (!managers) managers = &scene.CreateObject("Managers");
        so = &managers->AddComponentWith<game::StaticObjs>([&](game::StaticObjs& s) {
            for (const game::ZombieKind& k : table.kinds)
                if (k.spawned && wanted(k.type)) s.zombies[size_t(k.type)] = content::ZombiePrefab(k);
        });
        auto pool = [&](const std::string& name, eng::Prefab p) {
            eng::Object& holder = scene.CreateObject(name, &managers->transform());
            return &holder.AddComponentWith<game::BulletsPool>(
                [&](game::BulletsPool& b) { b.rifleBullet = std::move(p); });
        };
        pools = &managers->AddComponentWith<game::PoolManager>([&](game::PoolManager& pm) {
            for (const game::ZombieKind& k : table.kinds)
                if (k.spawned && wanted(k.type))
                    pm.zombiePools[size_t(k.type)] =
                        pool("Pool" + std::string(game::ToString(k.type)), so->zombies[size_t(k.type)]);
            pm.coinCoin = pool("PoolCoin", content::PickupPrefab(game::PickupKind::Coin));
            pm.coinGem = pool("PoolGem", content::PickupPrefab(game::PickupKind::Gem));
            pm.coinBlue = pool("PoolBlue", content::PickupPrefab(game::PickupKind::BlueCoin));
        });
    }

    // The fight controller, on an object of its own under `parent` (the scene's root when none).
    template <class Init>
    game::FightManager& AddFight(eng::Transform* parent, Init&& init) {
        eng::Object& o = scene.CreateObject("FightManager", parent);
        fight = &o.AddComponentWith<game::FightManager>(std::forward<Init>(init));
        return *fight;
    }

    // A zombie of the kind from its pool, still asleep where the pool keeps it.
    eng::Object& TakeZombie(game::ZombieType type) {
        eng::Scene::BuildScope asleep(scene);
        return *pools->GetZombie(type)->GetBullet(false, true);
    }
    // A zombie of the kind from its pool, let out at `at` as a door lets one out: placed, given its
    // kind, woken and counted in the fight.
    game::Zombie& LetOut(game::ZombieType type, eng::Vec3 at) {
        eng::Object& z = TakeZombie(type);
        z.transform().SetPosition(at);
        auto* zc = z.GetComponent<game::Zombie>();
        zc->type = type;
        z.SetActive(true);
        fight->AddEnemy(&z);
        return *zc;
    }
};

// Frames of 0.02 s, so each frame holds exactly one physics step.
inline constexpr double kFrame = 0.02;

class OneStepFrameTest : public GameSceneTest {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    void Seconds(double s) { Frames(int(s / kFrame + 0.5)); }
};

}  // namespace testing_support
