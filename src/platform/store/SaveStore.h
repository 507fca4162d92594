#pragma once
// Where the save lives and how the program gets its store. The command line is read elsewhere:
//   (default)      OpenSaveStore(DefaultSavePath())
//   --save PATH    OpenSaveStore(PATH)
//   --fresh        OpenFreshStore()

#include <memory>
#include <string>

#include "platform/store/KeyValueStore.h"

namespace eng {

// "$XDG_DATA_HOME/gatehold/save.db", or "~/.local/share/gatehold/save.db" when XDG_DATA_HOME is
// unset, empty or relative (as the XDG rules say).
std::string DefaultSavePath();
// The same rule on given values (null for unset); the home folder of the password database is
// used when `home` is null or empty too.
std::string SavePathFor(const char* xdgDataHome, const char* home);

// The saved store at `path` (folders created as needed). Throws SaveStoreError with the path and
// the reason when the location cannot be used.
std::unique_ptr<KeyValueStore> OpenSaveStore(const std::string& path);

// A throw-away store for runs that must not touch the player's save: an SQLite save in a new
// temporary folder, removed when the store closes, so such runs still behave (and cost) as a real
// one. If no temporary folder can be made, an in-memory store, with a warning in the log.
std::unique_ptr<KeyValueStore> OpenFreshStore();

}  // namespace eng
