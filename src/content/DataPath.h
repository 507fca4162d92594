#pragma once
// Where the designer data (data/) is found: GATEHOLD_DATA when set, else the source tree's folder.

#include <string>

namespace content {
std::string DataDir();
}
