#pragma once
// A small firing range in memory: the managers, the zombie and pickup pools, the weapons' pools and
// shared objects, one map with its fight controller, and a hero object with a gun at the origin
// facing +Z. No nav mesh: zombies stand where they are put. The hero is a plain object registered
// as the hero; firing is started by the tests, as the nearest-enemy finder would.
//
// Frames last 0.02 s by default, so each frame holds exactly one physics step.

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/UpgradeGun.h"
#include "combat/EndlessLevel.h"
#include "combat/FightManager.h"
#include "combat/HealthSys.h"
#include "combat/Zombie.h"
#include "content/WeaponPrefabs.h"
#include "content/ZombiePrefabs.h"
#include "core/Layers.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/ui/Services.h"
#include "player/Bullet.h"
#include "player/WeaponSpec.h"
#include "player/WeaponsAction.h"
#include "player/WeaponsManager.h"
#include "store/StoreDrone.h"
#include "store/StoreSkin.h"
#include "store/StoreWeapons.h"
#include "support/GameSceneFixture.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

namespace weapon_test {

using testing_support::kFrame;

class WeaponTest : public testing_support::OneStepFrameTest {
protected:
    eng::Object* hero = nullptr;
    game::WeaponsManager* weapons = nullptr;
    content::Gun heroGun;

    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        game::layers::RegisterLayerNames();
        {
            eng::Scene::BuildScope build(scene);
            AddZombiePools({game::ZombieType::Normal, game::ZombieType::Big});
            AddManagers<game::UiManager, game::SoundManager, game::BrioGameEvents, game::UpgradeGun, game::EndlessLevel,
                        game::StoreSkin, game::StoreWeapons, game::StoreDrone, game::WeaponsManager>();
            weapons = managers->GetComponent<game::WeaponsManager>();
            content::InstallWeapons(scene, &managers->transform(), &managers->transform(), *pools, *so);

            map = &scene.CreateObject("Map");
            hero = &scene.CreateObject("Player", &map->transform());
            heroGun = content::BuildGun(*hero, {});
            AddFight(&map->transform(), [](game::FightManager& f) { f.zombiesPerlevel = {{}}; });
            gm = &managers->AddComponentWith<game::GameManager>([&](game::GameManager& g) { g.worldsLvl = {map}; });
        }
        so->player = hero;
        Frames(1);
    }

    game::WeaponsAction& Hero() { return *heroGun.weapons; }

    // A zombie from its pool, let out at `at`, with `health` so a test can count what hit it.
    game::Zombie& Spawn(eng::Vec3 at, int health = 100000, game::ZombieType type = game::ZombieType::Normal) {
        game::Zombie& zc = LetOut(type, at);
        if (game::HealthSys* h = zc.Health()) {
            h->maxHealth = health;
            h->SetHealth(health);
        }
        return zc;
    }
    static int HealthOf(const game::Zombie& z) { return z.Health() ? z.Health()->GetCurrentHealth() : -1; }

    // Bullets (not shells) in flight now.
    std::vector<game::Bullet*> Flying() const {
        std::vector<game::Bullet*> out;
        for (auto* b : scene.FindObjectsOfType<game::Bullet>())
            if (!b->isFxShell) out.push_back(b);
        return out;
    }
    int Shells() const {
        int n = 0;
        for (auto* b : scene.FindObjectsOfType<game::Bullet>()) n += b->isFxShell;
        return n;
    }

    // Every bullet taken from the pool while the recorder runs: when it appeared, its kind and its
    // shooter. A bullet's return time changes with each use, so a reuse counts as a new shot.
    struct Shot {
        double time;
        game::WeaponType type;
        game::BulletProvider provider;
        game::Bullet* bullet;
    };
    std::vector<Shot> shots;
    std::set<std::pair<const game::Bullet*, double>> seen_;
    void Record(int frames) {
        auto scan = [&] {
            for (auto* b : Flying())
                if (seen_.insert({b, b->ReturnAt()}).second)
                    shots.push_back({engine.time().time, b->bulletType, b->bulletProvider, b});
        };
        scan();  // what was fired between frames (StartShoot fires its first round at once)
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            scan();
        }
    }
    // The times at which rounds began: shots less than 0.1 s apart are one round.
    std::vector<double> RoundTimes(double gap = 0.1) const {
        std::vector<double> out;
        for (size_t i = 0; i < shots.size(); ++i)
            if (i == 0 || shots[i].time - shots[i - 1].time > gap) out.push_back(shots[i].time);
        return out;
    }

    // How long each of the bullets stays out from now (to the frame), stepping up to `upTo` s.
    std::map<game::Bullet*, double> Lifetimes(const std::vector<game::Bullet*>& bullets, double upTo) {
        std::map<game::Bullet*, double> out;
        const double start = engine.time().time;
        for (double passed = 0; passed < upTo; passed += kFrame) {
            Frames(1);
            for (auto* b : bullets)
                if (!out.count(b) && !b->gameObject().activeSelf()) out[b] = engine.time().time - start;
        }
        return out;
    }

    // A gun for another shooter, standing at `at` facing +Z.
    content::Gun AddShooter(content::Shooter kind, eng::Vec3 at, const std::string& specId = "") {
        eng::Object* o;
        content::Gun g;
        {
            eng::Scene::BuildScope build(scene);
            o = &scene.CreateObject(kind == content::Shooter::Guard ? "Guard" : "Shooter", &map->transform());
            o->transform().SetPosition(at);
            g = content::BuildGun(*o, {kind, {0, 1.3f, 0.5f}, specId});
        }
        Frames(1);
        return g;
    }
};

}  // namespace weapon_test
