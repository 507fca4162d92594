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
#include "content/WeaponPrefabs.h"
#include "content/ZombiePrefabs.h"
#include "core/Layers.h"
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
#include "support/GameSceneFixture.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

namespace hero_test {

using testing_support::kFrame;

class HeroTest : public testing_support::OneStepFrameTest {
protected:
    game::UiManager* ui = nullptr;
    content::HeroParts hero;
    eng::InputSystem* input = nullptr;

    // Stored progress to start from, written before the scene wakes.
    virtual void BeforeBuild() {}
    // More of the map (a floor, a nav mesh), made with it.
    virtual void AddToMap(eng::Object&) {}

    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        game::layers::RegisterLayerNames();
        input = engine.Find<eng::InputSystem>();
        BeforeBuild();
        {
            eng::Scene::BuildScope build(scene);
            AddZombiePools({game::ZombieType::Normal});
            AddManagers<game::UiManager, game::SoundManager, game::BrioGameEvents, game::WeaponsManager,
                        game::UpgradeGun, game::EndlessLevel, game::StoreSkin, game::PacksManager, game::Tutorial>();
            ui = managers->GetComponent<game::UiManager>();
            content::InstallWeapons(scene, &managers->transform(), &managers->transform(), *pools, *so);
            gm = &managers->AddComponentWith<game::GameManager>([&](game::GameManager&) {});

            map = &scene.CreateObject("Map");
            AddToMap(*map);
            AddFight(&map->transform(), [](game::FightManager& f) {
                f.zombiesPerlevel = {{}};
                f.AiPlayer = content::AiPartnerPrefab({3, 0, -3});
            });
            hero = content::BuildHero(scene, &map->transform(), {0, 0, 0});
            gm->worldsLvl = {map};
        }
        Frames(1);
    }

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
        eng::Object& z = TakeZombie(game::ZombieType::Normal);
        z.transform().SetPosition(at);
        z.SetActive(true);
        auto* zc = z.GetComponent<game::Zombie>();
        zc->isMove = false;
        zc->isTargetDoor = toDoor;
        zc->isEndlessMode = endless;
        fight->AddEnemy(&z);
        return *zc;
    }
};

}  // namespace hero_test
