// A room that pops in with its blocks, on the game as built from data/: the navigation learns the
// blocks, so the hero and the zombies walk round them.

#include <gtest/gtest.h>

#include "base/UnlockArea.h"
#include "content/Game.h"
#include "core/SavedKeys.h"
#include "flow/GameManager.h"
#include "platform/nav/NavWorld.h"
#include "platform/nav/Navigation.h"

using namespace game;

namespace {

// A room that pops in carves its blocks out of the navigation: the floor under a block is no longer
// walkable, so no path ends there.
TEST(AreaNavigation, ABuiltRoomsBlocksLeaveTheWalkableFloor) {
    eng::Engine engine;
    game::keys::CurrentLevelTotal.Set(4);
    ASSERT_TRUE(content::InstallGame(engine, {}));
    engine.StepFrames(5);
    eng::Object* map = GameManager::instance()->worldsLvl[0].get();
    game::UnlockArea* area = nullptr;
    for (auto* a : map->GetComponentsInChildren<game::UnlockArea>(true))
        if (a->gameObject().name() == "Room_1") area = a;
    ASSERT_TRUE(area);
    eng::Transform* room = &area->transform();
    // The room's first block stands 1 west and 1 south of its centre.
    const eng::Vec3 under = room->position() + eng::Vec3{-1, 0, -1};
    eng::Vec3 hit;
    ASSERT_TRUE(eng::NavMesh::SamplePosition(under, hit, 0.3f)) << "walkable before the room is built";
    const int before = eng::NavWorld::Of(engine).stats().obstacles;
    area->Build();
    engine.StepFrames(40);  // the pop-in's 0.31 s, then the navigation's update
    EXPECT_FALSE(eng::NavMesh::SamplePosition(under, hit, 0.3f)) << "carved once built";
    EXPECT_EQ(eng::NavWorld::Of(engine).stats().obstacles, before + 3) << "its two blocks and its fence";
}

}  // namespace
