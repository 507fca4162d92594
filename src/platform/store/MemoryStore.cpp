#include "platform/store/MemoryStore.h"

namespace eng {

int32_t MemoryStore::GetInt(std::string_view key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return def;
}

float MemoryStore::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

void MemoryStore::SetInt(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

void MemoryStore::SetFloat(std::string_view key, float value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::string(value));
    else
        it->second = std::string(value);
}

void MemoryStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

bool MemoryStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<StoredValue> MemoryStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> MemoryStore::Keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (auto& [k, _] : values_) out.push_back(k);
    return out;
}

}  // namespace eng
