#pragma once
// The zombie kinds: one table indexed by ZombieType, loaded from data/zombies.json when the game (or
// a test) builds its scene. Every place that differs by kind (templates, pools, speed, health,
// size, look, drops) reads it from here.

#include <array>
#include <cstddef>

#include "core/PickupKind.h"
#include "core/ZombieType.h"
#include "platform/math/Math.h"

namespace game {

inline constexpr size_t kZombieTypeCount = std::size(kAllZombieTypes);

// What a dying zombie leaves.
struct ZombieDrop {
    PickupKind kind = PickupKind::Coin;
    int min = 0, max = 0;     // pickups, both included; 0..0 drops nothing
    bool singleCopy = false;  // one copy of the coinBonus object instead of pooled pickups
};

// One kind as the data sets it.
struct ZombieKind {
    ZombieType type = ZombieType::Normal;
    bool spawned = true;  // dealt by fights, with a template and a pool (not Gem)
    float speed = 0;      // the nav agent's base speed
    int health = 0;       // ignored for the boss, whose health follows the world
    // The boss only: its health is healthPerWorld × the world in play, clamped to 1..healthWorlds.
    int healthPerWorld = 0, healthWorlds = 0;
    float animSpeed = 1;  // the baked animation's speed
    float scaleMin = 1, scaleMax = 1;
    eng::Color color = eng::Color::White();
    ZombieDrop onKill;
    ZombieDrop onLast;  // when it is the wave's last zombie
};

class ZombieKinds {
public:
    std::array<ZombieKind, kZombieTypeCount> kinds{};

    // A type outside the table is a broken invariant, answered with the first kind.
    const ZombieKind& operator[](ZombieType t) const;

    // The table in use. Reading it before one is installed is a fault of the caller: reported as a
    // broken invariant (a debug build stops) and answered with an empty table.
    static const ZombieKinds& Get();
    static void Install(const ZombieKinds& table);
    static bool Installed();
};

}  // namespace game
