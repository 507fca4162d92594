#pragma once
// The real game scene for the fight benchmarks: a fresh, seeded game at a stored level, the fight
// controller and hero of the map it is on, and the wait until every zombie of a fight is out.

#include <cstdint>
#include <memory>

#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "content/Game.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "platform/Engine.h"
#include "platform/random/Random.h"
#include "player/PlayerCollision.h"

namespace bench {

// The game's own frame time, which the headless runs step.
inline constexpr double kFrame = 1.0 / 60.0;

// Where a fresh game starts: the stored level and, when given, the world, its map and the hero's weapon.
struct GameStart {
    int seed = 0;
    int level = 1;
    int world = 0;       // 0: as stored
    int worldIndex = 0;  // 0: as stored
    int weapon = -1;     // -1: as stored
};

// A fresh game on the real scene, seeded and ten frames in; none when the game data did not load.
inline std::unique_ptr<eng::Engine> NewGame(const GameStart& s) {
    auto engine = std::make_unique<eng::Engine>();
    eng::Random::InitState(uint64_t(s.seed));
    if (s.world > 0) game::keys::CurrentWorld.Set(s.world);
    if (s.worldIndex > 0) game::keys::CurrentWorldIndex.Set(s.worldIndex);
    game::keys::CurrentLevel.Set(s.level);
    if (s.weapon >= 0) game::keys::CurrentWeapon.Set(s.weapon);
    if (!content::InstallGame(*engine, {})) return nullptr;
    engine->StepFrames(10);
    return engine;
}

// The registry, and the fight controller and hero of the map the game is on (either may be none).
struct FightScene {
    game::StaticObjs* so = nullptr;
    game::FightManager* fight = nullptr;
    eng::Object* hero = nullptr;
};
inline FightScene CurrentFight() {
    FightScene f;
    f.so = game::StaticObjs::instance();
    f.fight = game::FightManager::Current();
    f.hero = f.so->player.get();
    return f;
}

// The hero (or partner) cannot be hurt: its contacts with zombies go unheard.
inline void CannotBeHurt(eng::Object& who) {
    for (auto* c : who.GetComponentsInChildren<game::PlayerCollision>(true)) c->SetEnabled(false);
}

// True once the fight has dealt its zombies and every one of them is out of its door and alive.
inline bool EveryZombieOut(const game::FightManager& fight) {
    if (fight.currentEnemies <= 0 || int(fight.currentEnemiesWave.size()) != fight.currentEnemies ||
        fight.LiveEnemies() != fight.currentEnemies)
        return false;
    for (auto& h : fight.currentEnemiesWave)
        if (!h || !h->activeInHierarchy()) return false;
    return true;
}

// Starts the fight and steps frames, calling `beforeFrame` before each, until every zombie is out
// or two minutes of game time have passed. The frames stepped.
template <class F>
int StartAndLetOut(eng::Engine& engine, game::FightManager& fight, F&& beforeFrame) {
    fight.StartFight();
    int waited = 0;
    while (waited < 60 * 120) {
        beforeFrame();
        engine.Step(kFrame);
        ++waited;
        if (EveryZombieOut(fight)) break;
    }
    return waited;
}

}  // namespace bench
