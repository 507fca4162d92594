#pragma once
// Handles: an index and a version into the scene's slot table instead of a pointer.
// A handle reads as empty once its target is destroyed, so "if it exists" checks are safe.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

class SceneItem;

// The slot table shared by objects and components. Slots are reused with a bumped version.
class Slots {
public:
    struct Id {
        uint32_t index = 0;  // 0 means no slot
        uint32_t version = 0;
        constexpr bool operator==(const Id&) const = default;
    };
    static Id Acquire(SceneItem* item);
    static void Release(Id id);
    // Every handle read comes here, so it stays inline.
    static SceneItem* Resolve(Id id) {
        const Table& t = table();
        if (id.index >= t.slots.size()) return nullptr;
        const Slot& s = t.slots[id.index];
        return s.version == id.version ? s.item : nullptr;
    }

private:
    struct Slot {
        SceneItem* item = nullptr;
        uint32_t version = 1;
    };
    struct Table {
        std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
        std::vector<uint32_t> free;
    };
    static Table& table() {
        static Table t;
        return t;
    }
};

class SceneItem {
public:
    // Objects and components come from the engine's block pool: a new copy of a template (each
    // fight's zombies) takes the memory of the objects and components destroyed before it.
    static void* operator new(std::size_t n);
    static void operator delete(void* p) noexcept;

    SceneItem() : slot_(Slots::Acquire(this)) {}
    virtual ~SceneItem() { Slots::Release(slot_); }
    SceneItem(const SceneItem&) = delete;
    SceneItem& operator=(const SceneItem&) = delete;
    Slots::Id SlotId() const { return slot_; }
    // Set when destruction has been asked for; the item stays usable until the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

protected:
    friend class Scene;
    bool destroyPending_ = false;

private:
    Slots::Id slot_;
};

template <class T>
class Handle {
public:
    constexpr Handle() = default;
    constexpr Handle(std::nullptr_t) {}
    Handle(T* p) : id_(p ? static_cast<const SceneItem*>(p)->SlotId() : Slots::Id{}) {}
    Handle(T& p) : id_(static_cast<const SceneItem&>(p).SlotId()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : Handle(o.get()) {}

    T* get() const {
        if (id_.index == 0) return nullptr;
        return static_cast<T*>(Slots::Resolve(id_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void Reset() { id_ = {}; }
    Slots::Id Id() const { return id_; }

private:
    Slots::Id id_{};
};

}  // namespace eng
