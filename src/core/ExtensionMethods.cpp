/*
 * Shared helpers that act on the objects passed in. The delayed effect steps hold their object by
 * handle and look it up when the timer fires, so one destroyed meanwhile just ends the step.
 * Random values here come from the engine's shared generator. What callers can read back later
 * sits in two maps behind Maps(): the indices drawn so far per category, and one registered index
 * per object key. Drawing does not register, so a caller that wants its index back must call
 * RandomChildRegister itself.
 */
#include "core/ExtensionMethods.h"

#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace game {
namespace {
struct RandomChildMaps {
    uint64_t run = 0;
    std::map<std::string, int> randomChilds;
    std::map<std::string, std::vector<int>> randomChildsIndex;
};
// Live for the whole run; a new engine run starts them empty.
RandomChildMaps& Maps() {
    static RandomChildMaps m;
    uint64_t now = eng::Engine::CurrentRunId();
    // Replacing the whole struct empties both maps together, so no index from an earlier run
    // counts as used.
    if (m.run != now) m = RandomChildMaps{now, {}, {}};
    return m;
}
}  // namespace

void ExtensionMethods::SetActiveAll(std::span<eng::Object* const> objects, bool on) {
    for (eng::Object* o : objects)
        if (o) o->SetActive(on);
}

void ExtensionMethods::SetActiveAll(std::span<const eng::Handle<eng::Object>> objects, bool on) {
    for (auto& h : objects)
        if (eng::Object* o = h.get()) o->SetActive(on);
}

void ExtensionMethods::FxPlayAllChild(eng::Object* fx) {
    if (!fx) return;
    fx->SetActive(true);
    // The walk starts at the children, so an emitter on the effect's own object is not played
    // here.
    for (eng::Transform* child : fx->transform().children())
        for (eng::ParticleEmitter* p : child->gameObject().GetComponentsInChildren<eng::ParticleEmitter>(true)) p->Play();
}

void ExtensionMethods::FxStopAllChild(eng::Object* fx, eng::Component& owner, float delay, bool isDeActiveAfter,
                                      float deActivateTime) {
    if (!fx) return;
    fx->SetActive(true);
    eng::Handle<eng::Object> target(fx);
    // The two waits are chained: with delay 2 and deActivateTime 1, emission stops after 2 seconds
    // and the effect goes inactive after 3. The owner is captured by reference, which holds
    // because its routines end with its object.
    Wait(
        owner,
        [target, &owner, isDeActiveAfter, deActivateTime] {
            eng::Object* o = target.get();
            if (!o) return;
            // Only an emitter on the direct child itself is looked up, whereas FxPlayAllChild also
            // reaches deeper ones.
            for (eng::Transform* child : o->transform().children())
                if (auto* p = child->gameObject().GetComponent<eng::ParticleEmitter>()) p->Stop();
            if (isDeActiveAfter)
                Wait(
                    owner,
                    [target] {
                        if (eng::Object* x = target.get()) x->SetActive(false);
                    },
                    deActivateTime);
        },
        delay);
}

void ExtensionMethods::RagDollForce(eng::Object& root, eng::Vec3 minForce, eng::Vec3 maxForce) {
    auto& rng = eng::Random::Generator();
    // Every death comes here: the list of bodies goes into a kept buffer.
    thread_local std::vector<eng::Rigidbody*> bodies;
    root.GetComponentsInChildren<eng::Rigidbody>(true, bodies);
    for (eng::Rigidbody* rb : bodies) {
        eng::Vec3 f{rng.Range(minForce.x, maxForce.x), rng.Range(minForce.y, maxForce.y),
                    rng.Range(minForce.z, maxForce.z)};
        // As an impulse, the same force gives a light body more speed than a heavy one.
        rb->AddForce(f, eng::ForceMode::Impulse);
        // The spin is set, not added, so it replaces what the body had. Its x part is always
        // positive, so bodies tumble mainly one way about that axis.
        rb->SetAngularVelocity({rng.Range(25.0f, 55.0f), rng.Range(-15.0f, 15.0f), rng.Range(-15.0f, 15.0f)});
    }
}

void ExtensionMethods::ZeroVelocity(eng::Rigidbody& body) { body.SetVelocity(eng::Vec3::Zero()); }

