#pragma once
// Who fights beside the hero in the fight benchmarks: six guard posts round the hero and the AI
// partner, all firing their own guns, and the toughening that keeps every zombie of a fight alive
// however often it is hit.

#include <string>
#include <vector>

#include "GameBench.h"
#include "base/Guard.h"
#include "combat/HealthSys.h"
#include "content/HeroPrefab.h"
#include "content/WeaponPrefabs.h"
#include "player/GetNearEnemy.h"
#include "player/WeaponsAction.h"

namespace bench {

inline constexpr int kToughness = 1000000000;

// A guard post beside the hero: the guard, its finder and its gun, as a map's guard is made.
inline game::WeaponsAction* AddGuard(eng::Scene& scene, eng::Transform* parent, eng::Vec3 at, int index) {
    eng::Object* o;
    game::WeaponsAction* w;
    {
        eng::Scene::BuildScope build(scene);
        o = &scene.CreateObject("BenchGuard_" + std::to_string(index), parent);
        o->transform().SetPosition(at);
        content::GunSpec spec;
        spec.shooter = content::Shooter::Guard;
        spec.specId = "BenchGuard_" + std::to_string(index);
        w = content::BuildGun(*o, spec).weapons;
        auto& guard = o->AddComponentWith<game::Guard>([&](game::Guard& g) {
            g.weapons = w;
            g.spawnPoint = w->spawnPoint;
        });
        o->AddComponentWith<game::GetNearEnemy>([&](game::GetNearEnemy& f) {
            f.isGuard = true;
            f.guard = &guard;
        });
    }
    return w;
}

// Six guards round the hero and the AI partner beside it, none of whom can be hurt; the guns of the
// hero, the guards and the partner, in that order.
inline std::vector<game::WeaponsAction*> AddCrew(eng::Engine& engine, const FightScene& f) {
    eng::Scene& scene = engine.scene();
    std::vector<game::WeaponsAction*> guns;
    guns.push_back(f.hero->GetComponent<game::WeaponsAction>());
    eng::Transform* place = f.hero->transform().parent();
    const eng::Vec3 h = f.hero->transform().position();
    const eng::Vec3 posts[6] = {{-5, 0, -3}, {5, 0, -3}, {-6, 0, 2}, {6, 0, 2}, {-3, 0, 5}, {3, 0, 5}};
    for (int i = 0; i < 6; ++i) guns.push_back(AddGuard(scene, place, h + posts[i], i));
    eng::Object& ai = scene.Instantiate(content::AiPartnerPrefab(h + eng::Vec3{2, 0, -2}), place);
    ai.SetActive(true);
    f.so->aiPlayer = &ai;
    CannotBeHurt(ai);
    if (auto* w = ai.GetComponentInChildren<game::WeaponsAction>()) guns.push_back(w);
    engine.StepFrames(2);
    return guns;
}

// Keeps every zombie of the fight alive however often it is hit.
inline void Toughen(game::FightManager& fight) {
    for (auto& h : fight.currentEnemiesWave)
        if (h)
            if (auto* z = h->GetComponent<game::Zombie>())
                if (game::HealthSys* hs = z->Health(); hs && hs->maxHealth != kToughness) {
                    hs->maxHealth = kToughness;
                    hs->SetHealth(kToughness);
                }
}

}  // namespace bench
