#pragma once
// The engine: the scene, time, routines, tweens, the store, the bound operations and the services,
// and the frame loop that drives them. One engine is current at a time (the program's, or a test's);
// the static facades (Time, Prefs, Log ...) reach it.
//
// One frame, in order:
//   starts of newly enabled components
//   physics steps (each: FixedUpdate, fixed tweens, systems' FixedStep with the contacts, fixed waits)
//   systems' PreUpdate (input, navigation)
//   Update, routines' frame waits, tweens, LateUpdate, late tweens
//   systems' PostUpdate, then Render
//   end-of-frame waits, deferred destruction, systems' EndFrame, the store's EndFrame

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/bindings/Bindings.h"
#include "platform/loop/Scheduler.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "platform/store/KeyValueStore.h"

namespace eng {

class TweenManager;
class StateReport;

// A service that takes part in the frame. Systems run in the order of `order`, then of adding.
class System {
public:
    virtual ~System() = default;
    virtual void FixedStep(float /*fixedDelta*/) {}
    virtual void PreUpdate(float /*dt*/) {}
    virtual void PostUpdate(float /*dt*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void Shutdown() {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; the newest alive one unless MakeCurrent says otherwise.
    static Engine& Current();
    static Engine* CurrentOrNull();
    void MakeCurrent();
    // A number unique to this engine's life: per-run static state (singletons, helper maps) compares
    // it to know when a new run began.
    uint64_t RunId() const { return runId_; }
    static uint64_t CurrentRunId() { return CurrentOrNull() ? CurrentOrNull()->RunId() : 0; }

    Scene& scene() { return *scene_; }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Scheduler& routines() { return *scheduler_; }
    TweenManager& tweens() { return *tweens_; }
    Bindings& bindings() { return bindings_; }
    // The live state's sections (see StateReport.h, which also builds the whole object).
    StateReport& stateReport() { return *stateReport_; }

    KeyValueStore& store() { return *store_; }
    // Replaces the store (the engine starts with an in-memory one).
    void SetStore(std::unique_ptr<KeyValueStore> store);

    // Services by type: physics, navigation, input, audio, haptics, adverts, renderer ...
    // Each type remembers its last answer per thread, kept while this engine adds no service.
    template <class S>
    S* Find() const {
        struct Last {
            uint64_t run = 0, added = 0;
            S* found = nullptr;
        };
        static thread_local Last last;
        if (last.run == runId_ && last.added == servicesAdded_) return last.found;
        auto it = services_.find(std::type_index(typeid(S)));
        last = {runId_, servicesAdded_, it == services_.end() ? nullptr : static_cast<S*>(it->second.ptr)};
        return last.found;
    }
    // Adds a service owned by the engine; if it is also a System it joins the frame at `order`.
    template <class S>
    S& Add(std::unique_ptr<S> service, int order = 0);
    void AddSystem(System& system, int order = 0);
    void RemoveSystem(System& system);

    // One frame of `unscaledDt` real seconds.
    void Step(double unscaledDt);
    // Headless frames at a fixed length.
    void StepFrames(int frames, double dt = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) Step(dt);
    }
    // The whole frames needed to pass `seconds` of scaled time at the current time scale.
    void StepSeconds(double seconds, double dt = 1.0 / 60.0);

    // Ends the run: OnApplicationQuit for every component, the store written and closed.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

private:
    struct ServiceSlot {
        void* ptr;
        std::shared_ptr<void> owner;
    };
    struct SystemSlot {
        System* system;
        int order;
    };
    TimeState time_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<KeyValueStore> store_;
    Bindings bindings_;
    std::unique_ptr<StateReport> stateReport_;
    std::unordered_map<std::type_index, ServiceSlot> services_;
    uint64_t servicesAdded_ = 0;  // changes with every service added or cleared
    std::vector<std::shared_ptr<void>> serviceOrder_;  // destroyed in reverse order of adding
    std::vector<SystemSlot> systems_;
    std::unique_ptr<Scene> scene_;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool quitDone_ = false;
    Engine* previous_ = nullptr;
    uint64_t runId_ = 0;
};

template <class S>
S& Engine::Add(std::unique_ptr<S> service, int order) {
    S* raw = service.get();
    std::shared_ptr<void> owner(service.release(), [](void* p) { delete static_cast<S*>(p); });
    services_[std::type_index(typeid(S))] = ServiceSlot{raw, owner};
    ++servicesAdded_;
    serviceOrder_.push_back(owner);
    if constexpr (std::is_base_of_v<System, S>) AddSystem(*raw, order);
    return *raw;
}

// Free helpers that mirror the engine's static calls, so game code reads as it is described.
Object& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
Object& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
void Destroy(Object* obj, float delay = 0);
void Destroy(Component* c);

}  // namespace eng
