// gatehold_killloop: runs the real program headless on one save, writing and fighting, kills it
// with SIGKILL at random moments, and after every kill checks the save: whole, nothing moved aside,
// every acknowledged value there, currencies adding up (see KillLoop.h). Ends after --kills kills or
// --minutes minutes, whichever comes first; exit status 1 on any failure.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "harness/ChildProcess.h"
#include "harness/KillLoop.h"

using namespace harness;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Settings {
    std::string program = GATEHOLD_PROGRAM;
    long kills = 0;
    double minutes = 0;
    uint32_t seed = 0;
    std::string dir;
    double stepTimeout = 120;
    bool verbose = false;
};

// Typical time from sending a step to its acknowledgement, per kind, so that kill moments spread
// evenly over a step. Starts from a guess and follows the measurements.
struct Durations {
    double seconds[3] = {0.1, 0.005, 0.1};
    double& of(Step::Kind k) { return seconds[int(k)]; }
    void Measure(Step::Kind k, double s) { of(k) = 0.8 * of(k) + 0.2 * s; }
};

struct Totals {
    long kills = 0;
    long killsIn[3] = {};   // by the kind of step that was running
    long killsBetween = 0;  // the running step had just been acknowledged
    long acknowledged = 0;
    long fights = 0;
    long crashes = 0;  // children that ended before their kill
    long failures = 0;
};

// What a child printed that the loop reads: state lines, "KEY = VALUE" lines, the driver's
// complaints ("line N: ...").
struct Output {
    nlohmann::json lastState;
    std::vector<std::pair<std::string, std::string>> printed;
    std::vector<std::string> complaints;
    std::optional<int32_t> ackedSeq;

    void Take(const std::string& line) {
        if (line.empty()) return;
        if (line[0] == '{') {
            lastState = nlohmann::json::parse(line, nullptr, false);
            return;
        }
        if (line.rfind("line ", 0) == 0) {
            complaints.push_back(line);
            return;
        }
        auto eq = line.find(" = ");
        if (eq == std::string::npos) return;
        std::string key = line.substr(0, eq), value = line.substr(eq + 3);
        if (key == kSeqKey)
            ackedSeq = int32_t(std::atol(value.c_str()));
        else
            printed.emplace_back(key, value);
    }
};

class Loop {
public:
    explicit Loop(const Settings& s)
        : s_(s), rng_(s.seed), workload_(uint32_t(rng_())), judge_(GameCurrencies()), save_(s.dir + "/save.db") {}

