#pragma once
// Saved values: a key in the store with its kind and default, one template for every kind. Reading reads the store
// every time (the default when the key is absent); writing writes and, as a rule, flushes at once, so every reader sees
// the latest value and a flushed write survives a crash.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/store/KeyValueStore.h"

namespace game {

// How each kind of value sits in the store. A flag is stored as an integer: 1 for true, 0 for
// false; any non-zero value reads as true.
template <class T>
struct SavedKind;
template <>
struct SavedKind<int32_t> {
    using In = int32_t;
    static int32_t Read(const std::string& k, int32_t d) { return eng::Prefs::GetInt(k, d); }
    static void Write(const std::string& k, int32_t v) { eng::Prefs::SetInt(k, v); }
};
template <>
struct SavedKind<float> {
    using In = float;
    static float Read(const std::string& k, float d) { return eng::Prefs::GetFloat(k, d); }
    static void Write(const std::string& k, float v) { eng::Prefs::SetFloat(k, v); }
};
template <>
struct SavedKind<bool> {
    using In = bool;
    static bool Read(const std::string& k, bool d) { return eng::Prefs::GetInt(k, d ? 1 : 0) != 0; }
    static void Write(const std::string& k, bool v) { eng::Prefs::SetInt(k, v ? 1 : 0); }
};
template <>
struct SavedKind<std::string> {
    using In = std::string_view;
    static std::string Read(const std::string& k, const std::string& d) { return eng::Prefs::GetString(k, d); }
    static void ReadInto(const std::string& k, const std::string& d, std::string& out) {
        eng::Prefs::GetStringInto(k, d, out);
    }
    static void Write(const std::string& k, std::string_view v) { eng::Prefs::SetString(k, v); }
};

template <class T>
class Saved {
public:
    Saved(std::string key, T def, bool flush = true) : key_(std::move(key)), def_(std::move(def)), flush_(flush) {}
    T Get() const { return SavedKind<T>::Read(key_, def_); }
    // The text into `out`, reusing its buffer.
    void GetInto(std::string& out) const requires std::is_same_v<T, std::string> {
        SavedKind<T>::ReadInto(key_, def_, out);
    }
    void Set(typename SavedKind<T>::In v) const {
        SavedKind<T>::Write(key_, v);
        if (flush_) eng::Prefs::Save();
    }
    void Add(T delta) const requires std::is_same_v<T, int32_t> { Set(Get() + delta); }
    // Only exactly 1 reads as true (the interface's sound and vibration switches read it so).
    bool GetStrict() const requires std::is_same_v<T, bool> { return eng::Prefs::GetInt(key_, def_ ? 1 : 0) == 1; }
    const std::string& key() const { return key_; }
    const T& defaultValue() const { return def_; }
    operator T() const requires(!std::is_same_v<T, std::string>) { return Get(); }

private:
    std::string key_;
    T def_;
    bool flush_;
};

using SavedInt = Saved<int32_t>;
using SavedFloat = Saved<float>;
using SavedFlag = Saved<bool>;
using SavedText = Saved<std::string>;  // used for UTC stamps (eng::DateTime::ToText / Parse)

// Composed keys: a fixed prefix followed directly by an owner-dependent part, no separator.
inline std::string ComposeKey(std::string_view prefix, std::string_view part) {
    std::string k;
    k.reserve(prefix.size() + part.size());
    k.append(prefix).append(part);
    return k;
}

// A composed saved value kept by its owner: the key is built once and again only when the owner's
// part changes (an object renamed), so reading and writing it every frame or kill asks the heap
// nothing. `make` is the key's function in SavedKeys.h, which holds its prefix and default.
template <class T>
class ComposedSaved {
public:
    using Make = Saved<T> (*)(std::string_view part);
    explicit ComposedSaved(Make make) : make_(make) {}
    const Saved<T>& For(std::string_view part) const {
        if (!saved_ || part != part_) {
            part_.assign(part);
            saved_.emplace(make_(part));
        }
        return *saved_;
    }

private:
    Make make_;
    mutable std::string part_;
    mutable std::optional<Saved<T>> saved_;
};

}  // namespace game
