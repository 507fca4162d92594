#pragma once
// Builds the game scene from the loaded data: the managers, the pools and templates, the five
// world maps, the bonus arena and the endless arena, side by side under one root. Only map 1 is
// active as built; GameManager shows the stored map when it starts.

#include <array>

#include "content/GameData.h"
#include "platform/scene/Scene.h"

namespace eng {
class Engine;
}

namespace game {
class GameManager;
class FightManager;
}  // namespace game

namespace content {

struct GameSceneOptions {
    bool isDebug = false;
};

struct GameScene {
    eng::Object* root = nullptr;
    game::GameManager* gameManager = nullptr;
    std::array<eng::Object*, 5> maps{};
    eng::Object* bonus = nullptr;
    eng::Object* endless = nullptr;
};

// Each subsystem installs its own part (managers, bound operations, state sections) into `engine`
// as the scene is built.
GameScene BuildGameScene(eng::Engine& engine, const GameData& data, const GameSceneOptions& options);

// One map or arena under `parent`: floor, walls, doors with their spawn points, the stand-in hero
// and the fight controller with the place's level table.
eng::Object& BuildPlace(eng::Scene& scene, eng::Transform* parent, const PlaceData& place,
                        eng::Object* baseCanvas = nullptr);

// The rotation (yaw, degrees) that turns a door's +Z into the base from its wall.
float DoorYaw(WallSide side);
// Where a door stands: the middle of its gap in the wall.
eng::Vec3 DoorPosition(const PlaceData& place, const DoorData& door);

}  // namespace content