std::vector<eng::Vec3> ExtensionMethods::GoTransformsArrayToVector3ArrayPositions(
    std::span<eng::Object* const> objects) {
    std::vector<eng::Vec3> out;
    out.reserve(objects.size());
    // A null entry becomes the zero vector, which keeps each position at the index of its object.
    for (eng::Object* o : objects) out.push_back(o ? o->transform().position() : eng::Vec3{});
    return out;
}

eng::ui::Graphic* ExtensionMethods::UIChangeAlpha(eng::ui::Graphic* graphic, float alpha) {
    if (graphic) graphic->SetAlpha(alpha);
    return graphic;
}

std::optional<eng::tween::Tween> ExtensionMethods::TwScaleZeoroToDefault(eng::Object* obj, float time, float delay,
                                                                          eng::tween::Ease ease, Action onComplete) {
    if (!obj) return std::nullopt;
    eng::Transform& t = obj->transform();
    // The tween ends at the scale found now, so call this while the object has its full size, not
    // midway through another pop-in.
    const eng::Vec3 remembered = t.localScale();
    try {
        t.SetLocalScale(eng::Vec3::Zero());
        eng::tween::Tween tw = eng::tween::Scale(t, remembered, time).SetEase(ease).SetDelay(delay);
        // Throwing sends an inactive tween through the same handler as a failed call, so the
        // object cannot stay at scale zero. The completion action is not run in that case.
        if (!tw.IsActive()) throw std::runtime_error("no tween");
        if (onComplete) {
            // The action is kept on the heap so the tween's inline callback stays small.
            auto action = std::make_shared<Action>(std::move(onComplete));
            tw.OnComplete([action] { (*action)(); });
        }
        return tw;
    } catch (const std::exception& e) {
        t.SetLocalScale(remembered);
        eng::Log::Warning(std::string("pop-in of '") + obj->name() + "' skipped: " + e.what());
        return std::nullopt;
    }
}

bool ExtensionMethods::IsNameStartWith(const eng::Collider& other, std::string_view text) {
    return std::string_view(other.gameObject().name()).starts_with(text);
}

bool ExtensionMethods::IsNameStartWith(const eng::Collision& other, std::string_view text) {
    return other.gameObject && std::string_view(other.gameObject->name()).starts_with(text);
}

bool ExtensionMethods::IsWithTag(const eng::Collider& other, std::string_view tag) {
    return other.gameObject().tag() == tag;
}

eng::Vec3 ExtensionMethods::Random(eng::Vec3, eng::Vec3 min, eng::Vec3 max, bool isSameAxis) {
    auto& rng = eng::Random::Generator();
    if (isSameAxis) {
        // Only the x bounds count here: min (1, 5, 5) and max (2, 9, 9) can give 1.4 on all three
        // axes.
        float v = rng.Range(min.x, max.x);
        return {v, v, v};
    }
    return {rng.Range(min.x, max.x), rng.Range(min.y, max.y), rng.Range(min.z, max.z)};
}

int ExtensionMethods::GetRandomIndexChild(const eng::Component*, const std::string& category, int count) {
    auto& maps = Maps().randomChildsIndex;
    auto& rng = eng::Random::Generator();
    auto it = maps.find(category);
    if (it == maps.end()) {
        int r = rng.Range(0, count);
        maps[category] = {r};
        return r;
    }
    auto& used = it->second;
    int r = rng.Range(0, count);
    // One draw plus up to seven more. With count 3 and 0 and 1 used, all eight miss 2 in about 4%
    // of cases, (2/3)^8, and a used index is returned.
    for (int extra = 0; extra < 7 && std::find(used.begin(), used.end(), r) != used.end(); ++extra)
        r = rng.Range(0, count);
    // Repeats are stored too, and the list is not emptied during a run, so once every index is
    // used each call spends all eight draws.
    used.push_back(r);
    return r;
}

void ExtensionMethods::RandomChildRegister(const eng::Component*, const std::string& objectKey, int index) {
    Maps().randomChilds[objectKey] = index;
}

std::optional<int> ExtensionMethods::GetLastLevelChildIndex(const eng::Component*, const std::string& objectKey) {
    auto& m = Maps().randomChilds;
    auto it = m.find(objectKey);
    // No value means the key was never registered, which keeps it apart from a registered index 0.
    if (it == m.end()) return std::nullopt;
    return it->second;
}

const std::map<std::string, std::vector<int>>& ExtensionMethods::RandomChildsIndex() { return Maps().randomChildsIndex; }

}  // namespace game
