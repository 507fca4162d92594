/*
 * Deletes the collected keys before a single flush covers them all.
 */
#include "core/SavedKeys.h"

namespace game {

void WorldResetKeys::DeleteAll() {
    auto& store = eng::Prefs::Store();
    for (auto& k : keys_) store.DeleteKey(k);
    store.Flush();
    keys_.clear();
}

}  // namespace game
