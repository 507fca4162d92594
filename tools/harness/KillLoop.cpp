/*
 * Makes the command scripts that keep the game saving, and judges whether a save found after a
 * kill still holds what was acknowledged. Workload turns random draws into Steps: the script to
 * send, the harness keys it writes in their order, and a number that the script sets and prints at
 * its end. Judge keeps the acknowledged keys, wealth, level total and area payments. Adopt must
 * fill these from a save first; then CheckOpened compares the opened program with them,
 * Acknowledge moves them on after a finished step, and Check compares a save with them, allowing
 * for what the running steps may have written.
 */
#include "harness/KillLoop.h"

#include <cstdlib>

#include <fmt/format.h>

namespace harness {
namespace {

// Writes() picks kl.k by the step number modulo 8 and kl.f modulo 3, so a value stays for several
// steps and the loss of an older write shows too.
constexpr int kIntKeys = 8;
constexpr int kFloatKeys = 3;
constexpr const char* kLevelTotalKey = "CurrentLevelTotal";
constexpr const char* kLevelTotalPath = "/progress/totalLevel";

std::string Line(const Write& w) {
    // A Write without a value is a deletion, here and in Apply, so the script and the expected
    // rows agree.
    if (!w.value) return "kv del " + w.key + "\n";
    if (auto* i = std::get_if<int32_t>(&*w.value)) return fmt::format("kv set {} i {}\n", w.key, *i);
    if (auto* f = std::get_if<float>(&*w.value)) return fmt::format("kv set {} f {}\n", w.key, *f);
    // The text is quoted but not escaped, so a value must hold no quote; those from Writes(), such
    // as "step 13 of 312", have none.
    return fmt::format("kv set {} s \"{}\"\n", w.key, std::get<std::string>(*w.value));
}

void Apply(Rows& rows, const Write& w) {
    if (w.value)
        rows[w.key] = *w.value;
    else
        rows.erase(w.key);
}

// The number is set after the step's own commands and printed after the state line, so its
// appearance means that the commands before it were handled.
std::string Acknowledgement(int32_t seq) {
    return fmt::format("kv set {} i {}\nstate\nkv get {}\n", kSeqKey, seq, kSeqKey);
}

// "kl.k1 = 5, kl.s missing" : how `found` differs from `want`.
std::string Difference(const Rows& want, const Rows& found) {
    std::string out;
    auto add = [&out](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    for (auto& [k, v] : want) {
        auto it = found.find(k);
        if (it == found.end())
            add(k + " missing (acknowledged " + Show(v) + ")");
        else if (it->second != v)
            add(k + " = " + Show(it->second) + " (acknowledged " + Show(v) + ")");
    }
    for (auto& [k, v] : found)
        if (!want.count(k)) add(k + " = " + Show(v) + " (acknowledged absent)");
    return out;
}

// Empty when the path is absent or holds no number, so that a caller can report a gap instead of
// taking it for 0.
std::optional<int64_t> NumberAt(const nlohmann::json& state, const std::string& path) {
    nlohmann::json::json_pointer p(path);
    if (!state.contains(p) || !state.at(p).is_number()) return std::nullopt;
    return state.at(p).get<int64_t>();
}

// A level saved as a float ("CurrentLevelDamage"), or an integer; `def` when absent.
double LevelIn(const SaveView& save, const std::string& key, double def = 1) {
    auto v = save.Get(key);
    if (!v) return def;
    if (auto* f = std::get_if<float>(&*v)) return *f;
    if (auto* i = std::get_if<int32_t>(&*v)) return *i;
    return def;
}

// The game's upgrade prices by the level they buy from (level 1 first); the last entry is the
// price of any level off the table.
const std::vector<int64_t> kDamagePrices{10,  40,  65,   90,   125,  155,  195,  225,  255,  285,  315,  425,  515,
                                         725, 870, 1070, 1270, 1350, 1500, 1735, 1890, 2100, 2700, 5500, 9977, 55};
const std::vector<int64_t> kFireRatePrices{30, 70, 107, 187, 222, 400, 600, 900, 1200, 2500, 65};
const std::vector<int64_t> kHealthPrices{85, 175, 255, 325, 425, 925, 545};
constexpr int64_t kGuardPriceStep = 65;  // a guard's level L costs this * world * L

// What the levels from 1 up to `level` cost.
int64_t SpentOnLevels(const std::vector<int64_t>& prices, double level) {
    // Level 1 is free, and damage level 3 comes to 10 + 40 = 50. Past the table the last price
    // repeats: health level 10 is the seven entries, 2735, plus 545 twice, so 3825.
    int64_t spent = 0;
    for (int l = 1; l < int(level); ++l) spent += prices[std::min<size_t>(size_t(l - 1), prices.size() - 1)];
    return spent;
}
int64_t SpentOnGuard(int64_t world, int64_t level) {
    int64_t spent = 0;
    // In world 2 a guard at level 3 has cost 130 + 260 = 390.
    for (int64_t l = 1; l < level; ++l) spent += kGuardPriceStep * world * l;
    return spent;
}

// Gives the same amount read in two ways, from the save and from the state line; the two must
// agree, since Judge compares them with each other. `prices` is kept as a pointer, so the table
// has to outlive the term, as the constants above do.
Currency::Term UpgradeTerm(const char* name, const char* key, const std::vector<int64_t>* prices) {
    const std::string path = std::string("/upgrades/") + name + "/level";
    return {name, [key, prices](const SaveView& s) { return SpentOnLevels(*prices, LevelIn(s, key)); },
            [path, prices](const nlohmann::json& j) {
                nlohmann::json::json_pointer p(path);
                return j.contains(p) && j.at(p).is_number() ? SpentOnLevels(*prices, j.at(p).get<double>()) : 0;
            }};
}

}  // namespace

int64_t PaidInSave(const SaveView& save, const Area& a) {
    // The built flag decides first: a built area counts in full whatever its remaining cost says.
    if (save.Int("Built" + a.name, 0) == 1) return a.cost;
    // No cost left saved (or the game's "unset", -1): not a coin paid yet.
    const int32_t left = save.Int("BuiltCost" + a.name, -1);
    // With a cost of 100 and 30 left, 70 are paid.
    return left == -1 ? 0 : a.cost - left;
}

int64_t PaidInState(const nlohmann::json& state, const Area& a) {
    nlohmann::json::json_pointer p("/areas/" + a.name);
    if (!state.contains(p)) return 0;
    auto& area = state.at(p);
    if (area.value("built", false)) return a.cost;
    // Without a "left" entry the whole cost counts as left, so nothing is paid.
    return a.cost - area.value("left", a.cost);
}

// The designCost found here becomes Area::cost, from which PaidInSave and PaidInState subtract
// what is left. Entries without one are passed over.
Areas AreasInState(const nlohmann::json& state) {
    Areas out;
    if (auto it = state.find("areas"); it != state.end() && it->is_object())
        for (auto& [name, a] : it->items())
            if (a.is_object() && a.contains("designCost")) out.push_back({name, a["designCost"].get<int64_t>()});
    return out;
}

const char* KindName(Step::Kind k) {
    switch (k) {
        case Step::Kind::Hello:
            return "start";
        case Step::Kind::Writes:
            return "writes";
        case Step::Kind::Fight:
            return "fight";
        case Step::Kind::Buy:
            return "purchase";
        case Step::Kind::Grant:
            return "a grant of coins";
    }
    return "?";
}

// Wealth is the balance plus what has been spent. A purchase moves coins from one part to the
// other and leaves the sum alone: 500 coins less 10 for damage level 2 is 490 + 10. A save that
// holds just one half of a purchase therefore shows as a changed sum.
int64_t Currency::WealthInSave(const SaveView& save) const {
    int64_t w = save.Int(key, 0);
    for (auto& t : bought) w += t.fromSave(save);
    return w;
}

std::optional<int64_t> Currency::WealthInState(const nlohmann::json& state) const {
    auto w = NumberAt(state, statePath);
    if (!w) return std::nullopt;
    for (auto& t : bought) *w += t.fromState(state);
    return w;
}

std::vector<Currency> GameCurrencies(const Areas& areas) {
    Currency coins{"coins", "CurrentCoin", "/balances/coins", {}};
    // The lambdas copy the area, so the currencies do not depend on `areas` staying alive.
    for (const Area& a : areas)
        coins.bought.push_back({a.name, [a](const SaveView& s) { return PaidInSave(s, a); },
                                [a](const nlohmann::json& j) { return PaidInState(j, a); }});
    coins.bought.push_back(UpgradeTerm("damage", "CurrentLevelDamage", &kDamagePrices));
    coins.bought.push_back(UpgradeTerm("fireRate", "CurrentLevelFireRate", &kFireRatePrices));
    coins.bought.push_back(UpgradeTerm("health", "CurrentLevelHealth", &kHealthPrices));
    coins.bought.push_back({"guards",
                            [](const SaveView& s) {
                                // Guard levels are priced at the current world, so a change of
                                // world alone would move this sum. Level 1, also the default,
                                // costs nothing.
                                int64_t spent = 0, world = s.Int("CurrentWorld", 1);
                                for (auto& [k, v] : s.rows)
                                    if (k.rfind("CurrentLevelGuard", 0) == 0) spent += SpentOnGuard(world, s.Int(k, 1));
                                return spent;
                            },
                            [](const nlohmann::json& j) {
                                int64_t spent = 0, world = j.value("/progress/world"_json_pointer, 1);
                                if (auto it = j.find("guards"); it != j.end() && it->is_array())
                                    for (auto& g : *it) spent += SpentOnGuard(world, g.value("level", 1));
                                return spent;
                            }});
    // Gems and blue coins have no bought terms, so their wealth is the bare balance and spending
    // them would count as a loss.
    return {coins,
            {"gems", "CurrentGem", "/balances/gems", {}},
            {"blue coins", "CurrentBlueCoin", "/balances/blueCoins", {}}};
}

// The game writes rows of its own at any time; only the "kl." keys are the harness's and can be
// compared exactly.
Rows HarnessKeys(const Rows& rows) {
    Rows out;
    for (auto& [k, v] : rows)
        if (k.rfind("kl.", 0) == 0) out.emplace(k, v);
    return out;
}

// ---- workload ----

Step Workload::Hello(const Rows& harnessKeys) {
    Step s;
    s.kind = Step::Kind::Hello;
    s.seq = ++seq_;
    // Asks for the known keys so that their values can be held against the save in CheckOpened.
    // The sequence key is left out because this step overwrites it and the acknowledgement prints
    // it.
    for (auto& [k, v] : harnessKeys)
        if (k != kSeqKey) s.script += "kv get " + k + "\n";
    s.writes.push_back({kSeqKey, s.seq});
    s.script += Acknowledgement(s.seq);
    return s;
}

Shown Shown::In(const nlohmann::json& state) {
    Shown s;
    if (!state.is_object()) return s;
    // What the state line lacks keeps its default. `settled` is not read from the state here.
    s.coins = state.value("/balances/coins"_json_pointer, s.coins);
    s.levelTotal = state.value("/progress/totalLevel"_json_pointer, s.levelTotal);
    s.level = state.value("/progress/level"_json_pointer, s.level);
    if (auto it = state.find("spots"); it != state.end() && it->is_array())
        for (auto& spot : *it)
            if (spot.value("kind", "") == "build" && spot.value("shown", false) && spot.contains("area"))
                s.areas.push_back(spot["area"].get<std::string>());
    return s;
}

Step Workload::Next(const Rows& harnessKeys, const Shown& shown) {
    // One fight in twelve steps: a fight costs some 700 frames, a step of writes a handful. A
    // purchase in four, and coins granted when the balance runs low, so that purchases go on.
    if (shown.settled && (shown.level >= 6 || (shown.coins < 300 && rng_() % 2 == 0))) return Grant(shown);
    // Of the twelve draws 0 is a fight, 1 to 3 a purchase and 4 to 11 writes. The steps share one
    // generator, so an added draw changes the steps that follow it.
    const uint32_t r = rng_() % 12;
    if (r == 0) return Fight();
    if (r <= 3) return Buy(shown);
    return Writes(harnessKeys);
}

Step Workload::Buy(const Shown& shown) {
    Step s;
    s.kind = Step::Kind::Buy;
    s.seq = ++seq_;
    // The hero walks onto a spot and stays for a while: an area takes its coins one by one as the
    // frames pass, a station or a guard post is bought from with a call (the health station's
    // first column is the health upgrade). A built area or a level at its maximum takes nothing;
    // walking there still moves the hero off the last spot.
    switch (rng_() % (shown.areas.empty() ? 4 : 6)) {
        case 0:
            s.script = "walk GunUpgrade\ncall UpgradeGun.UpgradeDamage\n";
            break;
        case 1:
            s.script = "walk GunUpgrade\ncall UpgradeGun.UpgradeFireRate\n";
            break;
        case 2:
            s.script = "walk HealthUpgrade\ncall UpgradeGun.UpgradeDamage\n";
            break;
        case 3:
            s.script = "walk GuardPost_1\ncall Guard.UpgradeGuard GuardPost_1\n";
            break;
        default:
            s.script = fmt::format("walk Operation_{}\n", shown.areas[rng_() % shown.areas.size()]);
            break;
    }
    // Between 0.10 and 1.50 s, so an area may be left partly paid.
    s.script += fmt::format("wait {:.2f}\n", 0.1 + 0.1 * (rng_() % 15));
    // `earns` is not set here: a purchase has to leave the wealth as it was. What the game itself
    // saves is judged by those sums, not listed as writes.
    s.writes.push_back({kSeqKey, s.seq});
    s.script += Acknowledgement(s.seq);
    return s;
}

Step Workload::Grant(const Shown& shown) {
    Step s;
    s.kind = Step::Kind::Grant;
    // Setting the balance raises the wealth from outside, which Judge accepts only in a step that
    // earns.
    s.earns = true;
    s.seq = ++seq_;
    // On the first level areas take no coins: a fresh game is moved past it.
    if (shown.levelTotal < 2) s.script = "kv set CurrentLevelTotal i 2\n";
    // The first world changes to the next after its tenth level.
    if (shown.level >= 6) s.script += "kv set CurrentLevel i 2\n";
    // Adds 500 to 1499 to the balance last shown, so 120 becomes 620 to 1619. The command sets the
    // balance rather than adding to it, hence the `settled` test in Next.
    s.script += fmt::format("kv set CurrentCoin i {}\n", shown.coins + 500 + rng_() % 1000);
    s.writes.push_back({kSeqKey, s.seq});
    s.script += Acknowledgement(s.seq);
    return s;
}

Step Workload::Writes(const Rows& harnessKeys) {
    Step s;
    s.seq = ++seq_;
    const int32_t n = s.seq;
    // Step 13 writes kl.k5 = 13, kl.f1 = 3.25, kl.s and kl.d13, then deletes the kl.d keys it was
    // given.
    s.writes.push_back({fmt::format("kl.k{}", n % kIntKeys), n});
    s.writes.push_back({fmt::format("kl.f{}", n % kFloatKeys), float(n % 100000) * 0.25f});  // exact
    s.writes.push_back({"kl.s", fmt::format("step {} of {}", n, rng_() % 1000)});
    // One kl.d key at a time: the new one is written, then the older ones deleted.
    s.writes.push_back({fmt::format("kl.d{}", n), n});
    for (auto& [k, v] : harnessKeys)
        if (k.rfind("kl.d", 0) == 0) s.writes.push_back({k, std::nullopt});
    // The order of the writes varies, so that a kill finds many different prefixes.
    if (rng_() % 2) std::swap(s.writes[0], s.writes[2]);
    // A frame or two of the game between the writes: its own saving runs at each frame's end.
    for (size_t i = 0; i < s.writes.size(); ++i) {
        if (i == 2) s.script += fmt::format("step {}\n", 1 + rng_() % 2);
        s.script += Line(s.writes[i]);
    }
    // Added after the loop because Acknowledgement already holds the command for it.
    s.writes.push_back({kSeqKey, n});
    s.script += Acknowledgement(n);
    return s;
}

Step Workload::Fight() {
    Step s;
    s.kind = Step::Kind::Fight;
    // The coins that drop are not known beforehand, so the wealth may rise by any amount but not
    // fall.
    s.earns = true;
    s.seq = ++seq_;
    const int32_t n = s.seq;
    // A write in the middle of the fight, while the game itself saves what the zombies drop. The
    // debug kill ends the fight; the registry clears 7 s after it, so the next fight can start.
    Write during{fmt::format("kl.k{}", n % kIntKeys), n};
    s.writes.push_back(during);
    s.script = "call FightManager.StartFight\nwait 1.2\n" + Line(during) +
               "wait 0.8\ncall GameManager.DebugKillThemAll\nwait 8.5\n";
    s.writes.push_back({kSeqKey, n});
    s.script += Acknowledgement(n);
    return s;
}

// ---- judge ----

void Judge::Adopt(const SaveView& save) {
    // Makes this save the new baseline, including whatever part of an unacknowledged step it
    // holds. wealth_ and paid_ follow the order of currencies_ and areas_, and the other methods
    // index them that way, so this has to run before them.
    keys_ = HarnessKeys(save.rows);
    wealth_.clear();
    for (auto& c : currencies_) wealth_.push_back(c.WealthInSave(save));
    levelTotal_ = save.Int(kLevelTotalKey, 1);
    paid_.clear();
    for (auto& a : areas_) paid_.push_back(PaidInSave(save, a));
}

std::vector<std::string> Judge::CheckOpened(const nlohmann::json& state,
                                            const std::vector<std::pair<std::string, std::string>>& printed) const {
    std::vector<std::string> problems;
    // Opening a save neither earns nor spends, so the sums must be equal, not just no smaller.
    for (size_t i = 0; i < currencies_.size(); ++i) {
        auto w = currencies_[i].WealthInState(state);
        if (!w)
            problems.push_back(fmt::format("the state line has no {}", currencies_[i].statePath));
        else if (*w != wealth_[i])
            problems.push_back(
                fmt::format("the program opened {} {}, the save holds {}", *w, currencies_[i].name, wealth_[i]));
    }
    auto total = NumberAt(state, kLevelTotalPath);
    if (!total || *total != levelTotal_)
        problems.push_back(fmt::format("the program opened level total {}, the save holds {}",
                                       total ? std::to_string(*total) : "none", levelTotal_));
    for (auto& [key, text] : printed) {
        auto it = keys_.find(key);
        if (it == keys_.end()) {
            problems.push_back(fmt::format("the program printed {} = {}, the save has no such key", key, text));
            continue;
        }
        // Floats are compared as numbers, so 3.25 and 3.250 are the same; integers and strings
        // must match as text.
        bool same = false;
        if (auto* i = std::get_if<int32_t>(&it->second))
            same = text == std::to_string(*i);
        else if (auto* f = std::get_if<float>(&it->second))
            same = std::strtof(text.c_str(), nullptr) == *f;
        else
            same = text == std::get<std::string>(it->second);
        if (!same)
            problems.push_back(fmt::format("the program read {} = {}, the save holds {}", key, text, Show(it->second)));
    }
    return problems;
}

std::vector<std::string> Judge::Acknowledge(const Step& step, const nlohmann::json& state) {
    std::vector<std::string> problems;
    for (auto& w : step.writes) Apply(keys_, w);
    for (size_t i = 0; i < currencies_.size(); ++i) {
        auto w = currencies_[i].WealthInState(state);
        if (!w) {
            problems.push_back(fmt::format("the state line has no {}", currencies_[i].statePath));
            continue;
        }
        // From 500 to 620 is fine in a fight but a problem in a purchase; from 500 to 490 is a
        // problem in both.
        if (*w < wealth_[i] || (!step.earns && *w != wealth_[i]))
            problems.push_back(fmt::format("{} went from {} to {} in a step of {}", currencies_[i].name, wealth_[i], *w,
                                           KindName(step.kind)));
        // The baseline moves on even after a problem, so one loss is not reported again at each
        // later step.
        wealth_[i] = *w;
    }
    if (auto total = NumberAt(state, kLevelTotalPath)) {
        if (*total < levelTotal_)
            problems.push_back(fmt::format("the level total went back from {} to {}", levelTotal_, *total));
        levelTotal_ = *total;
    }
    for (size_t i = 0; i < areas_.size(); ++i) {
        int64_t paid = PaidInState(state, areas_[i]);
        // Payments are also checked area by area: coins moved from one area to another would leave
        // the wealth unchanged.
        if (paid < paid_[i])
            problems.push_back(fmt::format("{} went from {} paid to {}", areas_[i].name, paid_[i], paid));
        paid_[i] = paid;
    }
    return problems;
}

std::vector<std::string> Judge::Check(const SaveView& save, const std::vector<Step>& running) const {
    std::vector<std::string> problems;
    if (!save.exists) {
        // Only a program killed before it first wrote leaves no save, and then nothing was acknowledged.
        if (!keys_.empty()) problems.push_back("the save is gone");
        return problems;
    }
    // Nothing read from a damaged save is worth comparing, so this is the one problem returned.
    if (!save.problem.empty()) return {"the save is damaged: " + save.problem};

    // The harness keys: what was acknowledged, then some prefix of the running step's writes.
    const Rows found = HarnessKeys(save.rows);
    // Starts from the acknowledged keys and applies the running steps' writes one at a time until
    // the result equals the save. If the first two writes are kl.k5 and kl.f1, a save with the
    // first or with both matches; one with just the second never does, as a write was lost before
    // a later one.
    Rows expected = keys_;
    bool matched = found == expected;
    bool earning = false;
    for (const Step& step : running) {
        // The outer loop goes on after a match, so that `earning` covers all the running steps.
        earning = earning || step.earns;
        for (size_t i = 0; !matched && i < step.writes.size(); ++i) {
            Apply(expected, step.writes[i]);
            matched = found == expected;
        }
    }
    if (!matched)
        problems.push_back(fmt::format("the harness keys are not what was acknowledged{}: {}",
                                       running.empty() ? "" : " plus a prefix of the running steps' writes",
                                       Difference(keys_, found)));
    for (size_t i = 0; i < currencies_.size(); ++i) {
        int64_t w = currencies_[i].WealthInSave(save);
        // A loss is a problem in any case; a gain only when no running step could earn.
        if (w < wealth_[i])
            problems.push_back(fmt::format("{}: {} on disk, {} acknowledged", currencies_[i].name, w, wealth_[i]));
        else if (!earning && w != wealth_[i])
            problems.push_back(
                fmt::format("{}: {} on disk, {} acknowledged, and no fight ran", currencies_[i].name, w, wealth_[i]));
    }
    for (size_t i = 0; i < areas_.size(); ++i) {
        const Area& a = areas_[i];
        const int32_t left = save.Int("BuiltCost" + a.name, -1);
        const bool built = save.Int("Built" + a.name, 0) == 1;
        // -1 means that no cost is saved. Otherwise 0 to the full cost is allowed, and a built
        // area may have nothing left. This comes before PaidInSave, which would turn a remainder
        // above the cost into a negative payment.
        if (left != -1 && (left < 0 || left > a.cost || (built && left != 0)))
            problems.push_back(fmt::format("{}: {} coins left to pay{}, its cost is {}", a.name, left,
                                           built ? " and built" : "", a.cost));
        else if (int64_t paid = PaidInSave(save, a); paid < paid_[i])
            problems.push_back(fmt::format("{}: {} paid on disk, {} acknowledged", a.name, paid, paid_[i]));
    }
    int64_t total = save.Int(kLevelTotalKey, 1);
    // Only a lower total is reported: a running fight may have raised it on disk before its
    // acknowledgement.
    if (total < levelTotal_)
        problems.push_back(fmt::format("level total {} on disk, {} acknowledged", total, levelTotal_));
    return problems;
}

}  // namespace harness
