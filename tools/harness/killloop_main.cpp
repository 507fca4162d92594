// gatehold_killloop: runs the real program headless on one save, writing and fighting, kills it
// with SIGKILL at random moments, and after every kill checks the save: whole, nothing moved aside,
// every acknowledged value there, currencies adding up (see KillLoop.h). Ends after --kills kills or
// --minutes minutes, whichever comes first; exit status 1 on any failure.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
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
    nlohmann::json firstState;  // the state of a fresh game: the areas and their designed costs
};

// What the program counts as bought in a state line.
struct Bought {
    long areasBuilt = 0, coinsIntoAreas = 0, upgrades = 0, guards = 0;
    static Bought In(const nlohmann::json& state, const Areas& areas) {
        Bought b;
        for (auto& a : areas) {
            b.coinsIntoAreas += PaidInState(state, a);
            nlohmann::json::json_pointer p("/areas/" + a.name + "/built");
            if (state.contains(p) && state.at(p).is_boolean() && state.at(p).get<bool>()) ++b.areasBuilt;
        }
        for (const char* t : {"damage", "fireRate", "health"}) {
            nlohmann::json::json_pointer p(std::string("/upgrades/") + t + "/level");
            if (state.contains(p) && state.at(p).is_number()) b.upgrades += long(state.at(p).get<double>()) - 1;
        }
        if (auto it = state.find("guards"); it != state.end() && it->is_array())
            for (auto& g : *it) b.guards += g.value("level", 1) - 1;
        return b;
    }
};

// How long steps take, from sending their lines to their acknowledgement, per kind: the last 64 of
// each. A kill moment is a random part of one of them, so that kills spread over a step as its
// times really spread (a few steps are much slower: a checkpoint, a backup). The times include
// the delay of the pipe between the program and the loop, so a scale shortens them towards the
// program's own: it aims at one kill in ten after the steps have ended, but stops at a twentieth,
// below which a kill moment is shorter than the loop's sleep can measure (so, for the quick steps
// of writes, more kills than that come after them).
class Durations {
public:
    // Where the last kill came: within the steps, or after them.
    void KilledAfterTheSteps(bool after) { scale_ = std::clamp(scale_ * (after ? 0.9 : 1.0111), 0.05, 2.0); }
    double scale() const { return scale_; }
    void Measure(Step::Kind k, double seconds) {
        auto& v = samples_[int(k)];
        if (v.size() < kKept)
            v.push_back(seconds);
        else
            v[next_[int(k)]++ % kKept] = seconds;
    }
    double KillMoment(Step::Kind k, std::mt19937& rng) const {
        static constexpr double kGuess[] = {0.1, 0.005, 0.1, 0.5, 0.005};
        auto& v = samples_[int(k)];
        double whole = scale_ * (v.empty() ? kGuess[int(k)] : v[rng() % v.size()]);
        return std::uniform_real_distribution<double>(0, whole)(rng);
    }
    double Median(Step::Kind k) const {
        auto v = samples_[int(k)];
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

private:
    static constexpr size_t kKept = 64;
    std::vector<double> samples_[Step::kKinds];
    size_t next_[Step::kKinds] = {};
    double scale_ = 1;
};

struct Totals {
    long kills = 0;
    long killsIn[Step::kKinds] = {};  // by the kind of step that was running
    long killsBetween = 0;  // the running step had just been acknowledged
    long acknowledged = 0;
    long fights = 0;
    // Purchases seen in acknowledged state lines: areas built, coins paid into areas, upgrade and
    // guard levels bought.
    long areasBuilt = 0, coinsIntoAreas = 0, upgrades = 0, guards = 0;
    long killsMidPayment = 0;  // the save held coins paid into an area past the last acknowledgement
    long crashes = 0;  // children that ended before their kill
    long failures = 0;
};

// What a child printed that the loop reads: state lines, "KEY = VALUE" lines, the driver's
// complaints ("line N: ..."), and the acknowledgements, each with the state line and the values
// printed before it.
struct Output {
    struct Ack {
        int32_t seq;
        nlohmann::json state;
        std::vector<std::pair<std::string, std::string>> printed;
    };
    nlohmann::json lastState;
    std::vector<std::pair<std::string, std::string>> printed;
    std::vector<std::string> complaints;
    std::deque<Ack> acks;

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
        if (key == kSeqKey) {
            acks.push_back({int32_t(std::atol(value.c_str())), lastState, printed});
            printed.clear();
        } else {
            printed.emplace_back(key, value);
        }
    }
};

