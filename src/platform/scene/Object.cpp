/*
 * Implements the transform hierarchy, component enabling and object activation. Setters store
 * local values and mark the subtree dirty, and world poses are rebuilt from the parents only when
 * read. Activation runs down the same hierarchy: an object's state follows from its own flags and
 * its parent's state, and the scene is told of each change. Component callbacks run in the middle
 * of these operations and may change the hierarchy or the flags, so state is stored before they
 * are called and checked again afterwards.
 */
#include "platform/scene/Object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace eng {

// ---- Transform ----

const Transform::WorldPose& Transform::Recompute() const {
    // Counts recomputations rather than changes: three setter calls between two reads raise the
    // version by one.
    uint32_t v = world_.version + 1;
    if (parent_) {
        // Reading the parent's pose first recomputes any dirty ancestors, so this transform never
        // becomes clean below a dirty one. MarkDirty relies on that.
        const WorldPose& p = parent_->World();
        // Scale, then rotate, then move: local (1, 0, 0) under an unrotated parent at (10, 0, 0)
        // with scale 2 lands at (12, 0, 0).
        world_.pos = p.rot * Vec3::Scale(p.scale, lpos_) + p.pos;
        world_.rot = (p.rot * lrot_).Normalized();
        // Scales multiply axis by axis, so the skew of a rotated child under an unevenly scaled
        // parent is not represented.
        world_.scale = Vec3::Scale(p.scale, lscale_);
    } else {
        world_.pos = lpos_;
        world_.rot = lrot_;
        world_.scale = lscale_;
    }
    world_.version = v;
    dirty_ = false;
    return world_;
}

void Transform::MarkDirty() {
    // A clean transform has clean ancestors, so a dirty one has dirty descendants: stop there.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    lpos_ = p;
    dirty_ = false;  // force the walk so descendants are marked even if this one was dirty
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    lrot_ = q.Normalized();
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    lscale_ = s;
    dirty_ = false;
    MarkDirty();
}

void Transform::SetPosition(Vec3 p) {
    if (!parent_) return SetLocalPosition(p);
    SetLocalPosition(parent_->InverseTransformPoint(p));
}

