#pragma once
// A zombie door: the gate of three planks in a gap of the base's wall, with its trigger volume on
// the approach, its nav obstacle in the gap, spawn points behind it, debris per plank, the repair
// icon, the block and the six door looks.
//
// Local axes of the door object: +Z points into the base; zombies appear behind it (at -Z) and walk
// to the gate point at the origin.

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

namespace game {
class ZombieDoor;
}

namespace content {

struct DoorSpec {
    std::string name = "ZombieDoor";
    eng::Vec3 position{};
    float yaw = 0;         // degrees; 0 faces +Z (into the base)
    float gateWidth = 3;   // width of the gap the planks close
    float spawnDepth = 7;  // how far behind the gate zombies appear
    int spawnPoints = 3;   // spread across the width
    int bonusLvlDoorIndex = 0;
    bool isDoorInverse = false;
};

// Builds the door under `parent` (inactive parents keep it asleep until they are shown).
game::ZombieDoor& BuildZombieDoor(eng::Scene& scene, eng::Transform* parent, const DoorSpec& spec);

}  // namespace content