class Loop {
public:
    explicit Loop(const Settings& s)
        : s_(s),
          rng_(s.seed),
          workload_(uint32_t(rng_())),
          areas_(AreasInState(s.firstState)),
          judge_(GameCurrencies(areas_), areas_),
          save_(s.dir + "/save.db") {}

    int Run() {
        judge_.Adopt(ReadSave(save_));  // no save yet: nothing acknowledged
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
            "in purchases, {} in grants, {} between steps; {} steps acknowledged ({} fights); bought and "
            "acknowledged: {} areas built ({} coins paid into areas), {} upgrade levels, {} guard levels; kills "
            "that found a payment into an area past its acknowledgement: {}; children that died before their kill: {}; failures: {}\n",
            t_.kills, wall, t_.kills / std::max(wall, 1e-9), t_.killsIn[0], t_.killsIn[1], t_.killsIn[2],
            t_.killsIn[3], t_.killsIn[4], t_.killsBetween, t_.acknowledged, t_.fights, t_.areasBuilt,
            t_.coinsIntoAreas, t_.upgrades, t_.guards, t_.killsMidPayment, t_.crashes,
            t_.failures + t_.crashes ? std::to_string(t_.failures + t_.crashes) : "none");
        fmt::print(
            "killloop: median time from a step's lines to its acknowledgement (last 64): start {:.1f} ms, "
            "writes {:.2f} ms, fight {:.1f} ms, purchase {:.1f} ms; kill moments scaled by {:.2f}\n",
            durations_.Median(Step::Kind::Hello) * 1e3, durations_.Median(Step::Kind::Writes) * 1e3,
            durations_.Median(Step::Kind::Fight) * 1e3, durations_.Median(Step::Kind::Buy) * 1e3,
            durations_.scale());
        if (t_.failures + t_.crashes)
            fmt::print("killloop: FAILED; the save and the children's output are in {}\n", s_.dir);
        return t_.failures + t_.crashes ? 1 : 0;
    }

