// gatehold_soak: plays a long generated game (see SoakScript.h) through the real program, headless
// on a throw-away save, a level at a time, and reads the program's resident memory as it goes.
// Fails (status 1) when the program crashes, a check of the script fails, it stops answering, it
// ends with another status than 0, its standard error holds a sanitizer report, or its resident
// memory grew by more than --max-growth over the second half of the levels (by then every pool,
// cache and world has been through its largest use, so growth there is memory kept for good).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "harness/ChildProcess.h"
#include "harness/SoakScript.h"

using namespace harness;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Settings {
    std::string program = GATEHOLD_PROGRAM;
    int levels = 400;
    uint32_t seed = 1;
    int reportEvery = 50;
    // No command-line option sets this. It picks the level of one extra memory figure in the
    // closing line and has no part in the verdict.
    int warmLevel = 20;
    double maxGrowthMiB = 1;
    double levelTimeout = 600;
    std::string scriptOut;
    bool printScript = false;
};

// Takes KiB, the unit of the memory readings, and divides by a floating 1024 so that the fraction
// survives: 1536 gives "1.5 MiB".
std::string MiB(long kib) { return fmt::format("{:.1f} MiB", kib / 1024.0); }

// Describes the last state line for progress and failure messages. A path the state lacks becomes
// "?" rather than an exception, so a malformed or partial state can't hide the failure being
// reported.
std::string Where(const nlohmann::json& state) {
    auto get = [&state](const char* path) {
        nlohmann::json::json_pointer p(path);
        return state.contains(p) ? state.at(p).dump() : "?";
    };
    return fmt::format("world {} map {} level {}, frame {}, {} coins", get("/progress/world"), get("/progress/map"),
                       get("/progress/level"), get("/frame"), get("/balances/coins"));
}

