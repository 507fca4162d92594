#pragma once
// The program's command line.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool fresh = false;
    bool debug = false;
    std::optional<uint64_t> seed;
    std::string savePath;      // empty: the user's data directory
    std::string scriptPath;    // "-" for standard input
    std::string screenshotPath;
    int frames = 0;
};

}  // namespace app
