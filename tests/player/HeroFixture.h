#pragma once
// The hero in a small scene: the managers, the weapons' pools and shared objects, one map with its
// fight controller, and the hero built by its real template at the origin facing +Z. No floor and
// no nav mesh unless a test adds them: the hero does not fall (no gravity) and zombies stand where
// they are put. The stick is driven through the input service, as a player drives it.
//
// Frames last 0.02 s, so each frame holds exactly one physics step.

#include <gtest/gtest.h>

#include <string>

#include "base/UpgradeGun.h"
#include "combat/EndlessLevel.h"
#include "combat/FightManager.h"
#include "combat/HealthSys.h"
#include "combat/Zombie.h"
#include "content/HeroPrefab.h"
#include "content/Layers.h"
#include "content/WeaponPrefabs.h"
#include "content/ZombiePrefabs.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Services.h"
#include "player/PlayerCollision.h"
#include "player/PlayerMovements.h"
#include "player/WeaponsManager.h"
#include "store/PacksManager.h"
#include "store/StoreSkin.h"
#include "support/EngineFixture.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

namespace hero_test {

inline constexpr double kFrame = 0.02;

class HeroTest : public testing_support::EngineTest {
protected:
    game::StaticObjs* so = nullptr;
    game::PoolManager* pools = nullptr;
    game::GameManager* gm = nullptr;
    game::UiManager* ui = nullptr;
    game::FightManager* fight = nullptr;
    eng::Object* map = nullptr;
    content::HeroParts hero;
    eng::InputSystem* input = nullptr;

    // Stored progress to start from, written before the scene wakes.
    virtual void BeforeBuild() {}
    // More of the map (a floor, a nav mesh), made with it.
    virtual void AddToMap(eng::Object&) {}

    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        content::layers::RegisterLayerNames();
        input = engine.Find<eng::InputSystem>();
        BeforeBuild();
        {
            eng::Scene::BuildScope build(scene);
            eng::Object& managers = scene.CreateObject("Managers");
            so = &managers.AddComponentWith<game::StaticObjs>([](game::StaticObjs& s) {
                s.zombie_1 = content::ZombiePrefab(content::DefaultZombieSpec(game::ZombieType::Normal));
            });
            auto pool = [&](const std::string& name, eng::Prefab p) {
                eng::Object& holder = scene.CreateObject(name, &managers.transform());
                return &holder.AddComponentWith<game::BulletsPool>(
                    [&](game::BulletsPool& b) { b.rifleBullet = std::move(p); });
            };
            pools = &managers.AddComponentWith<game::PoolManager>([&](game::PoolManager& pm) {
                pm.zombieNormal = pool("PoolNormal", so->zombie_1);
                pm.coinCoin = pool("PoolCoin", content::PickupPrefab(game::PickupKind::Coin));
                pm.coinGem = pool("PoolGem", content::PickupPrefab(game::PickupKind::Gem));
                pm.coinBlue = pool("PoolBlue", content::PickupPrefab(game::PickupKind::BlueCoin));
            });
            ui = &managers.AddComponent<game::UiManager>();
            managers.AddComponent<game::SoundManager>();
            managers.AddComponent<game::BrioGameEvents>();
            managers.AddComponent<game::WeaponsManager>();
            managers.AddComponent<game::UpgradeGun>();
            managers.AddComponent<game::EndlessLevel>();
            managers.AddComponent<game::StoreSkin>();
            managers.AddComponent<game::PacksManager>();
            managers.AddComponent<game::Tutorial>();
            content::InstallWeapons(scene, &managers.transform(), &managers.transform(), *pools, *so);
            gm = &managers.AddComponentWith<game::GameManager>([&](game::GameManager&) {});

            map = &scene.CreateObject("Map");
            AddToMap(*map);
            eng::Object& fo = scene.CreateObject("FightManager", &map->transform());
            fight = &fo.AddComponentWith<game::FightManager>([](game::FightManager& f) {
                f.zombiesPerlevel = {{}};
                f.AiPlayer = content::AiPartnerPrefab({3, 0, -3});
            });
            hero = content::BuildHero(scene, &map->transform(), {0, 0, 0});
            gm->worldsLvl = {map};
        }
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    void Seconds(double s) { Frames(int(s / kFrame + 0.5)); }

    // The stick, as a gamepad gives it; (0, 0) lets go.
    void Stick(float x, float y) { input->Push(eng::InputEvent::Stick({x, y})); }

    game::PlayerMovements& Movement() { return *hero.movement; }
    game::PlayerCollision& Contacts() { return *hero.collision; }
    eng::Rigidbody& Body() { return *hero.root->GetComponent<eng::Rigidbody>(); }
    eng::Vec3 Position() const { return hero.root->transform().position(); }
    int Health() const { return hero.health->GetCurrentHealth(); }
    // Degrees between the hero's forward and the flat direction to a point.
    float AngleTo(eng::Vec3 point) const {
        eng::Vec3 d = point - Position();
        d.y = 0;
        return eng::Quat::Angle(hero.root->transform().rotation(), eng::Quat::LookRotation(d));
    }

    // A zombie of the pool at `at`, standing still: not heading for a door unless asked.
    game::Zombie& Zombie(eng::Vec3 at, bool toDoor = false, bool endless = false) {
        eng::Object* z;
        {
            eng::Scene::BuildScope asleep(scene);
            z = pools->GetZombie(game::ZombieType::Normal)->GetBullet(false, true);
        }
        z->transform().SetPosition(at);
        z->SetActive(true);
        auto* zc = z->GetComponent<game::Zombie>();
        zc->isMove = false;
        zc->isTargetDoor = toDoor;
        zc->isEndlessMode = endless;
        fight->AddEnemy(z);
        return *zc;
    }
};

}  // namespace hero_test
