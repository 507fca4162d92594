#pragma once
// A fresh engine per test: its own scene, time, routines, tweens and an in-memory store.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/log/Log.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    eng::Engine engine;
    eng::Scene& scene = engine.scene();
    // Objects go before the test's own members: their OnDisable/OnDestroy may still touch them.
    void TearDown() override { scene.Clear(); }
    // Steps headless frames of 1/60 s.
    void Frames(int n) { engine.StepFrames(n); }
    void Seconds(double s) { engine.StepSeconds(s); }
};

}  // namespace testing_support