    int Run() {
        const auto start = Clock::now();
        auto lastReport = start;
        while (true) {
            double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (s_.kills > 0 && t_.kills >= s_.kills) break;
            if (s_.minutes > 0 && elapsed >= s_.minutes * 60) break;
            if (!Round()) {
                ++t_.failures;
                break;
            }
            if (std::chrono::duration<double>(Clock::now() - lastReport).count() >= 30) {
                lastReport = Clock::now();
                fmt::print("killloop: {} kills, {} steps acknowledged, {:.0f} s\n", t_.kills, t_.acknowledged,
                           std::chrono::duration<double>(lastReport - start).count());
                std::fflush(stdout);
            }
        }
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        fmt::print(
            "killloop: {} kills in {:.1f} s ({:.1f} a second): {} at start-up, {} in writes, {} in fights, {} "
            "between steps; {} steps acknowledged ({} fights); children that died before their kill: {}; "
            "failures: {}\n",
            t_.kills, wall, t_.kills / std::max(wall, 1e-9), t_.killsIn[0], t_.killsIn[1], t_.killsIn[2],
            t_.killsBetween, t_.acknowledged, t_.fights, t_.crashes,
            t_.failures + t_.crashes ? std::to_string(t_.failures + t_.crashes) : "none");
        if (t_.failures + t_.crashes)
            fmt::print("killloop: FAILED; the save and the children's output are in {}\n", s_.dir);
        return t_.failures + t_.crashes ? 1 : 0;
    }

private:
    // One child: start, a few acknowledged steps, a kill, the checks. False on a failure that
    // leaves nothing to go on (the save is wrong).
    bool Round() {
        const long round = t_.kills + 1;
        const uint32_t childSeed = uint32_t(rng_());
        const std::string errPath = s_.dir + "/child.stderr";
        std::unique_ptr<ChildProcess> child;
        try {
            child = std::make_unique<ChildProcess>(
                std::vector<std::string>{s_.program, "--headless", "--save", save_, "--seed", std::to_string(childSeed),
                                         "--script", "-"},
                errPath);
        } catch (const std::exception& e) {
            return Fail(round, e.what());
        }

        // One kill in eight lands while the program starts (opening and checking the save, making
        // its backup); the others after a few acknowledged steps, at a random point of the next.
        const bool atStartup = rng_() % 8 == 0;
        const int steps = atStartup ? 0 : int(rng_() % 10);
        std::uniform_real_distribution<double> fraction(0, 1.3);
        Output out;
        std::vector<std::string> problems;
        Step step = workload_.Hello(judge_.harnessKeys());
        const Step* running = &step;
        bool alive = true;

        auto sendAndMaybeAck = [&](bool waitForAck) -> bool {
            const auto sent = Clock::now();
            if (!child->Send(step.script)) return alive = false;
            if (!waitForAck) return true;
            out = Output{};
            while (true) {
                auto line = child->ReadLine(std::chrono::milliseconds(long(s_.stepTimeout * 1000)));
                if (!line) {
                    if (child->TimedOut())
                        problems.push_back(
                            fmt::format("no answer to a step of {} within {} s", KindName(step.kind), s_.stepTimeout));
                    return alive = false;
                }
                out.Take(*line);
                if (!out.complaints.empty()) {
                    problems.push_back("the program stopped the script: " + out.complaints[0]);
                    return alive = false;
                }
                if (out.ackedSeq == step.seq) break;
            }
            durations_.Measure(step.kind, std::chrono::duration<double>(Clock::now() - sent).count());
            return true;
        };

        if (!atStartup) {
            if (sendAndMaybeAck(true)) {
                AcknowledgeHello(out, step, problems);
                for (int i = 0; i < steps && alive && problems.empty(); ++i) {
                    step = workload_.Next(judge_.harnessKeys());
                    if (sendAndMaybeAck(true)) Acknowledge(out, step, problems);
                }
                if (alive && problems.empty()) {
                    step = workload_.Next(judge_.harnessKeys());
                    sendAndMaybeAck(false);
                }
            }
        } else {
            sendAndMaybeAck(false);
        }
        if (!problems.empty() && alive) return Fail(round, problems, step, errPath);

        // The kill, at a random moment of the running step.
        if (alive) {
            double delay = fraction(rng_) * durations_.of(step.kind);
            std::this_thread::sleep_for(std::chrono::microseconds(long(delay * 1e6)));
        }
        ExitInfo how = child->Kill();
        ++t_.kills;
        // Whatever it printed up to the kill still counts.
        Output rest;
        for (auto& line : child->DrainLines()) rest.Take(line);
        if (rest.ackedSeq == step.seq) {
            if (step.kind == Step::Kind::Hello)
                AcknowledgeHello(rest, step, problems);
            else
                Acknowledge(rest, step, problems);
            running = nullptr;
        }
        if (running) {
            ++t_.killsIn[int(running->kind)];
        } else {
            ++t_.killsBetween;
        }
        if (!(how.signaled && how.signal == SIGKILL)) {
            ++t_.crashes;
            fmt::print("killloop: round {}: the program ended before its kill, {} (seed {}); standard error:\n{}",
                       round, how.Describe(), childSeed, TailOfFile(errPath, 30));
            fs::copy_file(errPath, fmt::format("{}/crash-{}.stderr", s_.dir, round),
                          fs::copy_options::overwrite_existing);
        } else if (auto report = FindSanitizerReport(errPath)) {
            problems.push_back("standard error holds a report: " + *report);
        }

        SaveView disk = ReadSave(save_);
        for (auto& p : judge_.Check(disk, running)) problems.push_back(p);
        for (auto& m : MovedAside(save_)) problems.push_back("a save was moved aside: " + m);
        for (auto& [bak, problem] : CheckBackups(save_))
            if (!problem.empty()) problems.push_back("backup " + bak + " is damaged: " + problem);
        if (!problems.empty()) return Fail(round, problems, step, errPath);
        judge_.Adopt(disk);
        if (s_.verbose)
            fmt::print("killloop: round {} killed in {} (step {}), {}\n", round,
                       running ? KindName(running->kind) : "-", step.seq, how.Describe());
        return true;
    }

