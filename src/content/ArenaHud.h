#pragma once
// The bonus and endless arenas' own interface: the run's wave, kills, coins and gems during play,
// the result card with its continue button, and (endless) the game-over card with its revive offer.
// Built under the arena's fight controller so it shows only while the arena does.

#include "platform/scene/Scene.h"

namespace game {
class FightManager;
}

namespace content {

void BuildArenaHud(eng::Scene& scene, game::FightManager& fight);

}  // namespace content
