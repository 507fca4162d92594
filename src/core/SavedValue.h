#pragma once
// Saved values: a key in the store with its kind and default. Reading reads the store every time
// (the default when the key is absent); writing writes and, as a rule, flushes at once, so every
// reader sees the latest value and a flushed write survives a crash.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/store/KeyValueStore.h"

namespace game {

class SavedInt {
public:
    SavedInt(std::string key, int32_t def, bool flush = true) : key_(std::move(key)), def_(def), flush_(flush) {}
    int32_t Get() const { return eng::Prefs::GetInt(key_, def_); }
    void Set(int32_t v) const {
        eng::Prefs::SetInt(key_, v);
        if (flush_) eng::Prefs::Save();
    }
    void Add(int32_t delta) const { Set(Get() + delta); }
    const std::string& key() const { return key_; }
    int32_t defaultValue() const { return def_; }
    operator int32_t() const { return Get(); }

private:
    std::string key_;
    int32_t def_;
    bool flush_;
};

class SavedFloat {
public:
    SavedFloat(std::string key, float def, bool flush = true) : key_(std::move(key)), def_(def), flush_(flush) {}
    float Get() const { return eng::Prefs::GetFloat(key_, def_); }
    void Set(float v) const {
        eng::Prefs::SetFloat(key_, v);
        if (flush_) eng::Prefs::Save();
    }
    const std::string& key() const { return key_; }
    float defaultValue() const { return def_; }
    operator float() const { return Get(); }

private:
    std::string key_;
    float def_;
    bool flush_;
};

// A flag stored as an integer: 1 for true, 0 for false; any non-zero value reads as true.
class SavedFlag {
public:
    SavedFlag(std::string key, bool def, bool flush = true) : key_(std::move(key)), def_(def), flush_(flush) {}
    bool Get() const { return eng::Prefs::GetInt(key_, def_ ? 1 : 0) != 0; }
    // Only exactly 1 reads as true (the interface's sound and vibration switches read it so).
    bool GetStrict() const { return eng::Prefs::GetInt(key_, def_ ? 1 : 0) == 1; }
    void Set(bool v) const {
        eng::Prefs::SetInt(key_, v ? 1 : 0);
        if (flush_) eng::Prefs::Save();
    }
    const std::string& key() const { return key_; }
    bool defaultValue() const { return def_; }
    operator bool() const { return Get(); }

private:
    std::string key_;
    bool def_;
    bool flush_;
};

// A text, used for UTC stamps (eng::DateTime::ToText / Parse).
class SavedText {
public:
    SavedText(std::string key, std::string def, bool flush = true)
        : key_(std::move(key)), def_(std::move(def)), flush_(flush) {}
    std::string Get() const { return eng::Prefs::GetString(key_, def_); }
    void Set(std::string_view v) const {
        eng::Prefs::SetString(key_, v);
        if (flush_) eng::Prefs::Save();
    }
    const std::string& key() const { return key_; }
    const std::string& defaultValue() const { return def_; }

private:
    std::string key_;
    std::string def_;
    bool flush_;
};

// Composed keys: a fixed prefix followed directly by an owner-dependent part, no separator.
inline std::string ComposeKey(std::string_view prefix, std::string_view part) {
    std::string k;
    k.reserve(prefix.size() + part.size());
    k.append(prefix).append(part);
    return k;
}

}  // namespace game