void Transform::SetRotation(Quat q) {
    if (!parent_) return SetLocalRotation(q);
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_->rotation().Inverse() * q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    // The order is free: the position depends on the parent's pose, not on this transform's own
    // rotation.
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 d = worldPoint - position();
    // Closer than about 0.00001 units there is no usable direction, so the rotation is kept.
    if (d.LengthSquared() < 1e-10f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}

void Transform::Rotate(Vec3 euler, Space space) {
    Quat r = Quat::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(lrot_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::Translate(Vec3 delta, Space space) {
    // Only the rotation is applied to the delta, so a scaled object still moves by the full length
    // given.
    if (space == Space::Self)
        SetPosition(position() + rotation() * delta);
    else
        SetPosition(position() + delta);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const WorldPose& w = World();
    return w.rot * Vec3::Scale(w.scale, local) + w.pos;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const WorldPose& w = World();
    Vec3 d = w.rot.Inverse() * (world - w.pos);
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
    auto safe = [](float v, float s) { return std::fabs(s) > 1e-8f ? v / s : 0.0f; };
    return {safe(d.x, w.scale.x), safe(d.y, w.scale.y), safe(d.z, w.scale.z)};
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself. SetParent uses this to
    // refuse parenting something to itself as well as to a descendant, either of which would make
    // the parent walks endless.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent: cannot parent '" + owner_->name() + "' under its own descendant");
        return;
    }
    // The world pose must be read before the links change, since a dirty pose is computed through
    // the current parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            lpos_ = parent_->InverseTransformPoint(wp);
            lrot_ = (parent_->rotation().Inverse() * wr).Normalized();
            Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3. Under a parent scale near
            // zero the world value is taken as it is.
            auto safe = [](float v, float s) { return std::fabs(s) > 1e-8f ? v / s : v; };
            lscale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
        } else {
            lpos_ = wp;
            lrot_ = wr;
            lscale_ = ws;
        }
    }
    dirty_ = false;
    MarkDirty();
    // The new parent may be active where the old one was not, or the reverse. This can run
    // callbacks, so it comes last, when links and pose are complete.
    owner_->RefreshHierarchyActive();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // For "Arm/Hand" the first pass finds child Arm and the second looks for Hand below it. The
    // first match at each level is final, with no return to a later sibling of the same name. An
    // empty path gives this transform itself.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part && !c->owner_->IsDestroyPending()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& v = parent_->children_;
    return int(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    std::erase(v, const_cast<Transform*>(this));
    // Clamped after the removal, so the size is the last valid place: with four siblings three
    // remain, and the huge index from SetAsLastSibling becomes 3.
    index = std::clamp(index, 0, int(v.size()));
    v.insert(v.begin() + index, this);
}

// ---- Component ----

Component::~Component() = default;

const std::string& Component::name() const { return object_->name(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object, or before Awake, only the flag changes and no callback runs.
    if (!object_ || !object_->activeInHierarchy() || !awake_) return;
    Scene& s = object_->scene();
    if (on) {
        if (!enableNotified_) {
            // Set before the call, so an OnEnable that disables its own component still gets the
            // matching OnDisable.
            enableNotified_ = true;
            Scene::Guard(*this, "OnEnable", [&] { OnEnable(); });
        }
        s.QueueStart(*this);
    } else if (enableNotified_) {
        enableNotified_ = false;
        Scene::Guard(*this, "OnDisable", [&] { OnDisable(); });
    }
}

std::string_view Component::TypeName() const {
    // Demangled once per class and kept: log lines ask for it repeatedly.
    static thread_local std::unordered_map<const std::type_info*, std::string> cache;
    const std::type_info& ti = typeid(*this);
    auto it = cache.find(&ti);
    if (it == cache.end()) {
        int status = 0;
        char* dem = abi::__cxa_demangle(ti.name(), nullptr, nullptr, &status);
        std::string full = (status == 0 && dem) ? dem : ti.name();
        // The demangler allocates its result with malloc, so it is freed here once copied; free
        // accepts null.
        std::free(dem);
        auto colon = full.rfind("::");
        // Keeps what follows the last "::", so "eng::LineRenderer" becomes "LineRenderer".
        if (colon != std::string::npos) full = full.substr(colon + 2);
        it = cache.emplace(&ti, std::move(full)).first;
    }
    return it->second;
}

uint64_t Component::StartCoroutine(Routine routine) {
    if (!object_ || !object_->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + object_->name() + "' is inactive");
        // An id of 0 means that nothing was started, here and for a scene without an engine.
        return 0;
    }
    Engine* e = object_->scene().engine();
    if (!e) return 0;
    return e->routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(uint64_t id) {
    if (Engine* e = object_->scene().engine()) e->routines().Stop(id);
}

void Component::StopAllCoroutines() {
    if (routineCount_ == 0) return;
    if (Engine* e = object_->scene().engine()) e->routines().StopAll(*this);
}

// ---- Object ----

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

void Object::Attach(std::unique_ptr<Component> c, uint32_t callbacks) {
    Component& ref = *c;
    ref.object_ = this;
    ref.callbacks_ = callbacks;
    components_.push_back(std::move(c));
    // The owner and callback mask are set and the component is stored before this call and before
    // Awake, so Awake can already use gameObject() and find its siblings.
    scene_->AddToLists(ref);
    if (activeInHierarchy_) {
        ref.awake_ = true;
        Scene::Guard(ref, "Awake", [&] { ref.Awake(); });
        // Awake may have deactivated the object or disabled the component.
        if (activeInHierarchy_ && ref.enabled_ && !ref.IsDestroyPending() && !ref.enableNotified_) {
            ref.enableNotified_ = true;
            Scene::Guard(ref, "OnEnable", [&] { ref.OnEnable(); });
            scene_->QueueStart(ref);
        }
    }
}

void Object::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshHierarchyActive();
}

void Object::RefreshHierarchyActive() {
    Transform* p = transform_.parent();
    // Held objects count as inactive whatever their own flag says; a root has no parent to wait
    // for.
    bool now = activeSelf_ && !held_ && (p ? p->gameObject().activeInHierarchy_ : true);
    // With no change here, nothing below can change on this account, so the descent stops.
    if (now == activeInHierarchy_) return;
    // Stored before the notification, so callbacks already read the new state.
    activeInHierarchy_ = now;
    scene_->NotifyActivation(*this, now);
    // Children follow; a child may have been re-parented by a callback, so iterate over a copy.
    // The copy sits on the stack for the usual few children, so pooled objects (bullets, pickups)
    // are shown and hidden without touching the heap.
    const std::vector<Transform*>& children = transform_.children();
    constexpr size_t kInline = 16;
    Transform* inlineKids[kInline];
    std::vector<Transform*> heapKids;
    Transform* const* kids = inlineKids;
    const size_t n = children.size();
    if (n <= kInline) {
        std::copy(children.begin(), children.end(), inlineKids);
    } else {
        heapKids = children;
        kids = heapKids.data();
    }
    for (size_t i = 0; i < n; ++i)
        if (kids[i]->parent() == &transform_) kids[i]->gameObject().RefreshHierarchyActive();
}

}  // namespace eng
