/*
 * Keeps the saved values in memory, each under a text key together with its kind. Reads go through
 * one typed lookup that falls back to the caller's default, and writes replace whatever the key
 * held, even if the kind changes.
 */
#include "platform/store/MemoryStore.h"

#include <algorithm>

namespace eng {

namespace {
// Gives null both for an absent key and for a value of another kind, so a key holding the float
// 2.5 reads as the default through GetInt.
template <class T>
const T* Typed(const auto& values, std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

int32_t MemoryStore::GetInt(std::string_view key, int32_t def) const {
    auto* v = Typed<int32_t>(values_, key);
    return v ? *v : def;
}

float MemoryStore::GetFloat(std::string_view key, float def) const {
    auto* v = Typed<float>(values_, key);
    return v ? *v : def;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view def) const {
    auto* v = Typed<std::string>(values_, key);
    return v ? *v : std::string(def);
}

void MemoryStore::GetStringInto(std::string_view key, std::string_view def, std::string& out) const {
    auto* v = Typed<std::string>(values_, key);
    // Copies into the caller's string, which allocates only when its buffer is too short.
    out.assign(v ? std::string_view(*v) : def);
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (auto* s = std::get_if<std::string>(&it->second)) {
        s->assign(value);  // reuses the text's buffer
    } else {
        // The key held a number, so the variant itself has to change kind.
        it->second = std::string(value);
    }
}

void MemoryStore::Put(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void MemoryStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key does nothing.
    if (it != values_.end()) values_.erase(it);
}

std::optional<StoredValue> MemoryStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> MemoryStore::Keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (auto& [k, _] : values_) out.push_back(k);
    // Callers are promised sorted keys, whatever order the container yields.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace eng
