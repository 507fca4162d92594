#pragma once
// Small operations on scene objects that the whole game shares: activation of many objects,
// particle effects, ragdoll forces, contact tests, random values and arrays, delayed actions.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/OrvaneMethods.h"
#include "platform/math/Math.h"
#include "platform/random/Random.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

namespace eng {
class Collider;
struct Collision;
class Rigidbody;
namespace ui {
class Graphic;
}
}  // namespace eng

namespace game {

struct ExtensionMethods {
    using Action = std::function<void()>;

    // ---- delayed actions (run as routines of `owner`; they stop with its object) ----
    static uint64_t Wait(eng::Component& owner, Action action, float time, bool isRealTime = false) {
        return OrvaneMethods::Wait(std::move(action), time, owner, isRealTime, false);
    }
    static uint64_t WaitEndFrame(eng::Component& owner, Action action) {
        return OrvaneMethods::Wait(std::move(action), 0, owner, false, true);
    }

    // ---- objects and effects ----
    static void SetActiveAll(std::span<eng::Object* const> objects, bool on);
    static void SetActiveAll(std::span<const eng::Handle<eng::Object>> objects, bool on);
    // Activates the effect, then plays the particles of each direct child (with its children).
    static void FxPlayAllChild(eng::Object* fx);
    // Activates the effect at once; `delay` later each direct child with particles stops emitting
    // (particles already out live on); if isDeActiveAfter, the effect is deactivated
    // `deActivateTime` after that.
    static void FxStopAllChild(eng::Object* fx, eng::Component& owner, float delay, bool isDeActiveAfter,
                               float deActivateTime);
    // An impulse between the two vectors (per axis) and a random spin on every body under root.
    static void RagDollForce(eng::Object& root, eng::Vec3 minForce, eng::Vec3 maxForce);
    static void ZeroVelocity(eng::Rigidbody& body);
    static std::vector<eng::Vec3> GoTransformsArrayToVector3ArrayPositions(std::span<eng::Object* const> objects);
    // Sets the graphic's alpha, keeping its colour; returns the graphic.
    static eng::ui::Graphic* UIChangeAlpha(eng::ui::Graphic* graphic, float alpha);
    // A pop-in: the object's scale goes to zero and tweens back to what it was in `time` seconds
    // after `delay`, calling `onComplete` (if any) at the end. If no tween can be made, the scale is
    // put back and no tween is returned.
    static std::optional<eng::tween::Tween> TwScaleZeoroToDefault(eng::Object* obj, float time, float delay,
                                                                 eng::tween::Ease ease, Action onComplete = {});

    // ---- contacts ----
    static bool IsNameStartWith(const eng::Collider& other, std::string_view text);
    static bool IsNameStartWith(const eng::Collision& other, std::string_view text);
    static bool IsWithTag(const eng::Collider& other, std::string_view tag);

    // ---- random values and arrays ----
    // x, y, z each uniform between the same axes of min and max; with isSameAxis one value drawn
    // between min.x and max.x for all three.
    static eng::Vec3 Random(eng::Vec3 ignored, eng::Vec3 min, eng::Vec3 max, bool isSameAxis);
    // Shuffles in place with a new generator each call.
    template <class T>
    static void Random(std::vector<T>& list);
    // A new array in random order: each element gets a random key, sorted by key, ties in order.
    template <class T>
    static std::vector<T> RandomArray(const std::vector<T>& array);
    template <class T>
    static std::vector<T> AddtoArray(const std::vector<T>& array, T value);
    template <class T>
    static std::vector<T> RemoveAt(const std::vector<T>& array, int index);

    // A random child index in [0, count) that avoids indices already used in the category (up to
    // eight draws; the last one is taken even if used). `owner` plays no part in the result.
    static int GetRandomIndexChild(const eng::Component* owner, const std::string& category, int count);
    static void RandomChildRegister(const eng::Component* owner, const std::string& objectKey, int index);
    static std::optional<int> GetLastLevelChildIndex(const eng::Component* owner, const std::string& objectKey);

    // The per-run maps behind the three operations above (read by tests).
    static const std::map<std::string, std::vector<int>>& RandomChildsIndex();
};

template <class T>
void ExtensionMethods::Random(std::vector<T>& list) {
    eng::Rng rng = eng::Random::NewGenerator();
    size_t n = list.size();
    while (n > 1) {
        size_t k = size_t(rng.Range(0, int(n)));
        --n;
        std::swap(list[k], list[n]);
    }
}

template <class T>
std::vector<T> ExtensionMethods::RandomArray(const std::vector<T>& array) {
    std::vector<std::pair<int, size_t>> keyed;
    keyed.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i) keyed.emplace_back(eng::Random::Generator().NextInt(), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<T> out;
    out.reserve(array.size());
    for (auto& [key, i] : keyed) out.push_back(array[i]);
    return out;
}

template <class T>
std::vector<T> ExtensionMethods::AddtoArray(const std::vector<T>& array, T value) {
    std::vector<T> out(array);
    out.push_back(std::move(value));
    return out;
}

template <class T>
std::vector<T> ExtensionMethods::RemoveAt(const std::vector<T>& array, int index) {
    std::vector<T> out;
    out.reserve(array.empty() ? 0 : array.size() - 1);
    for (size_t i = 0; i < array.size(); ++i)
        if (int(i) != index) out.push_back(array[i]);
    return out;
}

}  // namespace game
