/*
 * Holds one program-wide copy of the store tables: Install replaces it whole and marks it present,
 * while Get hands out a reference to it and reports a read before that once, not on each call.
 */
#include "store/StoreTables.h"

#include "core/Invariant.h"

namespace game {

namespace {

struct Current {
    StoreTables tables;
    bool installed = false;
};

Current& Tables() {
    static Current c;
    return c;
}

}  // namespace

const StoreTables& StoreTables::Get() {
    Current& c = Tables();
    if (!c.installed) {
        static bool told = false;
        if (!told) Broken("StoreTables", "the store tables are read before data/stores.json is installed");
        told = true;
    }
    return c.tables;
}

void StoreTables::Install(const StoreTables& tables) {
    Current& c = Tables();
    c.tables = tables;
    c.installed = true;
}

bool StoreTables::Installed() { return Tables().installed; }

}  // namespace game
