/*
 * Checks that a scene loaded in the background waits for permission before it replaces the current
 * one, and that an unregistered index is refused. SetUp registers two scenes as builder functions,
 * each adding one Marker, whose static counter shows how many have woken.
 */
#include <gtest/gtest.h>

#include "platform/scene/SceneManager.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineTest;

namespace {

struct Marker : Component {
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

class Scenes : public EngineTest {
protected:
    SceneManager& sm = SceneManager::Of(engine);
    void SetUp() override {
        // The counter is static and outlives each fixture, so it must be reset before a test.
        Marker::awakes = 0;
        sm.Register(0, "Start", [](Scene& s) { s.CreateObject("Splash").AddComponent<Marker>(); });
        sm.Register(1, "Game", [](Scene& s) {
            Object& root = s.CreateObject("Game");
            s.CreateObject("Map1", &root.transform()).AddComponent<Marker>();
        });
    }
};

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    sm.LoadSceneNow(0);
    Object& services = scene.CreateObject("Services");
    sm.DontDestroyOnLoad(services);
    Handle<Object> splash(scene.Find("Splash"));
    ASSERT_TRUE(splash);

    auto op = sm.LoadSceneAsync(1);
    ASSERT_TRUE(op);
    // Has to be cleared before a frame is stepped, or the load could run to its end.
    op->allowSceneActivation = false;
    Frames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(splash) << "the old scene stays until activation";
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_FALSE(splash);
    EXPECT_NE(scene.Find("Map1"), nullptr);
    EXPECT_NE(scene.Find("Services"), nullptr) << "kept across loads";
    EXPECT_EQ(sm.ActiveSceneIndex(), 1);
    EXPECT_EQ(sm.ActiveSceneName(), "Game");
    // One from Splash and one from Map1: holding the load did not build anything twice.
    EXPECT_EQ(Marker::awakes, 2);
}

TEST_F(Scenes, UnknownSceneIsReportedNotLoaded) {
    LogCapture cap;
    EXPECT_EQ(sm.LoadSceneAsync(7), nullptr);
    EXPECT_TRUE(cap.Contains("Scene 7 couldn't be loaded"));
}

}  // namespace
