/*
 * Keeps a set of game objects alive and carries their components through waking, starting,
 * per-frame callbacks and destruction. Activation runs Awake and OnEnable and queues Start;
 * RunStarts empties that queue, after which the started components are called from per-callback
 * lists. Destroy requests wait in queues until RunEndOfFrame tears them down and closes the gaps
 * they left in the lists. Waiting work is held by handles, which are checked for null on use,
 * while the lists hold raw pointers that must be cleared before a component dies.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/SwapRemove.h"

namespace eng {
namespace {
constexpr int kListUpdate = 0, kListLate = 1, kListFixed = 2;
// Indexed by the list numbers above, so the order must match: entry 2 is the fixed-update bit
// because kListFixed is 2.
constexpr uint32_t kListBits[3] = {kCbUpdate, kCbLateUpdate, kCbFixedUpdate};
}  // namespace

Scene::Scene(Engine* engine) : engine_(engine) {}

// Clearing here lets OnDisable and OnDestroy run while the scene's members still exist.
Scene::~Scene() { Clear(); }

void Scene::LogException(Component& c, const char* what, const char* message) {
    Log::Error(std::string(c.TypeName()) + "." + what + " on '" + c.gameObject().name() + "': " + message);
}

Object& Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object& o = *obj;
    // Taken before the push, so it equals the slot the object is about to get; DestroyNow relies
    // on this to find it without a search.
    o.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (buildDepth_ > 0) {
        o.held_ = true;
        heldObjects_.push_back(Handle<Object>(o));
    }
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    }
    o.RefreshHierarchyActive();
    return o;
}

Object& Scene::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    // The scope closes on return, after the pose is set, so Awake sees the finished copy. Inside
    // an outer scope the copy stays held until that one closes too.
    BuildScope scope(*this);
    Object& root = CreateObject(prefab.name, nullptr);
    root.transform().SetLocalScale(prefab.scale);
    if (prefab.build) prefab.build(root);
    // The parent is attached first so that the world pose below is applied with it already in
    // place.
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetPositionAndRotation(position, rotation);
    return root;
}

Object& Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    BuildScope scope(*this);
    Object& root = CreateObject(prefab.name, nullptr);
    root.transform().SetLocalPosition(prefab.position);
    root.transform().SetLocalRotation(prefab.rotation);
    root.transform().SetLocalScale(prefab.scale);
    // The template's pose is set before the builder runs, so the builder can read or override it.
    if (prefab.build) prefab.build(root);
    if (parent) root.transform().SetParent(parent, false);
    return root;
}

void Scene::EndBuild() {
    // Only the outermost scope wakes anything: closing an inner one takes the depth from 2 to 1
    // and returns here.
    if (--buildDepth_ > 0) return;
    // Wake in creation order; objects made while waking are woken too (their scopes are closed).
    for (size_t i = 0; i < heldObjects_.size(); ++i) {
        Object* o = heldObjects_[i].get();
        if (!o) continue;
        // The whole batch is released before the first wake below, so no callback meets an object
        // of the batch that is still held.
        o->held_ = false;
    }
    // Moved to a local because a callback may instantiate a prefab, and the EndBuild of that scope
    // fills and clears heldObjects_ while this batch is still being walked.
    std::vector<Handle<Object>> held = std::move(heldObjects_);
    heldObjects_.clear();
    for (auto& h : held)
        if (Object* o = h.get()) o->RefreshHierarchyActive();
}

void Scene::NotifyActivation(Object& o, bool active) {
    if (active) {
        // Walked by index, since a callback may add components and reallocate the vector.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.IsDestroyPending()) continue;
            if (!c.awake_) {
                // Set before the call, so Awake is not run again if it throws or activates the
                // object anew.
                c.awake_ = true;
                Guard(c, "Awake", [&] { c.Awake(); });
            }
            if (!o.activeInHierarchy_) return;  // a callback deactivated it again
            // A disabled component still gets Awake, but neither OnEnable nor a place in the start
            // queue. The enableNotified_ flag pairs each OnEnable with one OnDisable.
            if (c.enabled_ && !c.enableNotified_) {
                c.enableNotified_ = true;
                Guard(c, "OnEnable", [&] { c.OnEnable(); });
                QueueStart(c);
            }
            if (!o.activeInHierarchy_) return;
        }
    } else {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.enableNotified_) {
                c.enableNotified_ = false;
                Guard(c, "OnDisable", [&] { c.OnDisable(); });
            }
            c.StopAllCoroutines();
        }
    }
}

// Enters the component in the list of each callback it declares and records its slot there, so
// removal needs no search.
void Scene::AddToLists(Component& c) {
    for (int l = 0; l < 3; ++l) {
        if (!(c.callbacks_ & kListBits[l])) continue;
        c.listIndex_[l] = int(lists_[l].size());
        lists_[l].push_back(&c);
    }
}

// Empties the slot instead of erasing it, so a running pass keeps its positions and the other
// indices stay right. Removing B from [A, B, C] leaves [A, null, C], with C still at 2 until
// Compact makes it [A, C] and gives C index 1.
void Scene::RemoveFromLists(Component& c) {
    for (int l = 0; l < 3; ++l) {
        if (c.listIndex_[l] < 0) continue;
        lists_[l][size_t(c.listIndex_[l])] = nullptr;
        c.listIndex_[l] = -1;
        listDirty_[l] = true;
    }
}

// Slides the survivors down in their existing order. It moves entries, so it must not run during a
// RunList pass over the same list.
void Scene::Compact(int l) {
    if (!listDirty_[l]) return;
    auto& v = lists_[l];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        v[r]->listIndex_[l] = int(w);
        v[w++] = v[r];
    }
    v.resize(w);
    listDirty_[l] = false;
}

void Scene::QueueStart(Component& c) {
    // A component disabled and enabled again before its Start is still queued, and must not be
    // entered twice.
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(Handle<Component>(c));
}

void Scene::RunStarts() {
    // Starts may enable more components; those join this pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        // The pointer is copied out because Start may grow the queue and move its entries.
        Component* c = startQueue_[i].get();
        if (!c) continue;
        if (c->started_) continue;
        if (!c->isActiveAndEnabled() || c->IsDestroyPending()) {
            c->startQueued_ = false;  // queued again when next enabled
            continue;
        }
        // Marked before the call, so a Start that throws is logged once and the component still
        // counts as started.
        c->started_ = true;
        c->startQueued_ = false;
        Guard(*c, "Start", [&] { c->Start(); });
    }
    startQueue_.clear();
}

void Scene::RunList(int list, const char* what, void (Component::*callback)()) {
    // Components added during the pass wait for their Start, so the pass ends at today's size.
    auto& v = lists_[list];
    // With n at 3, a component added by a callback lands at index 3 and is first reached in the
    // next pass. Removal leaves the size alone, so n stays in range.
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        Guard(*c, what, [&] { (c->*callback)(); });
    }
}

void Scene::RunFixedUpdate() { RunList(kListFixed, "FixedUpdate", &Component::FixedUpdate); }
void Scene::RunUpdate() { RunList(kListUpdate, "Update", &Component::Update); }
void Scene::RunLateUpdate() { RunList(kListLate, "LateUpdate", &Component::LateUpdate); }

void Scene::Destroy(Object* obj, float delay) {
    if (!obj || obj->IsDestroyPending()) return;
    if (delay > 0) {
        // Due time counts from the last finished frame: at 10 with a delay of 2.5 it falls due at
        // the first frame end at or past 12.5. The object is not marked pending until then, so it
        // can still be found or destroyed sooner.
        delayedDestroys_.push_back({Handle<Object>(obj), lastScaledTime_ + delay});
        return;
    }
    // The mark hides the object from Find and turns further Destroy calls into no-ops.
    obj->destroyPending_ = true;
    destroyQueue_.push_back(Handle<Object>(obj));
}

void Scene::Destroy(Component* c) {
    if (!c || c->IsDestroyPending()) return;
    c->destroyPending_ = true;
    componentDestroyQueue_.push_back(Handle<Component>(c));
}

// Runs the closing callbacks but leaves the memory to the caller. OnDestroy goes only to
// components that had their Awake, and OnDisable only to those with an unanswered OnEnable.
void Scene::DestroyComponentNow(Component& c) {
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (c.awake_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    c.StopAllCoroutines();
    RemoveFromLists(c);
}

void Scene::DestroyImmediate(Component* c) {
    if (!c) return;
    Object& o = c->gameObject();
    c->destroyPending_ = true;
    DestroyComponentNow(*c);
    // Searched for after the callbacks, since they may have changed the component vector.
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void Scene::DestroyNow(Object& o) {
    // Children first, so each sees its parent still in place while it is torn down.
    while (!o.transform_.children_.empty()) DestroyNow(o.transform_.children_.back()->gameObject());
    o.destroyPending_ = true;
    for (auto& c : o.components_) {
        c->destroyPending_ = true;
        DestroyComponentNow(*c);
    }
    o.activeInHierarchy_ = false;
    if (Transform* p = o.transform_.parent_) std::erase(p->children_, &o.transform_);
    o.transform_.parent_ = nullptr;
    size_t idx = o.sceneIndex_;
    // The record returned by SwapRemove is dropped, which frees the object, so `o` must not be
    // touched afterwards.
    if (idx < objects_.size() && objects_[idx].get() == &o) SwapRemove(objects_, idx, &Object::sceneIndex_);
}

void Scene::DestroyImmediate(Object* obj) {
    if (!obj) return;
    DestroyNow(*obj);
}

void Scene::RunEndOfFrame(float scaledTime) {
    lastScaledTime_ = scaledTime;
    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_)
            if (d.at <= scaledTime)
                if (Object* o = d.obj.get()) Destroy(o);
        // Also drops entries whose object is already gone, even if their time has not come.
        std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) { return d.at <= scaledTime || !d.obj; });
    }
    // Destruction may queue more (OnDestroy destroying others): loop until quiet.
    // The queues trade places with kept spares, so their buffers are reused frame after frame.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        // Requests made by callbacks land in the emptied queue rather than the one being walked,
        // and the outer loop picks them up.
        destroyingComponents_.swap(componentDestroyQueue_);
        for (auto& h : destroyingComponents_)
            if (Component* c = h.get()) DestroyImmediate(c);
        destroyingComponents_.clear();
        destroyingObjects_.swap(destroyQueue_);
        for (auto& h : destroyingObjects_)
            if (Object* o = h.get()) DestroyNow(*o);
        destroyingObjects_.clear();
    }
    // Done last, when this frame's passes and teardown callbacks are over.
    for (int l = 0; l < 3; ++l) Compact(l);
}

void Scene::RunApplicationQuit() {
    for (size_t i = 0; i < objects_.size(); ++i) {
        Object& o = *objects_[i];
        for (size_t j = 0; j < o.components_.size(); ++j) {
            Component& c = *o.components_[j];
            if (c.awake_) Guard(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); });
        }
    }
}

void Scene::Clear() {
    // Roots first; DestroyNow takes the children with them.
    while (!objects_.empty()) {
        // Looked up afresh each round, because DestroyNow removes children and reorders the list.
        Object* root = nullptr;
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
            if (!(*it)->transform_.parent_) {
                root = it->get();
                break;
            }
        // With no root left to pick, the last object is taken so the loop can go on.
        if (!root) root = objects_.back().get();
        DestroyNow(*root);
    }
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayedDestroys_.clear();
    startQueue_.clear();
    heldObjects_.clear();
    for (int l = 0; l < 3; ++l) {
        lists_[l].clear();
        listDirty_[l] = false;
    }
}

// Searches in storage order, which is not creation order once something was removed: taking A out
// of [A, B, C] leaves [C, B].
Object* Scene::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->IsDestroyPending() && o->name() == name) return o.get();
    return nullptr;
}

// Returns a separate list, inactive objects included, so the caller may destroy objects while
// walking it.
std::vector<Object*> Scene::Roots() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->transform_.parent_) out.push_back(o.get());
    return out;
}

}  // namespace eng
