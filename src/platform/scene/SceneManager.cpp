/*
 * Swaps the contents of the engine's scene for those made by a registered builder. Load requests
 * wait in a queue; PreUpdate activates at most one per call, while LoadSceneNow goes straight to
 * Activate. Requests are shared with the caller, who can hold one back and watch its progress.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace eng {

SceneManager& SceneManager::Of(Engine& engine) {
    if (auto* sm = engine.Find<SceneManager>()) return *sm;
    auto& sm = engine.Add(std::make_unique<SceneManager>(), -100);  // before input and the others
    sm.engine_ = &engine;
    return sm;
}

void SceneManager::Register(int index, std::string name, Builder build) {
    // An index has one entry, so registering it again replaces the name and builder in place.
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const Entry& e) { return e.index == index; });
    if (it != scenes_.end())
        *it = Entry{index, std::move(name), std::move(build)};
    else
        scenes_.push_back(Entry{index, std::move(name), std::move(build)});
}

bool SceneManager::Has(int index) const { return FindEntry(index) != nullptr; }

const SceneManager::Entry* SceneManager::FindEntry(int index) const {
    for (auto& e : scenes_)
        if (e.index == index) return &e;
    return nullptr;
}

const std::string& SceneManager::ActiveSceneName() const {
    // Gives the returned reference something lasting to point to while no registered scene is
    // active.
    static const std::string none;
    const Entry* e = FindEntry(active_);
    return e ? e->name : none;
}

void SceneManager::LoadScene(int index) {
    auto op = LoadSceneAsync(index);
    if (op) op->allowSceneActivation = true;
}

std::shared_ptr<SceneManager::AsyncLoad> SceneManager::LoadSceneAsync(int index) {
    if (!FindEntry(index)) {
        Log::Error("Scene " + std::to_string(index) + " couldn't be loaded: no such scene");
        return nullptr;
    }
    auto op = std::make_shared<AsyncLoad>();
    op->index = index;
    pending_.push_back(op);
    return op;
}

// The root is stored because Activate compares against roots; keeping a child therefore keeps its
// whole tree.
void SceneManager::DontDestroyOnLoad(Object& o) { kept_.push_back(Handle<Object>(o.transform().root()->gameObject())); }

void SceneManager::Activate(const Entry& e) {
    Scene& scene = engine_->scene();
    // Everything goes but the kept roots (and their children).
    std::vector<Object*> roots = scene.Roots();
    for (Object* r : roots) {
        bool keep = std::any_of(kept_.begin(), kept_.end(), [r](const Handle<Object>& h) { return h.get() == r; });
        if (!keep) scene.DestroyImmediate(r);
    }
    // Changed after the old objects' closing callbacks and before the builder, which thus sees the
    // new index.
    active_ = e.index;
    // Holds the new objects until the builder is done, so their Awake can find the whole scene.
    Scene::BuildScope build(scene);
    if (e.build) e.build(scene);
}

void SceneManager::LoadSceneNow(int index) {
    if (!engine_) engine_ = &Engine::Current();
    const Entry* e = FindEntry(index);
    if (!e) {
        Log::Error("Scene " + std::to_string(index) + " couldn't be loaded: no such scene");
        return;
    }
    Activate(*e);
}

void SceneManager::PreUpdate(float) {
    if (pending_.empty()) return;
    if (!engine_) engine_ = &Engine::Current();
    // Loading itself is quick; the load shows as done loading (0.9) until activation is allowed.
    for (auto& op : pending_) op->progress = std::max(op->progress, 0.9f);
    // A held-back load does not block later ones: with A held and B allowed, B activates and A
    // stays at 0.9.
    auto it = std::find_if(pending_.begin(), pending_.end(), [](auto& op) { return op->allowSceneActivation; });
    if (it == pending_.end()) return;
    std::shared_ptr<AsyncLoad> op = *it;
    // Removed before activation, because the builder or an Awake may request another load and
    // change pending_.
    pending_.erase(it);
    if (const Entry* e = FindEntry(op->index)) Activate(*e);
    op->progress = 1;
    op->isDone = true;
}

}  // namespace eng
