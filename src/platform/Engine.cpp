/*
 * Drives the game one frame at a time: Step advances the clock, spends real time in fixed physics
 * steps, then calls the scene, routines, tweens, systems and store in a set order. The constructor
 * makes its engine current through g_current, and the free functions and the Time and Prefs calls
 * act on that engine, so one must be alive before they are used. Systems are held as plain
 * pointers in a sorted list, so each must stay alive until RemoveSystem or the engine's end.
 * Teardown takes objects first, while tweens, systems and services still work.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/bindings/StateReport.h"
#include "platform/log/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/Tween.h"

namespace eng {
namespace {
Engine* g_current = nullptr;
// With steps of 0.02 s at most 12 run in one frame, so after a long stall the physics falls behind
// instead of making the next frame longer still.
constexpr double kMaxFixedCatchUp = 0.25;  // real seconds of physics a single frame may run
}  // namespace

Engine::Engine()
    : scheduler_(std::make_unique<Scheduler>(time_)),
      tweens_(std::make_unique<TweenManager>()),
      store_(std::make_unique<MemoryStore>()),
      stateReport_(std::make_unique<StateReport>()),
      scene_(std::make_unique<Scene>(this)) {
    // Counting starts at 1, which leaves 0 free to mean "no engine" in CurrentRunId and "nothing
    // remembered yet" in Find.
    static uint64_t runs = 0;
    runId_ = ++runs;
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Objects go first (their OnDisable/OnDestroy may still use services), then services.
    scene_->Clear();
    tweens_->KillAll();
    // Last in the order shuts down first, while the services it may look up still exist.
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->system->Shutdown();
    systems_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    services_.clear();
    // Find compares this count with its remembered one, so a later lookup searches the emptied map
    // instead of returning a dead pointer.
    ++servicesAdded_;
    scene_.reset();
    scheduler_.reset();
    if (store_) store_->Close();
    // If another engine is current by now, it stays current.
    if (g_current == this) g_current = previous_;
}

// Needs a living engine, as the pointer is not checked; code that may run without one uses
// CurrentOrNull.
Engine& Engine::Current() { return *g_current; }
Engine* Engine::CurrentOrNull() { return g_current; }
void Engine::MakeCurrent() { g_current = this; }

// The old store is closed before it is dropped. The new one must not be null: Step and Quit use it
// unchecked.
void Engine::SetStore(std::unique_ptr<KeyValueStore> store) {
    if (store_) store_->Close();
    store_ = std::move(store);
}

void Engine::AddSystem(System& system, int order) {
    // upper_bound lands after equal orders, which keeps the order of adding: with 0 and 10
    // present, another 0 goes between them.
    auto pos = std::upper_bound(systems_.begin(), systems_.end(), order,
                                [](int o, const SystemSlot& s) { return o < s.order; });
    systems_.insert(pos, SystemSlot{&system, order});
}

// Only takes the system out of the frame: Shutdown is not called, and a service stays registered.
// An unknown system changes nothing.
void Engine::RemoveSystem(System& system) {
    std::erase_if(systems_, [&](const SystemSlot& s) { return s.system == &system; });
}

void Engine::Step(double unscaledDt) {
    time_.BeginFrame(unscaledDt);
    Scene& s = *scene_;
    s.RunStarts();

    // Physics steps: 0.02 s of real time each, scaled by the time scale; none while paused.
    fixedAccumulator_ = std::min(fixedAccumulator_ + unscaledDt, kMaxFixedCatchUp);
    // The small tolerance counts a sum that rounding left just short of a step. At 60 frames a
    // second, six frames hold exactly five steps: the first runs none, the next five one each.
    while (fixedAccumulator_ + 1e-9 >= TimeState::kFixedStepReal) {
        fixedAccumulator_ -= TimeState::kFixedStepReal;
        // Paused time is still used up, so resuming does not release a burst of steps. The scale
        // is read again for each step, so a pause set in FixedUpdate stops the rest.
        if (time_.timeScale <= 0) continue;
        float fdt = time_.fixedDeltaTime();
        // While this is set, Time::unscaledDeltaTime answers with the fixed step instead of the
        // frame's length.
        time_.inFixedStep = true;
        s.RunFixedUpdate();
        tweens_->Update(TweenUpdate::Fixed, fdt, float(TimeState::kFixedStepReal));
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FixedStep(fdt);
        time_.inFixedStep = false;
        scheduler_->RunFixedStep();
    }

    float dt = time_.deltaTime;
    // Systems are walked by index, here and below, because a call may add a system and make the
    // vector move its storage.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->PreUpdate(dt);
    s.RunUpdate();
    scheduler_->RunFrame();
    tweens_->Update(TweenUpdate::Normal, dt, time_.unscaledDeltaTime);
    s.RunLateUpdate();
    tweens_->Update(TweenUpdate::Late, dt, time_.unscaledDeltaTime);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->PostUpdate(dt);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Render();
    scheduler_->RunEndOfFrame();
    s.RunEndOfFrame(float(time_.time));
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->EndFrame();
    store_->EndFrame();
}

void Engine::StepSeconds(double seconds, double dt) {
    if (seconds <= 0) return;
    double scale = time_.timeScale;
    if (scale <= 0) return;
    // One second at scale 0.5 and 1/60 s frames gives 120 frames. Taking off 1e-9 keeps a rounding
    // error from adding one more. The scale is read once, so a change during the frames does not
    // alter their number.
    auto frames = int(std::ceil(seconds / (dt * scale) - 1e-9));
    StepFrames(frames, dt);
}

void Engine::Quit() {
    if (quitDone_) return;
    // Set before the handlers run, so a handler that calls Quit returns at once. The store closes
    // after them and can still take their last writes.
    quitDone_ = true;
    quitRequested_ = true;
    scene_->RunApplicationQuit();
    store_->Close();
}

Object& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    return Engine::Current().scene().Instantiate(prefab, position, rotation, parent);
}
Object& Instantiate(const Prefab& prefab, Transform* parent) { return Engine::Current().scene().Instantiate(prefab, parent); }
void Destroy(Object* obj, float delay) { Engine::Current().scene().Destroy(obj, delay); }
void Destroy(Component* c) { Engine::Current().scene().Destroy(c); }

// ---- static facades ----

float Time::deltaTime() { return Engine::Current().time().CurrentDelta(); }
float Time::unscaledDeltaTime() {
    auto& t = Engine::Current().time();
    return t.inFixedStep ? float(TimeState::kFixedStepReal) : t.unscaledDeltaTime;
}
// The float gets coarse in long runs: from 131072 s (about 36 hours) neighbouring values are 1/64
// s apart, about a frame. timeAsDouble avoids this.
float Time::time() { return float(Engine::Current().time().time); }
float Time::unscaledTime() { return float(Engine::Current().time().unscaledTime); }
double Time::timeAsDouble() { return Engine::Current().time().time; }
double Time::unscaledTimeAsDouble() { return Engine::Current().time().unscaledTime; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
// Negative scales become 0, which Step treats as paused.
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime(); }
uint64_t Time::frameCount() { return Engine::Current().time().frameCount; }
int Time::targetFrameRate() { return Engine::Current().time().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Engine::Current().time().targetFrameRate = fps; }

KeyValueStore& Prefs::Store() { return Engine::Current().store(); }

}  // namespace eng
