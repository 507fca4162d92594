#pragma once
// A spike trap: a dark plate on the floor with a trigger volume over it (on the bullets' layer,
// which touches only zombies), nine spikes hidden under the floor until the trap strikes, the
// strike's flash and a recharge bar above it. Programmer art: steel spikes, an orange flash, a
// green bar filling.

#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

namespace game {
class Trap;
}

namespace content {

game::Trap& BuildTrap(eng::Scene& scene, eng::Transform* parent, const std::string& name, eng::Vec2 position);

}  // namespace content