// Returns 0 for a pass, 1 for a failed soak and 2 when the temporary folder or the script file
// can't be made. The whole script is generated before the program starts, then fed to it chunk by
// chunk.
int Run(const Settings& s) {
    SoakMix mix;
    std::vector<SoakChunk> chunks = MakeSoak(s.seed, s.levels, &mix);
    // Comes before any folder or child is made, and prints nothing but the script, so the output
    // can be saved and replayed as it is.
    if (s.printScript) {
        for (auto& c : chunks) std::cout << c.script;
        return 0;
    }
    std::string dir;
    {
        std::string tmpl = (fs::temp_directory_path() / "gatehold-soak-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable copy of the path.
        if (!mkdtemp(tmpl.data())) {
            std::cerr << "soak: cannot make a temporary folder in " << fs::temp_directory_path() << "\n";
            return 2;
        }
        dir = tmpl;
    }
    const std::string scriptPath = s.scriptOut.empty() ? dir + "/soak.script" : s.scriptOut;
    {
        // The child gets its script through its input, not from this file, which is there for
        // replaying a run. The block closes it before the child starts.
        std::ofstream out(scriptPath);
        for (auto& c : chunks) out << c.script;
        // One test after the writes also catches a failed open, as the stream stays in its failed
        // state.
        if (!out) {
            std::cerr << "soak: cannot write " << scriptPath << "\n";
            return 2;
        }
    }
    const std::string errPath = dir + "/stderr";
    fmt::print(
        "soak: {} levels, seed {} ({} retries, {} revive presses, {} fought out, {} world changes, {} bonus and {} "
        "endless visits, {} weapon changes, {} stick moves)\n",
        s.levels, s.seed, mix.retries, mix.revives, mix.foughtOut, mix.worldChanges, mix.bonusVisits, mix.endlessVisits,
        mix.weaponChanges, mix.stickMoves);
    std::fflush(stdout);

    // Leaves the temporary folder in place, since the message points into it, and returns 1 so
    // that callers can return its result directly.
    auto fail = [&](const std::string& why) {
        fmt::print("soak: seed {} FAILED: {}\n  the script: {}\n  standard error ({}):\n{}", s.seed, why, scriptPath,
                   errPath, TailOfFile(errPath, 40));
        return 1;
    };

    const auto start = Clock::now();
    ChildProcess child({s.program, "--headless", "--fresh", "--seed", std::to_string(s.seed), "--script", "-"},
                       errPath);
    nlohmann::json state;
    // Readings after the prologue, at the warm level, halfway and after the newest chunk. Only the
    // last two decide whether memory grew too much.
    Memory first, warm, middle, last;
    for (const SoakChunk& chunk : chunks) {
        // The next chunk goes out only after this one's state line, so the memory is read between
        // levels. If sending fails, the checks after the loop judge how the program ended.
        if (!child.Send(chunk.script)) break;
        bool marked = false;
        while (!marked) {
            auto line = child.ReadLine(std::chrono::milliseconds(long(s.levelTimeout * 1000)));
            if (!line) {
                // No line means either a timeout or the end of the output; only in the second case
                // is there an exit to wait for and describe.
                if (child.TimedOut())
                    return fail(fmt::format("level {} took more than {} s", chunk.level + 1, s.levelTimeout));
                ExitInfo how = child.Wait(std::chrono::seconds(10));
                return fail(fmt::format("the program ended during level {} ({}), last at {}", chunk.level + 1,
                                        how.Describe(), state.is_null() ? "the start" : Where(state)));
            }
            // A line starting with "line " is the driver's complaint about the script, so the run
            // is lost. The wait is there to add the exit status to the message.
            if (line->rfind("line ", 0) == 0) {
                ExitInfo how = child.Wait(std::chrono::seconds(30));
                return fail(fmt::format("during level {}: {} ({}), last at {}", chunk.level + 1, *line, how.Describe(),
                                        state.is_null() ? "the start" : Where(state)));
            }
            if (!line->empty() && (*line)[0] == '{') {
                // With exceptions turned off, malformed JSON yields a discarded value, which still
                // ends the chunk.
                state = nlohmann::json::parse(*line, nullptr, false);
                marked = true;
            }
        }
        auto mem = ReadMemory(child.pid());
        if (!mem) return fail("cannot read /proc/" + std::to_string(child.pid()) + "/status");
        if (chunk.level == 0) first = *mem;
        // A run shorter than the warm level takes this reading at its last level: with 10 levels,
        // at 10 instead of 20.
        if (chunk.level == std::min(s.warmLevel, s.levels)) warm = *mem;
        // The division rounds down: 400 levels give 200, 5 give 2, and 1 gives 0, which is the
        // prologue's reading.
        if (chunk.level == s.levels / 2) middle = *mem;
        last = *mem;
        // The last level is reported even off the interval: 120 levels at every 50 give lines at
        // 50, 100 and 120.
        if (chunk.level > 0 && (chunk.level % s.reportEvery == 0 || chunk.level == s.levels)) {
            fmt::print("soak: level {:4}: {}; RSS {} (peak {}); {:.1f} s\n", chunk.level, Where(state),
                       MiB(mem->rssKiB), MiB(mem->peakKiB),
                       std::chrono::duration<double>(Clock::now() - start).count());
            std::fflush(stdout);
        }
    }
    child.Send("quit\n");
    child.CloseInput();
    ExitInfo how = child.Wait(std::chrono::seconds(300));
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (child.TimedOut()) return fail("the program did not end after quit");
    // A program killed by a signal has not exited, so it fails here whatever its status field
    // holds.
    if (!how.exited || how.status != 0) return fail("the program ended with " + how.Describe());
    // Checked apart from the exit status, so a report fails the run even when the program ended
    // with 0.
    if (auto report = FindSanitizerReport(errPath)) return fail("standard error holds a report: " + *report);
    // Compares two readings, not peaks, and is negative when memory shrank, which passes. From
    // 102400 to 103936 KiB is 1.5 MiB, over the default limit of 1.
    const double growth = (last.rssKiB - middle.rssKiB) / 1024.0;
    if (s.maxGrowthMiB > 0 && growth > s.maxGrowthMiB)
        return fail(fmt::format("the resident memory grew by {:.1f} MiB from level {} to level {} ({} to {}), more "
                                "than {:.1f} MiB",
                                growth, s.levels / 2, s.levels, MiB(middle.rssKiB), MiB(last.rssKiB), s.maxGrowthMiB));
    fmt::print(
        "soak: seed {}: {} levels in {:.1f} s, {}; RSS {} at the start, {} at level {}, {} at level {}, {} at the "
        "end ({:+.1f} MiB since level {}), peak {}; ended with status 0, no sanitizer report\n",
        s.seed, s.levels, wall, Where(state), MiB(first.rssKiB), MiB(warm.rssKiB), std::min(s.warmLevel, s.levels),
        MiB(middle.rssKiB), s.levels / 2, MiB(last.rssKiB), growth, s.levels / 2, MiB(last.peakKiB));
    // Reached only on success. A script written elsewhere with --script-out stays.
    fs::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    CLI::App app{"Plays a long generated game through the real program and watches its memory."};
    app.add_option("--program", s.program, "The program to run")->check(CLI::ExistingFile);
    app.add_option("--levels", s.levels, "Levels to win")->check(CLI::PositiveNumber);
    app.add_option("--seed", s.seed, "Seed of the script and of the game");
    app.add_option("--report-every", s.reportEvery, "A progress line every this many levels")
        ->check(CLI::PositiveNumber);
    app.add_option("--level-timeout", s.levelTimeout, "Seconds a level may take before the program counts as hung")
        ->check(CLI::PositiveNumber);
    app.add_option("--max-growth", s.maxGrowthMiB,
                   "MiB the resident memory may grow over the second half of the levels (0: no limit); "
                   "under the address sanitizer, whose quarantine of freed memory makes it swing by some "
                   "10 MiB, give 32")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--script-out", s.scriptOut, "Also write the whole script here (to replay it with the program)");
    app.add_flag("--print-script", s.printScript, "Print the script and run nothing");
    // The macro returns from main by itself on a bad option or after printing the help.
    CLI11_PARSE(app, argc, argv);
    try {
        return Run(s);
    } catch (const std::exception& e) {
        // Exceptions give status 2, which keeps them apart from a failed soak's 1.
        std::cerr << "soak: " << e.what() << "\n";
        return 2;
    }
}
