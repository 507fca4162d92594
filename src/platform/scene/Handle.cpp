/*
 * Gives scene items their memory and their slots in the table that handles look up. An item
 * acquires a slot when constructed and releases it when destroyed, and freed slots are reused.
 */
#include "platform/scene/Handle.h"

#include <new>

#include "platform/BlockPool.h"

namespace eng {

// Under the address sanitizer they stay on the heap, where it can see a use after destruction.
#if defined(__SANITIZE_ADDRESS__)
void* SceneItem::operator new(std::size_t n) { return ::operator new(n); }
void SceneItem::operator delete(void* p) noexcept { ::operator delete(p); }
#else
void* SceneItem::operator new(std::size_t n) {
    if (void* p = PooledAlloc(n)) return p;
    throw std::bad_alloc();
}
void SceneItem::operator delete(void* p) noexcept { PooledFree(p); }
#endif

Slots::Id Slots::Acquire(SceneItem* item) {
    Table& t = table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].item = item;
    return {index, t.slots[index].version};
}

void Slots::Release(Id id) {
    Table& t = table();
    // Slot 0 never enters the free list, so no item gets the index that means empty.
    if (id.index == 0 || id.index >= t.slots.size()) return;
    Slot& s = t.slots[id.index];
    if (s.version != id.version) return;
    s.item = nullptr;
    // After slot 5 goes from version 1 to 2, an old handle {5, 1} resolves to null.
    ++s.version;
    t.free.push_back(id.index);
}

}  // namespace eng
