#pragma once
// The hero's tank: a hull with two tracks and a turret whose barrel carries the point the tank's
// shells start from. It is the hero's first child, laid out so the turret is the fourth child of the
// first child of the first child of it (hero movement turns the turret to the target by that path).
// The tank registers itself with the scene registry when the hero's place is shown; its body shows
// only while the game is in tank mode. Programmer art: an olive box hull on dark tracks, a turret
// box with a long barrel.

#include "platform/scene/Object.h"

namespace content {

struct TankParts {
    eng::Object* root = nullptr;        // carries the Tank
    eng::Object* body = nullptr;        // shown in tank mode
    eng::Object* turret = nullptr;      // turned to the target
    eng::Object* spawnPoint = nullptr;  // at the barrel's mouth, facing along it
};

// Builds the tank under `hero`; call it before anything else is added under the hero.
TankParts BuildTank(eng::Object& hero);

}  // namespace content
