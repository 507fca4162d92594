#pragma once
// Base of every manager: one copy per class, reached from anywhere through `instance()`.
//
// The newest copy wins: a copy created while another exists destroys the older one's component at
// once and takes its place. `Init` runs once per class for the whole run. When nothing exists yet,
// the accessor looks for an active copy in the scene and, failing that, makes a temporary one (with
// a warning), so callers always get a copy. A derived class that overrides Awake or
// OnApplicationQuit calls this base's version first.

#include <cstdint>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace game {

namespace singleton {
// The current engine's scene (nullptr when no engine runs) and the id of its run, kept out of this
// header so that a manager's header does not pull in the whole engine.
eng::Scene* CurrentScene();
uint64_t CurrentRunId();
}  // namespace singleton

template <class T>
class MonoSingleton : public eng::Component {
public:
    static T* instance() {
        State& s = Run();
        if (T* live = s.instance.get()) return live;
        eng::Scene* scene = singleton::CurrentScene();
        if (!scene) return nullptr;
        s.instance = scene->template FindObjectOfType<T>();
        if (!s.instance) {
            std::string name(eng::TypeNameOf<T>());
            eng::Log::Warning("No instance of " + name + ", a temporary one is created.");
            s.isTemporaryInstance = true;
            eng::Object& obj = scene->CreateObject("Temp Instance of " + name);
            T& made = obj.AddComponent<T>();
            s.instance = &made;
            if (!s.instance) eng::Log::Error("Problem during the creation of " + name);
        }
        if (!s.isInitialized && s.instance) {
            s.isInitialized = true;
            s.instance->Init();
        }
        return s.instance.get();
    }

    static bool isTemporaryInstance() { return Run().isTemporaryInstance; }
    static void SetTemporaryInstance(bool on) { Run().isTemporaryInstance = on; }
    // True when a copy is alive (without creating one).
    static bool Exists() { return bool(Run().instance); }

    // One-time set-up of the copy; most managers leave it empty.
    virtual void Init() {}

    void Awake() override {
        State& s = Run();
        T* self = static_cast<T*>(this);
        T* older = s.instance.get();
        if (older && older != self) {
            // The newer copy replaces the older one, whose component goes at once; no second Init.
            s.instance = self;
            gameObject().scene().DestroyImmediate(older);
            return;
        }
        s.instance = self;
        if (!s.isInitialized) {
            s.isInitialized = true;
            self->Init();
        }
    }

    void OnApplicationQuit() override { Run().instance.Reset(); }

private:
    struct State {
        uint64_t run = 0;
        eng::Handle<T> instance;
        bool isTemporaryInstance = false;
        bool isInitialized = false;
    };
    // Per class and per run of the engine: a new run (a test's fresh engine) starts clean.
    static State& Run() {
        static State s;
        uint64_t now = singleton::CurrentRunId();
        if (s.run != now) s = State{now};
        return s;
    }
};

}  // namespace game
