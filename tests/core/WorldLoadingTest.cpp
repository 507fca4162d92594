/*
 * Checks how a picture is clipped to a window and how one scene hands over to the next. The clip
 * rectangle is tested as a plain calculation and then through the component that applies it to an
 * image. The loading tests register scenes with the engine's SceneManager, let a SceneLoader run
 * while time moves on, and tell the current scene by the named object its builder creates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/ClipRectToTarget.h"
#include "core/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Controls.h"
#include "support/EngineFixture.h"

using namespace game;
using testing_support::EngineTest;

namespace {

TEST(ClipRect, LeftEdgeIsOffsetBy199) {
    // A window of x-min -100 and width 200 at the canvas origin clips from x = 99.
    eng::ui::Rect clip = ClipRectToTarget::ClipFor({-100, -50, 200, 100}, {0, 0});
    EXPECT_FLOAT_EQ(clip.x, 99);
    EXPECT_FLOAT_EQ(clip.y, -50);
    EXPECT_FLOAT_EQ(clip.width, 200);
    EXPECT_FLOAT_EQ(clip.height, 100);
    // The position is added on top: -100 + 199 + 30 gives 129 and -50 + 40 gives -10, while the
    // size stays as it is.
    eng::ui::Rect moved = ClipRectToTarget::ClipFor({-100, -50, 200, 100}, {30, 40});
    EXPECT_FLOAT_EQ(moved.x, 129);
    EXPECT_FLOAT_EQ(moved.y, -10);
}

class ClipComponent : public EngineTest {};

TEST_F(ClipComponent, AppliesOnInitializeAndStaysOffWithoutItsReferences) {
    eng::Object& canvasObj = eng::ui::CreateCanvas(scene, "Canvas");
    auto* canvas = canvasObj.GetComponent<eng::ui::Canvas>();
    // Centred and 200 by 100, the window has the x-min of -100 used above, which gives the 99
    // expected below.
    eng::Object& window = eng::ui::CreateWidget(scene, "Window", &canvasObj.transform(), {0.5f, 0.5f}, {200, 100});
    eng::Object& picture = eng::ui::CreateWidget(scene, "Picture", &window.transform(), {0.5f, 0.5f}, {50, 50});
    auto& image = picture.AddComponent<eng::ui::Image>();
    auto& clip = picture.AddComponent<ClipRectToTarget>();

    clip.Initialize(canvas, window.GetComponent<eng::ui::RectTransform>(), &image);
    EXPECT_TRUE(clip.initialized);
    ASSERT_TRUE(image.clipping());
    EXPECT_FLOAT_EQ(image.clipRect().x, 99);
    EXPECT_FLOAT_EQ(image.clipRect().width, 200);

    auto& loose = picture.AddComponent<ClipRectToTarget>();
    loose.Initialize(nullptr, nullptr, nullptr);
    EXPECT_FALSE(loose.initialized);
}

class StartupScene : public EngineTest {
protected:
    eng::SceneManager& sm = eng::SceneManager::Of(engine);
    void SetUp() override {
        sm.Register(kStartupSceneIndex, "Startup", [](eng::Scene& s) { s.CreateObject("Loader").AddComponent<SceneLoader>(); });
        sm.Register(kGameSceneIndex, "Game", [](eng::Scene& s) { s.CreateObject("GameRoot"); });
    }
};

TEST_F(StartupScene, ShowsForAThirdOfASecondThenTheGameSceneReplacesIt) {
    sm.LoadSceneNow(kStartupSceneIndex);
    // 0.28 s and 0.38 s lie on either side of the switch after a third of a second.
    Seconds(0.28);
    EXPECT_NE(scene.Find("Loader"), nullptr);
    EXPECT_EQ(scene.Find("GameRoot"), nullptr);
    Seconds(0.1);
    EXPECT_EQ(scene.Find("Loader"), nullptr);
    EXPECT_NE(scene.Find("GameRoot"), nullptr);
}

class LoadingScreen : public EngineTest {
protected:
    eng::SceneManager& sm = eng::SceneManager::Of(engine);
};

TEST_F(LoadingScreen, ClimbsToNinetyPercentThenActivates) {
    // No game scene is registered here, so the loader's own timed load only logs.
    sm.Register(5, "Other", [](eng::Scene& s) { s.CreateObject("OtherRoot"); });
    eng::Object& canvasObj = eng::ui::CreateCanvas(scene, "Canvas");
    eng::Object& panel = eng::ui::CreateWidget(scene, "LoadingPanel", &canvasObj.transform());
    panel.SetActive(false);
    auto& bar = eng::ui::CreateWidget(scene, "Bar", &canvasObj.transform()).AddComponent<eng::ui::Slider>();
    auto& text = eng::ui::CreateWidget(scene, "Pct", &canvasObj.transform()).AddComponent<eng::ui::Text>();
    eng::Object& holder = scene.CreateObject("Holder");
    // The holder stays inactive until the panel, bar and text are set, so the loader does not wake
    // without them.
    holder.SetActive(false);
    auto& loader = holder.AddComponent<SceneLoader>();
    loader.loadingPanel = &panel;
    loader.loadingBar = &bar;
    loader.loadingText = &text;
    eng::LogCapture cap;
    holder.SetActive(true);
    // At 0.02 s each, 1.8 s are 90 steps. A step is 1.2 frames long and so takes two, about 3 s in
    // total: the checks at 1.0 and 1.7 s come before the switch, the one at 4.7 s after it.
    loader.LoadLevel(5);
    EXPECT_TRUE(panel.activeSelf());
    // Each 0.02 s step waits whole frames, so at 60 frames a second the bar needs well over 1.8 s.
    Seconds(1.0);
    EXPECT_GT(bar.value(), 0.1f);
    EXPECT_LT(bar.value(), 0.9f);
    EXPECT_EQ(text.text(), std::to_string(int(std::nearbyint(bar.value() * 100))) + "%");
    Seconds(0.7);
    EXPECT_EQ(scene.Find("OtherRoot"), nullptr) << "not before about 1.8 s";
    Seconds(3.0);
    EXPECT_NE(scene.Find("OtherRoot"), nullptr);
    EXPECT_EQ(scene.Find("Pct"), nullptr) << "the loading scene is replaced";
}

}  // namespace
