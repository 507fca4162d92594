#pragma once
// The persistent key-value store: the game's only save. Integers, floats and texts under text keys.
//
// Contract:
//  - every write is visible to the next read at once (reads come from memory, a few tens of ns);
//  - Flush() makes everything written so far durable: with the SQLite store the flushed writes of a
//    frame are committed together, off the main thread, right after the frame (EndFrame); Sync()
//    waits until that has happened;
//  - writes made inside an AtomicWrite scope reach the disk together or not at all;
//  - reading a key stored with another kind gives the default, as an absent key does.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

using StoredValue = std::variant<int32_t, float, std::string>;

// How the save stands, for the player and for scripts: how it was found when opened and whether
// writes reach the disk. A store without a file reports nothing.
struct SaveHealth {
    std::string opening;        // "created", "opened", "restored" or "replaced"; empty without a file
    std::string openNotice;     // what the player was told about the opening, empty when nothing
    uint64_t failedWrites = 0;  // attempts to write that failed since the save was opened
    size_t unsaved = 0;         // writes kept in memory after a failed attempt, to be tried again
    std::string lastError;      // the newest failure; empty once an attempt succeeds
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual int32_t GetInt(std::string_view key, int32_t def = 0) const = 0;
    virtual float GetFloat(std::string_view key, float def = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view def = "") const = 0;
    // The text into `out`, whose buffer is reused: a reader that keeps its buffer asks the heap
    // nothing once it is long enough.
    virtual void GetStringInto(std::string_view key, std::string_view def, std::string& out) const {
        out = GetString(key, def);
    }
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::optional<StoredValue> Find(std::string_view key) const = 0;
    virtual std::vector<std::string> Keys() const = 0;  // sorted

    // Marks everything written so far for the disk.
    virtual void Flush() = 0;
    // Called by the loop once a frame: hands the flushed writes to the disk.
    virtual void EndFrame() {}
    // Blocks until every flushed write is on disk. False when the disk refused them: they stay in
    // memory, are tried again, and Health() says why.
    virtual bool Sync() { return true; }
    // Writes even the unflushed values and closes; the store stays readable. Called at quit.
    virtual void Close() {}

    virtual SaveHealth Health() const { return {}; }
    // Lines the player should read (a save restored from a backup, writes that failed ...), each
    // handed out once; the program shows them.
    virtual std::vector<std::string> TakeNotices() { return {}; }

    // Groups writes: nested scopes join the outer one; flushes inside are held until the end.
    virtual void BeginAtomic() = 0;
    virtual void EndAtomic() = 0;
};

class AtomicWrite {
public:
    explicit AtomicWrite(KeyValueStore& s) : s_(s) { s_.BeginAtomic(); }
    ~AtomicWrite() { s_.EndAtomic(); }
    AtomicWrite(const AtomicWrite&) = delete;
    AtomicWrite& operator=(const AtomicWrite&) = delete;

private:
    KeyValueStore& s_;
};

// Static access to the current engine's store, as the game's saved properties use it.
struct Prefs {
    static KeyValueStore& Store();
    static int32_t GetInt(std::string_view key, int32_t def = 0) { return Store().GetInt(key, def); }
    static float GetFloat(std::string_view key, float def = 0) { return Store().GetFloat(key, def); }
    static std::string GetString(std::string_view key, std::string_view def = "") {
        return Store().GetString(key, def);
    }
    static void GetStringInto(std::string_view key, std::string_view def, std::string& out) {
        Store().GetStringInto(key, def, out);
    }
    static void SetInt(std::string_view key, int32_t v) { Store().SetInt(key, v); }
    static void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
    static void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void Save() { Store().Flush(); }
};

}  // namespace eng
