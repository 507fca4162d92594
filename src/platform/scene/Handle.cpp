#include "platform/scene/Handle.h"

#include <vector>

namespace eng {
namespace {
struct Slot {
    SceneItem* item = nullptr;
    uint32_t version = 1;
};
struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
    std::vector<uint32_t> free;
};
SlotTable& Table() {
    static SlotTable t;
    return t;
}
}  // namespace

Slots::Id Slots::Acquire(SceneItem* item) {
    auto& t = Table();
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
    auto& t = Table();
    if (id.index == 0 || id.index >= t.slots.size()) return;
    Slot& s = t.slots[id.index];
    if (s.version != id.version) return;
    s.item = nullptr;
    ++s.version;
    t.free.push_back(id.index);
}

SceneItem* Slots::Resolve(Id id) {
    auto& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.version == id.version ? s.item : nullptr;
}

}  // namespace eng
