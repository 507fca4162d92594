#pragma once
// The in-memory store: the same behaviour as the saved one, nothing on disk. Used by tests and as
// the fallback when no save file can be made.

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/store/KeyValueStore.h"

namespace eng {

// Hashes string_view and string alike, so lookups by string_view allocate nothing. Deliberately not
// noexcept: libstdc++ then keeps each key's hash in its node and compares hashes before texts, which
// matters for the game's keys (long, and sharing prefixes such as "isUnlockWeaponInfo").
struct StoreKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class MemoryStore : public KeyValueStore {
public:
    int32_t GetInt(std::string_view key, int32_t def = 0) const override;
    float GetFloat(std::string_view key, float def = 0) const override;
    std::string GetString(std::string_view key, std::string_view def = "") const override;
    void GetStringInto(std::string_view key, std::string_view def, std::string& out) const override;
    void SetInt(std::string_view key, int32_t value) override { Put(key, value); }
    void SetFloat(std::string_view key, float value) override { Put(key, value); }
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    std::optional<StoredValue> Find(std::string_view key) const override;
    std::vector<std::string> Keys() const override;
    void Flush() override { ++flushCount_; }
    void BeginAtomic() override { ++atomicDepth_; }
    void EndAtomic() override {
        if (atomicDepth_ > 0) --atomicDepth_;
    }

    int FlushCount() const { return flushCount_; }
    // Stores a value of any kind.
    void Put(std::string_view key, StoredValue value);

protected:
    std::unordered_map<std::string, StoredValue, StoreKeyHash, std::equal_to<>> values_;
    int flushCount_ = 0;
    int atomicDepth_ = 0;
};

}  // namespace eng
