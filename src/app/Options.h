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
    bool autoplay = false;   // the autoplay player plays the campaign
    int autoplayLevels = 0;  // with autoplay: levels to try (0: maps 1 to 5, the bonus levels, the endless mode)
    bool window = false;     // a window asked for: no headless run in its place when there is no display
    std::optional<uint64_t> seed;
    std::string savePath;    // empty: the user's data directory
    std::string scriptPath;  // "-" for standard input
    std::string screenshotPath;
    std::string recordPath;  // a window's session written as a driver script
    std::string reportDir;   // the balance report's folder: balance.csv and balance.png at the end of the run
    std::string adsFill;     // the local advert service's fill: always, never or a probability
    int frames = -1;         // headless or screenshot: frames to run (-1: not given)
    int width = 1280;
    int height = 720;
};

enum class ParseOutcome { Run, ExitOk, ExitError };

// Parses argv into `out`; prints help or the error itself. ExitOk after --help.
ParseOutcome ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
