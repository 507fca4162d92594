#include "core/ZombieKinds.h"

#include <string>

#include "core/Invariant.h"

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
    size_t i = size_t(t);
    if (i >= kinds.size()) {
        Broken("ZombieKinds", "type " + std::to_string(int(t)) + " is outside the table");
        i = 0;
    }
    return kinds[i];
}

const ZombieKinds& ZombieKinds::Get() {
    Table& t = Current();
    if (!t.installed) {
        static bool told = false;
        if (!told) Broken("ZombieKinds", "zombie kinds are read before data/zombies.json is installed");
        told = true;
    }
    return t.kinds;
}

void ZombieKinds::Install(const ZombieKinds& table) {
    Table& t = Current();
    t.kinds = table;
    t.installed = true;
}

bool ZombieKinds::Installed() { return Current().installed; }

}  // namespace game
