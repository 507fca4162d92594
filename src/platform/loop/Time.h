#pragma once
// Game time. Scaled time (deltaTime, time) follows the time scale and stops at 0; unscaled time
// (unscaledDeltaTime, unscaledTime) does not. The physics step is 0.02 s of real time, so in scaled
// time it lasts 0.02 × time scale (no steps run while the scale is 0).

#include <cstdint>

namespace eng {

class TimeState {
public:
    static constexpr double kFixedStepReal = 0.02;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;

    float fixedDeltaTime() const { return float(kFixedStepReal) * timeScale; }
    // Deltatime as seen by the current callback: the fixed step inside a physics step.
    float CurrentDelta() const { return inFixedStep ? fixedDeltaTime() : deltaTime; }

    void BeginFrame(double unscaledDt) {
        unscaledDeltaTime = float(unscaledDt);
        // Summed in double from the exact frame length, so a headless run's clock does not drift.
        double capped = unscaledDt > kMaximumDeltaTime ? double(kMaximumDeltaTime) : unscaledDt;
        double scaled = capped * double(timeScale);
        deltaTime = float(scaled);
        time += scaled;
        unscaledTime += unscaledDt;
        ++frameCount;
    }
};

// Static access to the current engine's time, as game code reads it.
struct Time {
    static float deltaTime();  // the fixed step while inside FixedUpdate
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static uint64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static float realtimeSinceStartup() { return unscaledTime(); }
};

}  // namespace eng
