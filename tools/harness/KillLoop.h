#pragma once
// The kill loop's workload and its judge. The workload is a stream of steps, each a few script
// lines for the real program: writes of the harness's own keys ("kl.*"), a fight that earns
// coins, a purchase (the hero on an area's spot paying coin by coin, or buying an upgrade or a
// guard level), or a grant of coins written to the balance. Every step ends by writing its number to kl.seq and printing it back; the driver only
// prints that once the write and everything flushed before it is on disk, so a printed number is
// an acknowledgement. After a kill the judge compares the save with what was acknowledged.
//
// What the save must show after a kill at any moment:
//  - it opens and passes SQLite's integrity check, with nothing moved aside and good backups;
//  - the harness's keys are exactly as after some prefix of the writes: everything acknowledged,
//    plus the first writes of the steps that were running (the driver makes each write durable
//    before the next, so no later write may be there without the earlier ones);
//  - each currency's wealth (its balance plus what it bought) is at least what was acknowledged,
//    and is exactly that when no running step earns;
//  - each area's coins paid plus its cost left is its designed cost, and what was paid into it
//    never goes back;
//  - the level total never goes back.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness/SaveView.h"

namespace harness {

// A write of the harness's own keys; no value deletes the key.
struct Write {
    std::string key;
    std::optional<Value> value;
};

struct Step {
    enum class Kind { Hello, Writes, Fight, Buy, Grant };
    static constexpr int kKinds = 5;
    Kind kind = Kind::Writes;
    int32_t seq = 0;
    std::string script;         // the lines, ending with the acknowledgement
    std::vector<Write> writes;  // the harness keys the lines write, in their order
    bool earns = false;         // a fight runs or coins are granted: balances may grow
};
const char* KindName(Step::Kind k);

// A currency and what it paid for. Earning adds to the balance; a purchase moves some of it into
// what it bought. Each kind of purchase adds a term that reads, from the save and from the state
// line, how much of the currency went into it (an area's paid part, an upgrade's price ...), so
// that balance + terms is what the player earned and a purchase cut in half by a kill shows.
struct Currency {
    struct Term {
        std::string name;
        std::function<int64_t(const SaveView&)> fromSave;
        std::function<int64_t(const nlohmann::json&)> fromState;
    };
    std::string name;       // "coins"
    std::string key;        // the saved balance, "CurrentCoin"
    std::string statePath;  // the balance in the state line, "/balances/coins"
    std::vector<Term> bought;

    int64_t WealthInSave(const SaveView& save) const;
    // Empty when the state line lacks the balance.
    std::optional<int64_t> WealthInState(const nlohmann::json& state) const;
};
// An area that coins build, with its designed cost. The save holds the cost left under
// "BuiltCost" + name (absent before the first coin) and "Built" + name = 1 once built.
struct Area {
    std::string name;
    int64_t cost = 0;
};
using Areas = std::vector<Area>;
// The coins paid into an area so far, from the save and from the state line.
int64_t PaidInSave(const SaveView& save, const Area& a);
int64_t PaidInState(const nlohmann::json& state, const Area& a);
// The designed areas in a state line's "areas" section.
Areas AreasInState(const nlohmann::json& state);

// The game's currencies: coins (with what they buy: the areas, the gun and health upgrades and
// the guards), gems and blue coins.
std::vector<Currency> GameCurrencies(const Areas& areas = {});

// What the last acknowledged state line showed: a grant adds to the balance, moves a fresh game
// past its first level and keeps the game in the first world (a new world forgets its areas, so
// their coins would leave the judge's sum); a purchase walks onto one of the areas shown.
struct Shown {
    int64_t coins = 0;
    int64_t levelTotal = 1;
    int64_t level = 1;                // within the world
    std::vector<std::string> areas;  // the areas whose build spots are on the map
    // No step that earns runs before the new one: the balance is still `coins`. A grant writes the
    // balance outright, so it is made only then.
    bool settled = true;
    static Shown In(const nlohmann::json& state);
};

// Makes the steps. Its step numbers only grow, across every child of the loop.
class Workload {
public:
    explicit Workload(uint32_t seed) : rng_(seed) {}
    // The first step of a child: prints what the program opened, for comparison with the disk.
    Step Hello(const Rows& harnessKeys);
    // The next step: mostly writes, sometimes a fight. `harnessKeys` is the acknowledged model.
    Step Next(const Rows& harnessKeys, const Shown& shown = Shown());
    int32_t lastSeq() const { return seq_; }

private:
    Step Writes(const Rows& harnessKeys);
    Step Fight();
    Step Buy(const Shown& shown);
    Step Grant(const Shown& shown);
    std::mt19937 rng_;
    int32_t seq_ = 0;
};

class Judge {
public:
    explicit Judge(std::vector<Currency> currencies, Areas areas = {})
        : currencies_(std::move(currencies)), areas_(std::move(areas)) {}

    // The save at the start of a round, after it was judged: it becomes what is acknowledged.
    void Adopt(const SaveView& save);
    // What the program printed at its start: the balances and level in `state` and the harness
    // keys in `printed` ("KEY" -> "VALUE" as printed) must be what the save holds.
    std::vector<std::string> CheckOpened(const nlohmann::json& state,
                                         const std::vector<std::pair<std::string, std::string>>& printed) const;
    // A step acknowledged, with the state line it printed before its acknowledgement.
    std::vector<std::string> Acknowledge(const Step& step, const nlohmann::json& state);
    // The save after a kill while the steps `running` ran, in this order (none: killed between
    // steps).
    std::vector<std::string> Check(const SaveView& save, const std::vector<Step>& running) const;

    const Rows& harnessKeys() const { return keys_; }

private:
    std::vector<Currency> currencies_;
    Areas areas_;
    std::vector<int64_t> paid_;    // per area, as acknowledged
    Rows keys_;                    // the harness keys as acknowledged
    std::vector<int64_t> wealth_;  // per currency, as acknowledged
    int64_t levelTotal_ = 1;
};

// The harness's keys among a save's rows.
Rows HarnessKeys(const Rows& rows);
constexpr const char* kSeqKey = "kl.seq";

}  // namespace harness
