#include "harness/KillLoop.h"

#include <cstdlib>

#include <fmt/format.h>

namespace harness {
namespace {

constexpr int kIntKeys = 8;
constexpr int kFloatKeys = 3;
constexpr const char* kLevelTotalKey = "CurrentLevelTotal";
constexpr const char* kLevelTotalPath = "/progress/totalLevel";

std::string Line(const Write& w) {
    if (!w.value) return "kv del " + w.key + "\n";
    if (auto* i = std::get_if<int32_t>(&*w.value)) return fmt::format("kv set {} i {}\n", w.key, *i);
    if (auto* f = std::get_if<float>(&*w.value)) return fmt::format("kv set {} f {}\n", w.key, *f);
    return fmt::format("kv set {} s \"{}\"\n", w.key, std::get<std::string>(*w.value));
}

void Apply(Rows& rows, const Write& w) {
    if (w.value)
        rows[w.key] = *w.value;
    else
        rows.erase(w.key);
}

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

std::optional<int64_t> NumberAt(const nlohmann::json& state, const std::string& path) {
    nlohmann::json::json_pointer p(path);
    if (!state.contains(p) || !state.at(p).is_number()) return std::nullopt;
    return state.at(p).get<int64_t>();
}

}  // namespace

const char* KindName(Step::Kind k) {
    switch (k) {
        case Step::Kind::Hello:
            return "start";
        case Step::Kind::Writes:
            return "writes";
        case Step::Kind::Fight:
            return "fight";
    }
    return "?";
}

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

std::vector<Currency> GameCurrencies() {
    return {{"coins", "CurrentCoin", "/balances/coins", {}},
            {"gems", "CurrentGem", "/balances/gems", {}},
            {"blue coins", "CurrentBlueCoin", "/balances/blueCoins", {}}};
}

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
    for (auto& [k, v] : harnessKeys)
        if (k != kSeqKey) s.script += "kv get " + k + "\n";
    s.writes.push_back({kSeqKey, s.seq});
    s.script += Acknowledgement(s.seq);
    return s;
}

Step Workload::Next(const Rows& harnessKeys) {
    // One fight in twelve steps: a fight costs some 700 frames, a step of writes a handful.
    return rng_() % 12 == 0 ? Fight() : Writes(harnessKeys);
}

Step Workload::Writes(const Rows& harnessKeys) {
    Step s;
    s.seq = ++seq_;
    const int32_t n = s.seq;
    s.writes.push_back({fmt::format("kl.k{}", n % kIntKeys), n});
    s.writes.push_back({fmt::format("kl.f{}", n % kFloatKeys), float(n % 100000) * 0.25f});  // exact
    s.writes.push_back({"kl.s", fmt::format("step {} of {}", n, rng_() % 1000)});
    // One kl.d key at a time: the new one is written, then the older ones deleted.
    s.writes.push_back({fmt::format("kl.d{}", n), n});
    for (auto& [k, v] : harnessKeys)
        if (k.rfind("kl.d", 0) == 0) s.writes.push_back({k, std::nullopt});
    // The order of the writes varies, so that a kill finds many different prefixes.
    if (rng_() % 2) std::swap(s.writes[0], s.writes[2]);
    for (auto& w : s.writes) s.script += Line(w);
    s.writes.push_back({kSeqKey, n});
    s.script += Acknowledgement(n);
    return s;
}

Step Workload::Fight() {
    Step s;
    s.kind = Step::Kind::Fight;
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
    keys_ = HarnessKeys(save.rows);
    wealth_.clear();
    for (auto& c : currencies_) wealth_.push_back(c.WealthInSave(save));
    levelTotal_ = save.Int(kLevelTotalKey, 1);
}

std::vector<std::string> Judge::CheckOpened(const nlohmann::json& state,
                                            const std::vector<std::pair<std::string, std::string>>& printed) const {
    std::vector<std::string> problems;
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
        if (*w < wealth_[i] || (!step.earns && *w != wealth_[i]))
            problems.push_back(fmt::format("{} went from {} to {} in a step of {}", currencies_[i].name, wealth_[i], *w,
                                           KindName(step.kind)));
        wealth_[i] = *w;
    }
    if (auto total = NumberAt(state, kLevelTotalPath)) {
        if (*total < levelTotal_)
            problems.push_back(fmt::format("the level total went back from {} to {}", levelTotal_, *total));
        levelTotal_ = *total;
    }
    return problems;
}

std::vector<std::string> Judge::Check(const SaveView& save, const Step* running) const {
    std::vector<std::string> problems;
    if (!save.exists) {
        // Only a program killed before it first wrote leaves no save, and then nothing was acknowledged.
        if (!keys_.empty()) problems.push_back("the save is gone");
        return problems;
    }
    if (!save.problem.empty()) return {"the save is damaged: " + save.problem};

    // The harness keys: what was acknowledged, then some prefix of the running step's writes.
    const Rows found = HarnessKeys(save.rows);
    Rows expected = keys_;
    bool matched = found == expected;
    if (running)
        for (size_t i = 0; !matched && i < running->writes.size(); ++i) {
            Apply(expected, running->writes[i]);
            matched = found == expected;
        }
    if (!matched)
        problems.push_back(fmt::format("the harness keys are not what was acknowledged{}: {}",
                                       running ? " plus a prefix of the running step" : "", Difference(keys_, found)));

    const bool earning = running && running->earns;
    for (size_t i = 0; i < currencies_.size(); ++i) {
        int64_t w = currencies_[i].WealthInSave(save);
        if (w < wealth_[i])
            problems.push_back(fmt::format("{}: {} on disk, {} acknowledged", currencies_[i].name, w, wealth_[i]));
        else if (!earning && w != wealth_[i])
            problems.push_back(
                fmt::format("{}: {} on disk, {} acknowledged, and no fight ran", currencies_[i].name, w, wealth_[i]));
    }
    int64_t total = save.Int(kLevelTotalKey, 1);
    if (total < levelTotal_)
        problems.push_back(fmt::format("level total {} on disk, {} acknowledged", total, levelTotal_));
    return problems;
}

}  // namespace harness
