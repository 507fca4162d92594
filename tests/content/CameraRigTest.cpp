// The game's camera rig: the follow camera shows the hero and the overview camera the whole base,
// one at a time, and the main camera is always the one shown.

#include <gtest/gtest.h>

#include "content/CameraRig.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "support/EngineFixture.h"

namespace {

TEST(CameraRig, ShowsOneCameraAtATimeAndThatOneIsMain) {
    eng::Engine engine;
    eng::RenderWorld& world = eng::RenderWorld::Of(engine);
    eng::Object& root = content::BuildCameraRig(engine.scene());
    auto* rig = root.GetComponent<content::CameraRig>();
    ASSERT_NE(rig, nullptr);
    eng::Object* follow = rig->followCamera.get();
    eng::Object* overview = rig->overviewCamera.get();
    ASSERT_TRUE(follow && overview);

    EXPECT_FALSE(rig->IsOverview()) << "the game starts on the hero";
    EXPECT_EQ(world.MainCamera(), follow->GetComponent<eng::Camera>());
    rig->ShowOverview();
    EXPECT_TRUE(rig->IsOverview());
    EXPECT_FALSE(follow->activeSelf());
    EXPECT_EQ(world.MainCamera(), overview->GetComponent<eng::Camera>());
    rig->ShowFollow();
    EXPECT_FALSE(overview->activeSelf());
    EXPECT_EQ(world.MainCamera(), follow->GetComponent<eng::Camera>());
    engine.scene().Clear();
}

}  // namespace
