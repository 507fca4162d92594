/*
 * Holds the program's single zombie table. Install copies a table in and marks it present; Get
 * then hands out that same storage, and operator[] picks a row by the type's number.
 */
#include "core/ZombieKinds.h"

#include <cassert>
#include <string>

#include "platform/log/Log.h"

namespace game {

namespace {

struct Table {
    ZombieKinds kinds;
    bool installed = false;
};

Table& Current() {
    static Table t;
    return t;
}

}  // namespace

const ZombieKind& ZombieKinds::operator[](ZombieType t) const {
    // A negative type turns into a huge size_t, so the one upper-bound test catches it too.
    size_t i = size_t(t);
    assert(i < kinds.size() && "a zombie type outside the table");
    // Repeated because NDEBUG removes the assert.
    if (i >= kinds.size()) {
        eng::Log::Error("zombie kinds: type " + std::to_string(int(t)) + " is outside the table");
        i = 0;
    }
    return kinds[i];
}

const ZombieKinds& ZombieKinds::Get() {
    Table& t = Current();
    if (!t.installed) {
        assert(!"the zombie kinds are read before data/zombies.json is installed");
        static bool told = false;
        if (!told) eng::Log::Error("zombie kinds: read before data/zombies.json is installed");
        told = true;
    }
    return t.kinds;
}

void ZombieKinds::Install(const ZombieKinds& table) {
    Table& t = Current();
    // Overwritten in place, so references from an earlier Get now show the new rows.
    t.kinds = table;
    t.installed = true;
}

bool ZombieKinds::Installed() { return Current().installed; }

}  // namespace game
