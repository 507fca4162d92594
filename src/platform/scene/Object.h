#pragma once
// Scene objects, their transforms and their components: the engine model the game is written in.
//
// An object has a name, a tag, a layer, its own active flag and a place in a parent hierarchy; it is
// active in the hierarchy when it and all its parents are active. Components are attached to objects
// and receive the engine's callbacks:
//   Awake        once, when the object is first active in the hierarchy (designer fields already set)
//   OnEnable     each time the component becomes active and enabled
//   Start        once, before the first frame update after it is first enabled
//   FixedUpdate  every physics step; then the contact callbacks of that step
//   Update, LateUpdate  every frame
//   OnDisable    each time it stops being active and enabled; routines of a deactivated object stop
//   OnDestroy    when destroyed, if it was ever awake
//   OnApplicationQuit  when the program ends
// Only active, enabled components get frame, physics-step and contact callbacks.
// Override callbacks as public members: the scene detects which ones a class uses, so a component
// that has no Update costs nothing per frame.

#include <memory>
#include <string>
#include <string_view>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Handle.h"

namespace eng {

class Object;
class Component;
class Scene;
class Collider;
struct Collision;
class Routine;
struct RoutineEntry;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return lpos_; }
    Quat localRotation() const { return lrot_; }
    Vec3 localScale() const { return lscale_; }
    Vec3 localEulerAngles() const { return lrot_.EulerAngles(); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

    Vec3 position() const { return World().pos; }
    Quat rotation() const { return World().rot; }
    Vec3 lossyScale() const { return World().scale; }
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    // Turns +Z towards the point.
    void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::Up());
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Translate(Vec3 delta, Space space = Space::Self);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }

    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Re-parents; with worldPositionStays the world pose is kept, else the local pose.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(int(1 << 30)); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& other) const;

    // Bumped whenever this transform's world pose may have changed (own or a parent's change).
    uint32_t version() const { return World().version; }

private:
    friend class Object;
    friend class Scene;
    struct WorldPose {
        Vec3 pos;
        Quat rot;
        Vec3 scale{1, 1, 1};
        uint32_t version = 0;
    };
    // A clean pose is read in place; a dirty one is recomputed from the parents.
    const WorldPose& World() const { return dirty_ ? Recompute() : world_; }
    const WorldPose& Recompute() const;
    void MarkDirty();

    Object* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 lpos_{};
    Quat lrot_{};
    Vec3 lscale_{1, 1, 1};
    mutable WorldPose world_{};
    mutable bool dirty_ = true;
    uint32_t changeCounter_ = 0;
};

// Which callbacks a component class overrides; computed from the class at AddComponent.
enum CallbackBits : uint32_t {
    kCbUpdate = 1u << 0,
    kCbLateUpdate = 1u << 1,
    kCbFixedUpdate = 1u << 2,
};

class Component : public SceneItem {
public:
    Component() = default;
    ~Component() override;

    Object& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool IsAwake() const { return awake_; }
    bool IsStarted() const { return started_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines: run until their first wait at once; stopped when this object is deactivated or
    // destroyed (the rest of the routine does not run). Starting one on an inactive object fails
    // with a log line, as it cannot run.
    Handle<Component> self() { return Handle<Component>(this); }
    uint64_t StartCoroutine(Routine routine);
    void StopCoroutine(uint64_t id);
    void StopAllCoroutines();
    int RunningCoroutines() const { return routineCount_; }

    // Engine callbacks, see the top of this file.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnCollisionExit(Collision&) {}
    virtual void OnParticleCollision(Object&) {}

    // The class name, for log lines ("No instance of GameManager ...").
    virtual std::string_view TypeName() const;

private:
    friend class Object;
    friend class Scene;
    friend class Scheduler;
    Object* object_ = nullptr;
    uint32_t callbacks_ = 0;
    int listIndex_[3] = {-1, -1, -1};
    int routineCount_ = 0;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableNotified_ = false;  // OnEnable delivered and not yet matched by OnDisable
};

class Object : public SceneItem {
public:
    Object(Scene& scene, std::string name);
    ~Object() override;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Adds a component. On an active object its Awake and OnEnable run before this returns,
    // unless the scene is being built (see Scene::BuildScope).
    template <class T, class... A>
    T& AddComponent(A&&... args);
    // Adds a component and sets its fields before its Awake runs.
    template <class T, class F>
    T& AddComponentWith(F&& init);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same into `out` (emptied first), whose buffer a caller can keep.
    template <class T>
    void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> c, uint32_t callbacks);
    void RefreshHierarchyActive();  // recomputes activeInHierarchy_ here and below, with callbacks

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true once placed in the scene
    bool held_ = false;               // being built: counts as inactive until the build ends
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    size_t sceneIndex_ = 0;
};

inline Transform& Component::transform() const { return object_->transform(); }

inline bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

template <class T>
constexpr uint32_t CallbackMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCbUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCbLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCbFixedUpdate;
    return m;
}

template <class T, class... A>
T& Object::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c), CallbackMaskOf<T>());
    return ref;
}

template <class T, class F>
T& Object::AddComponentWith(F&& init) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>();
    init(*c);
    T& ref = *c;
    Attach(std::move(c), CallbackMaskOf<T>());
    return ref;
}

namespace detail {
// dynamic_cast<T*> of a component, remembered per dynamic type: the answer for a type is always
// the same (no null, or the same offset), so each type is cast once per thread.
template <class T>
T* ComponentAs(Component* c) {
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    static thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> known;
    const std::type_info* type = &typeid(*c);
    auto it = known.find(type);
    if (it == known.end()) {
        T* p = dynamic_cast<T*>(c);
        const std::ptrdiff_t offset =
            p ? reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(c) : kNotA;
        it = known.emplace(type, offset).first;
    }
    return it->second == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + it->second);
}
}  // namespace detail

template <class T>
T* Object::GetComponent() const {
    for (auto& c : components_)
        if (!c->IsDestroyPending())
            if (auto* p = detail::ComponentAs<T>(c.get())) return p;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->IsDestroyPending())
            if (auto* p = detail::ComponentAs<T>(c.get())) out.push_back(p);
    return out;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (Transform* ch : transform_.children())
        if (auto* p = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInChildren(includeInactive, out);
    return out;
}

template <class T>
void Object::GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
    out.clear();
    auto visit = [&](auto&& self, const Object& o) -> void {
        if (!includeInactive && !o.activeInHierarchy_) return;
        for (auto& c : o.components_)
            if (!c->IsDestroyPending())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (Transform* ch : o.transform_.children()) self(self, ch->gameObject());
    };
    visit(visit, *this);
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* p = t->gameObject().GetComponent<T>()) return p;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

// A readable class name from the compiler's own signature text, without namespaces.
template <class T>
std::string_view TypeNameOf() {
    std::string_view f = __PRETTY_FUNCTION__;
    auto start = f.find("T = ");
    if (start == std::string_view::npos) return "Component";
    start += 4;
    auto end = f.find_first_of(";]", start);
    std::string_view full = f.substr(start, end - start);
    auto colon = full.rfind("::");
    return colon == std::string_view::npos ? full : full.substr(colon + 2);
}

}  // namespace eng
