#pragma once
// The scene: owns every object, drives the lifecycle callbacks, defers destruction to the end of
// the frame, and makes copies of templates (prefabs).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace eng {

class Engine;

// A template object: a named builder that fills a fresh root object with components and children.
// Copies are built held (inactive) and woken when complete, so every Awake sees its fields set.
struct Prefab {
    std::string name;
    std::function<void(Object& root)> build;
    // The template's own pose, used when a copy is made without one.
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    explicit operator bool() const { return bool(build); }
};

class Scene {
public:
    explicit Scene(Engine* engine = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine* engine() const { return engine_; }

    // A new object at the origin, active, under `parent` when given.
    Object& CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of the template, named like it, placed at the pose (world space).
    Object& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // A copy of the template under `parent`, at the template's own local pose.
    Object& Instantiate(const Prefab& prefab, Transform* parent = nullptr);

    // Destroys at the end of this frame (or `delay` scaled seconds later). Children go with it.
    void Destroy(Object* obj, float delay = 0);
    void Destroy(Component* c);
    // Destroys now. Not from inside a callback of the object itself.
    void DestroyImmediate(Object* obj);
    void DestroyImmediate(Component* c);
    // Everything, as at the end of a run or before a scene load.
    void Clear();

    // Builds without waking: objects made while a scope is open count as inactive until the last
    // scope closes; then each is woken in creation order (Awake and OnEnable per component).
    class BuildScope {
    public:
        explicit BuildScope(Scene& s) : s_(s) { ++s_.buildDepth_; }
        ~BuildScope() { s_.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& s_;
    };
    bool IsBuilding() const { return buildDepth_ > 0; }

    // The first active object with that name, or none.
    Object* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    size_t ObjectCount() const { return objects_.size(); }
    std::vector<Object*> Roots() const;
    const std::vector<std::unique_ptr<Object>>& Objects() const { return objects_; }

    // The frame's lifecycle steps, called by the engine loop in this order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunEndOfFrame(float scaledTime);  // deferred destruction
    void RunApplicationQuit();

    // Calls a component callback, logging instead of propagating an exception.
    template <class F>
    static void Guard(Component& c, const char* what, F&& f);

private:
    friend class Object;
    friend class Component;
    void EndBuild();
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c);
    void QueueStart(Component& c);
    void Compact(int list);
    void RunList(int list, const char* what, void (Component::*callback)());
    void DestroyNow(Object& o);
    void DestroyComponentNow(Component& c);
    void NotifyActivation(Object& o, bool active);  // Awake/OnEnable or OnDisable for one object
    static void LogException(Component& c, const char* what, const char* message);

    Engine* engine_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Component*> lists_[3];
    bool listDirty_[3] = {false, false, false};
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<Object>> heldObjects_;
    struct DelayedDestroy {
        Handle<Object> obj;
        float at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Handle<Object>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::vector<Handle<Object>> destroyingObjects_;
    std::vector<Handle<Component>> destroyingComponents_;
    int buildDepth_ = 0;
    float lastScaledTime_ = 0;
};

template <class F>
void Scene::Guard(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogException(c, what, e.what());
    } catch (...) {
        LogException(c, what, "unknown exception");
    }
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (auto& o : objects_) {
        if (o->IsDestroyPending()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (c->IsDestroyPending()) continue;
            if (auto* p = detail::ComponentAs<T>(c.get())) return p;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
        if (o->IsDestroyPending()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (c->IsDestroyPending()) continue;
            if (auto* p = detail::ComponentAs<T>(c.get())) out.push_back(p);
        }
    }
    return out;
}

}  // namespace eng