private:
    // One child: start, a few acknowledged steps, then two more sent together (so that the program
    // never waits for its input while the kill may come) and a kill at a random moment of those two;
    // then the checks. False on a failure that leaves nothing to go on (the save is wrong).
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

        std::deque<Step> running;  // sent, not yet acknowledged
        std::vector<std::string> problems;
        bool alive = true;
        Clock::time_point started = Clock::now();
        Output out;
        auto send = [&](Step s) {
            if (!child->Send(s.script)) alive = false;
            running.push_back(std::move(s));
        };
        // Settles the acknowledgements read so far, in order; measures a step's time when it was
        // the only one running.
        auto settle = [&](bool measure) {
            while (!out.acks.empty() && !running.empty()) {
                Output::Ack ack = std::move(out.acks.front());
                out.acks.pop_front();
                const Step& s = running.front();
                if (ack.seq != s.seq) {
                    problems.push_back(fmt::format("acknowledgement {} came while step {} ran", ack.seq, s.seq));
                    return;
                }
                if (s.kind == Step::Kind::Hello)
                    for (auto& p : judge_.CheckOpened(ack.state, ack.printed)) problems.push_back(p);
                for (auto& p : judge_.Acknowledge(s, ack.state)) problems.push_back(p);
                if (ack.state.is_object()) shown_ = Shown::In(ack.state);
                CountPurchases(Bought::In(ack.state, areas_));
                ++t_.acknowledged;
                if (s.kind == Step::Kind::Fight) ++t_.fights;
                if (measure) durations_.Measure(s.kind, std::chrono::duration<double>(Clock::now() - started).count());
                running.pop_front();
            }
        };
        auto runOne = [&](Step s) {
            started = Clock::now();
            send(std::move(s));
            while (alive && problems.empty() && !running.empty()) {
                auto line = child->ReadLine(std::chrono::milliseconds(long(s_.stepTimeout * 1000)));
                if (!line) {
                    if (child->TimedOut())
                        problems.push_back(fmt::format("no answer to a step of {} within {} s",
                                                       KindName(running.front().kind), s_.stepTimeout));
                    alive = false;
                    break;
                }
                out.Take(*line);
                if (!out.complaints.empty()) {
                    problems.push_back("the program stopped the script: " + out.complaints[0]);
                    alive = false;
                }
                settle(true);
            }
        };

        // One kill in eight lands while the program starts (opening and checking the save, making
        // its backup); the others after a few acknowledged steps.
        double killDelay = 0;
        if (rng_() % 8 == 0) {
            send(workload_.Hello(judge_.harnessKeys()));
            killDelay = durations_.KillMoment(Step::Kind::Hello, rng_);
        } else {
            runOne(workload_.Hello(judge_.harnessKeys()));
            for (int i = int(rng_() % 10); i > 0 && alive && problems.empty(); --i)
                runOne(workload_.Next(judge_.harnessKeys(), shown_));
            if (alive && problems.empty()) {
                send(workload_.Next(judge_.harnessKeys(), shown_));
                Shown after = shown_;
                after.settled = !running.back().earns;
                send(workload_.Next(judge_.harnessKeys(), after));
                killDelay = durations_.KillMoment(running[0].kind, rng_) + durations_.KillMoment(running[1].kind, rng_);
            }
        }
        if (!problems.empty() && alive) return Fail(round, problems, running, errPath);

        if (alive) std::this_thread::sleep_for(std::chrono::microseconds(long(killDelay * 1e6)));
        ExitInfo how = child->Kill();
        ++t_.kills;
        // Whatever whole lines it printed up to the kill still count; the kill may cut the last
        // one short, which then says nothing.
        for (auto& line : child->DrainLines(false)) out.Take(line);
        settle(false);
        if (running.empty())
            ++t_.killsBetween;
        else
            ++t_.killsIn[int(running.front().kind)];
        if (killDelay > 0) durations_.KilledAfterTheSteps(running.empty());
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
        for (auto& p : judge_.Check(disk, std::vector<Step>(running.begin(), running.end()))) problems.push_back(p);
        for (auto& m : MovedAside(save_)) problems.push_back("a save was moved aside: " + m);
        for (auto& [bak, problem] : CheckBackups(save_))
            if (!problem.empty()) problems.push_back("backup " + bak + " is damaged: " + problem);
        if (!problems.empty()) return Fail(round, problems, running, errPath);
        if (bought_) {
            long paid = 0;
            for (auto& a : areas_) paid += long(PaidInSave(disk, a));
            if (paid > bought_->coinsIntoAreas) ++t_.killsMidPayment;
        }
        judge_.Adopt(disk);
        if (s_.verbose)
            fmt::print("killloop: round {} killed in {} (after {:.2f} ms), {}\n", round,
                       running.empty() ? "-" : KindName(running.front().kind), killDelay * 1e3, how.Describe());
        return true;
    }

    // Adds what was bought since the last acknowledged state line; a new world's reset counts nothing.
    void CountPurchases(const Bought& now) {
        if (bought_) {
            t_.areasBuilt += std::max(0L, now.areasBuilt - bought_->areasBuilt);
            t_.coinsIntoAreas += std::max(0L, now.coinsIntoAreas - bought_->coinsIntoAreas);
            t_.upgrades += std::max(0L, now.upgrades - bought_->upgrades);
            t_.guards += std::max(0L, now.guards - bought_->guards);
        }
        bought_ = now;
    }

    bool Fail(long round, const std::string& what) { return Fail(round, std::vector<std::string>{what}, {}, ""); }

    bool Fail(long round, const std::vector<std::string>& problems, const std::deque<Step>& running,
              const std::string& errPath) {
        fmt::print("killloop: round {} (loop seed {}) FAILED:\n", round, s_.seed);
        for (auto& p : problems) fmt::print("  {}\n", p);
        for (auto& step : running)
            fmt::print("  a running step ({}, {}):\n{}", KindName(step.kind), step.seq, step.script);
        if (!errPath.empty()) fmt::print("  the program's standard error:\n{}", TailOfFile(errPath, 30));
        return false;
    }

    Settings s_;
    std::mt19937 rng_;
    Workload workload_;
    Areas areas_;
    Judge judge_;
    Shown shown_;  // from the last acknowledged state line
    std::optional<Bought> bought_;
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
    // The areas and their costs, from the state of a fresh game on a save of its own.
    {
        const std::string probeDir = s.dir + "/probe";
        fs::create_directories(probeDir);
        ChildProcess probe({s.program, "--headless", "--save", probeDir + "/save.db", "--script", "-"},
                           probeDir + "/stderr");
        probe.Send("state\nquit\n");
        while (auto line = probe.ReadLine(std::chrono::seconds(60)))
            if (!line->empty() && (*line)[0] == '{') {
                s.firstState = nlohmann::json::parse(*line, nullptr, false);
                break;
            }
        probe.Kill();
        fs::remove_all(probeDir);
    }
    if (AreasInState(s.firstState).empty()) {
        std::cerr << "killloop: the program's state line names no areas\n";
        return 2;
    }
    int status = Loop(s).Run();
    if (status == 0 && madeDir) fs::remove_all(s.dir);
    return status;
}
