#include "platform/scene/Handle.h"

namespace eng {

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
    if (id.index == 0 || id.index >= t.slots.size()) return;
    Slot& s = t.slots[id.index];
    if (s.version != id.version) return;
    s.item = nullptr;
    ++s.version;
    t.free.push_back(id.index);
}

}  // namespace eng