    void AcknowledgeHello(const Output& out, const Step& step, std::vector<std::string>& problems) {
        for (auto& p : judge_.CheckOpened(out.lastState, out.printed)) problems.push_back(p);
        Acknowledge(out, step, problems);
    }

    void Acknowledge(const Output& out, const Step& step, std::vector<std::string>& problems) {
        for (auto& p : judge_.Acknowledge(step, out.lastState)) problems.push_back(p);
        ++t_.acknowledged;
        if (step.kind == Step::Kind::Fight) ++t_.fights;
    }

    bool Fail(long round, const std::string& what) { return Fail(round, std::vector<std::string>{what}, Step{}, ""); }

    bool Fail(long round, const std::vector<std::string>& problems, const Step& step, const std::string& errPath) {
        fmt::print("killloop: round {} (loop seed {}) FAILED:\n", round, s_.seed);
        for (auto& p : problems) fmt::print("  {}\n", p);
        if (!step.script.empty()) fmt::print("  the running step ({}):\n{}", KindName(step.kind), step.script);
        if (!errPath.empty()) fmt::print("  the program's standard error:\n{}", TailOfFile(errPath, 30));
        return false;
    }

    Settings s_;
    std::mt19937 rng_;
    Workload workload_;
    Judge judge_;
    std::string save_;
    Durations durations_;
    Totals t_;
};

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    CLI::App app{"Kills the real program at random moments while it writes and fights, and checks its save."};
    app.add_option("--program", s.program, "The program to run")->check(CLI::ExistingFile);
    app.add_option("--kills", s.kills, "Stop after this many kills (default 300 unless --minutes)")
        ->check(CLI::PositiveNumber);
    app.add_option("--minutes", s.minutes, "Stop after this many minutes")->check(CLI::PositiveNumber);
    app.add_option("--seed", s.seed, "Seed of the kill moments and the workload (default: random)");
    app.add_option("--dir", s.dir, "Folder for the save (default: a new temporary folder)");
    app.add_option("--step-timeout", s.stepTimeout, "Seconds a step may take before the program counts as hung")
        ->check(CLI::PositiveNumber);
    app.add_flag("--verbose", s.verbose, "A line per kill");
    CLI11_PARSE(app, argc, argv);
    if (s.kills == 0 && s.minutes == 0) s.kills = 300;
    if (!app.count("--seed")) s.seed = std::random_device{}();

    bool madeDir = false;
    if (s.dir.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "gatehold-killloop-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::cerr << "killloop: cannot make a temporary folder in " << fs::temp_directory_path() << "\n";
            return 2;
        }
        s.dir = tmpl;
        madeDir = true;
    } else {
        std::error_code ec;
        fs::create_directories(s.dir, ec);
        if (ec) {
            std::cerr << "killloop: cannot make the folder " << s.dir << ": " << ec.message() << "\n";
            return 2;
        }
        if (fs::exists(s.dir + "/save.db")) {
            std::cerr << "killloop: " << s.dir << " already holds a save.db; give an empty folder\n";
            return 2;
        }
    }
    fmt::print("killloop: {} on {}/save.db, seed {}, {}\n", s.program, s.dir, s.seed,
               s.minutes > 0 && s.kills > 0 ? fmt::format("{} kills or {} minutes", s.kills, s.minutes)
               : s.kills > 0                ? fmt::format("{} kills", s.kills)
                                            : fmt::format("{} minutes", s.minutes));
    std::fflush(stdout);
    int status = Loop(s).Run();
    if (status == 0 && madeDir) fs::remove_all(s.dir);
    return status;
}
