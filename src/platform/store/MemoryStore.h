#pragma once
// The in-memory store: the same behaviour as the saved one, nothing on disk. Used by tests and
// by `--fresh` runs' fallbacks.

#include <map>

#include "platform/store/KeyValueStore.h"

namespace eng {

class MemoryStore : public KeyValueStore {
public:
    int32_t GetInt(std::string_view key, int32_t def = 0) const override;
    float GetFloat(std::string_view key, float def = 0) const override;
    std::string GetString(std::string_view key, std::string_view def = "") const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    bool HasKey(std::string_view key) const override;
    std::optional<StoredValue> Find(std::string_view key) const override;
    std::vector<std::string> Keys() const override;
    void Flush() override { ++flushCount_; }
    void BeginAtomic() override { ++atomicDepth_; }
    void EndAtomic() override {
        if (atomicDepth_ > 0) --atomicDepth_;
    }

    int FlushCount() const { return flushCount_; }

protected:
    std::map<std::string, StoredValue, std::less<>> values_;
    int flushCount_ = 0;
    int atomicDepth_ = 0;
};

}  // namespace eng
