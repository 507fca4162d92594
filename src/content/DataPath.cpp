/*
 * Picks the data folder at run time; an empty GATEHOLD_DATA counts as unset.
 */
#include "content/DataPath.h"

#include <cstdlib>

namespace content {
std::string DataDir() {
    if (const char* env = std::getenv("GATEHOLD_DATA"); env && *env) return env;
    return GATEHOLD_DATA_DIR;
}
}  // namespace content
