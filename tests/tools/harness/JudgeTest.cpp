// The kill loop's judge: what a save found after a kill may hold, given what was acknowledged and
// the steps that were running.
#include <gtest/gtest.h>

#include "harness/KillLoop.h"

namespace harness {
namespace {

// Coins with one purchase, an area whose paid part lies under "AreaPaid" (and in the state line
// under /areaPaid), so that coins moved from the balance into the area keep the wealth.
std::vector<Currency> CoinsAndArea() {
    Currency coins{"coins", "CurrentCoin", "/balances/coins", {}};
    // Wealth is the balance plus what the purchases are worth. A purchase has two readers because
    // the judge meets it in two places, the rows of the save and the JSON state line. Both answer
    // 0 when the entry is absent.
    coins.bought.push_back({"area", [](const SaveView& s) -> int64_t { return s.Int("AreaPaid", 0); },
                            [](const nlohmann::json& j) -> int64_t { return j.value("areaPaid", 0); }});
    return {coins};
}

SaveView Save(Rows rows) {
    SaveView s;
    s.exists = true;
    s.rows = std::move(rows);
    return s;
}

// The sequence row is appended last, so it follows the step's other writes, and finding it in a
// save means the whole step got there. With earns the step becomes a fight, in which coins may
// grow.
Step Writes(int32_t seq, std::vector<Write> writes, bool earns = false) {
    Step s;
    s.kind = earns ? Step::Kind::Fight : Step::Kind::Writes;
    s.seq = seq;
    s.writes = std::move(writes);
    s.writes.push_back({kSeqKey, seq});
    s.earns = earns;
    return s;
}

class JudgeTest : public ::testing::Test {
protected:
    JudgeTest() : judge(CoinsAndArea()) {
        judge.Adopt(Save(acknowledged));
    }
    // Returns a changed copy and leaves acknowledged as it is, so each case differs from the same
    // start only in the rows it names.
    Rows With(std::initializer_list<std::pair<const std::string, Value>> changes,
              std::initializer_list<std::string> removed = {}) const {
        Rows r = acknowledged;
        for (auto& [k, v] : changes) r[k] = v;
        for (auto& k : removed) r.erase(k);
        return r;
    }

    // The wealth here is 100 coins plus 20 paid into the area, the 120 that the expected messages
    // quote.
    Rows acknowledged{{"kl.seq", 4},          {"kl.k1", 1},         {"kl.s", std::string("a")},
                      {"kl.d4", 4},           {"CurrentCoin", 100}, {"AreaPaid", 20},
                      {"CurrentLevelTotal", 3}};
    Judge judge;
};

TEST_F(JudgeTest, SaveAfterAKillMustHoldTheAcknowledgedValuesPlusAPrefixOfTheRunningWrites) {
    // Step 5 writes kl.k1, then kl.s, then kl.d5, then deletes kl.d4, then kl.seq.
    const Step five = Writes(5, {{"kl.k1", 5}, {"kl.s", std::string("b")}, {"kl.d5", 5}, {"kl.d4", std::nullopt}});
    const Step six = Writes(6, {{"kl.k1", 6}});
    const Step fight = Writes(6, {}, true);
    struct Case {
        const char* what;
        Rows disk;
        std::vector<Step> running;
        const char* problem;  // a part of the first problem; empty: none
    };
    // Step 5 may be cut off after any of its writes, but not with a gap: kl.s without kl.k1 is
    // refused. Step 6 may show only once step 5 is complete, so kl.seq is 5 while kl.k1 is already
    // 6. Coins are judged by wealth: 70 + 50 is still 120, while 99 + 20 gives 119. More than 120
    // needs a running fight, as with 150 + 20, and less is refused even in one, as with 90 + 20.
    const Case cases[] = {
        {"as acknowledged, nothing running", acknowledged, {}, ""},
        {"as acknowledged, killed before the first write", acknowledged, {five}, ""},
        {"the first two writes", With({{"kl.k1", 5}, {"kl.s", std::string("b")}}), {five}, ""},
        {"all of step 5 and the first write of step 6",
         With({{"kl.seq", 5}, {"kl.k1", 6}, {"kl.s", std::string("b")}, {"kl.d5", 5}}, {"kl.d4"}),
         {five, six},
         ""},
        {"an acknowledged value lost", With({}, {"kl.s"}), {}, "kl.s missing"},
        {"an acknowledged value changed", With({{"kl.k1", 7}}), {}, "kl.k1 = 7"},
        {"a write that no running step makes", With({{"kl.k9", 1}}), {five}, "kl.k9 = 1"},
        {"a later write without the earlier one", With({{"kl.s", std::string("b")}}), {five}, "not what was"},
        {"a delete without the write before it", With({}, {"kl.d4"}), {five}, "kl.d4 missing"},
        {"step 6's write without the end of step 5", With({{"kl.k1", 6}}), {five, six}, "not what was"},
        {"coins bought part of the area", With({{"CurrentCoin", 70}, {"AreaPaid", 50}}), {}, ""},
        {"coins lost", With({{"CurrentCoin", 99}}), {five}, "coins: 119 on disk, 120"},
        {"coins paid with the area not holding them", With({{"CurrentCoin", 90}}), {}, "coins: 110 on disk"},
        {"coins from nowhere", With({{"CurrentCoin", 101}}), {five}, "no fight ran"},
        {"coins earned in a running fight", With({{"CurrentCoin", 150}}), {fight}, ""},
        {"coins lost in a running fight", With({{"CurrentCoin", 90}}), {fight}, "coins: 110 on disk"},
        {"the level total went back", With({{"CurrentLevelTotal", 2}}), {}, "level total 2 on disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto problems = judge.Check(Save(c.disk), c.running);
        // An empty text stands for no problem. What is streamed after EXPECT_TRUE is evaluated
        // only on failure, so front() is not called on an empty list.
        if (!*c.problem) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
        }
    }
}

TEST_F(JudgeTest, DamagedOrMissingSaveFails) {
    SaveView damaged = Save(acknowledged);
    // The rows are still the acknowledged ones, so the integrity text is the only thing wrong and
    // must be reported alone.
    damaged.problem = "integrity check: page 3 is never used";
    auto problems = judge.Check(damaged, {});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("damaged: integrity check"), std::string::npos);

    problems = judge.Check(SaveView{}, {});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "the save is gone");

    // Before anything was acknowledged, no save is what a kill during the first start leaves.
    Judge fresh(CoinsAndArea());
    // Adopting a missing save makes its absence the expected state. The judge above had adopted
    // real rows, so there the same empty view counted as a loss.
    fresh.Adopt(SaveView{});
    EXPECT_TRUE(fresh.Check(SaveView{}, {}).empty());
}

TEST_F(JudgeTest, AcknowledgedStepsMoveTheModelAndCurrenciesOnlyGrowInFights) {
    nlohmann::json state{{"balances", {{"coins", 100}}}, {"areaPaid", 20}, {"progress", {{"totalLevel", 3}}}};
    const Step five = Writes(5, {{"kl.k1", 5}, {"kl.d4", std::nullopt}});
    EXPECT_TRUE(judge.Acknowledge(five, state).empty());
    EXPECT_EQ(judge.harnessKeys().at("kl.k1"), Value(5));
    EXPECT_FALSE(judge.harnessKeys().count("kl.d4"));

    // A purchase in the state line: the balance falls by what the area gained.
    state["balances"]["coins"] = 60;
    state["areaPaid"] = 60;
    EXPECT_TRUE(judge.Acknowledge(Writes(6, {}), state).empty());

    // 61 + 60 makes 121, one more than before, and a step of writes may not earn.
    state["balances"]["coins"] = 61;
    auto problems = judge.Acknowledge(Writes(7, {}), state);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "coins went from 120 to 121 in a step of writes");

    // A fight may lift the wealth to 200 + 60 = 260, which then becomes the floor: 199 + 60 = 259
    // is a loss even in the next fight.
    state["balances"]["coins"] = 200;
    EXPECT_TRUE(judge.Acknowledge(Writes(8, {}, true), state).empty());
    state["balances"]["coins"] = 199;
    EXPECT_FALSE(judge.Acknowledge(Writes(9, {}, true), state).empty());

    state["progress"]["totalLevel"] = 2;
    problems = judge.Acknowledge(Writes(10, {}, true), state);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.back(), "the level total went back from 3 to 2");

    state.erase("balances");
    problems = judge.Acknowledge(Writes(11, {}), state);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0], "the state line has no /balances/coins");
}

TEST_F(JudgeTest, WhatTheProgramOpenedMustBeTheSave) {
    nlohmann::json state{{"balances", {{"coins", 100}}}, {"areaPaid", 20}, {"progress", {{"totalLevel", 3}}}};
    EXPECT_TRUE(judge.CheckOpened(state, {{"kl.k1", "1"}, {"kl.s", "a"}}).empty());

    // Only the printed keys are checked: a wrong value and an unknown key give a problem each,
    // while the empty list further down gives none.
    auto problems = judge.CheckOpened(state, {{"kl.k1", "2"}, {"kl.zz", "1"}});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "the program read kl.k1 = 2, the save holds 1");
    EXPECT_EQ(problems[1], "the program printed kl.zz = 1, the save has no such key");

    // Opening must reproduce the save exactly: 90 + 20 = 110 coins are too few, and level total 4
    // is refused although it is higher than the saved 3.
    state["balances"]["coins"] = 90;
    state["progress"]["totalLevel"] = 4;
    problems = judge.CheckOpened(state, {});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "the program opened 110 coins, the save holds 120");
    EXPECT_EQ(problems[1], "the program opened level total 4, the save holds 3");
}

// The game's coins with two areas of the map, Room_1 (cost 25) and Room_2 (cost 120), judged on
// the save's own keys: the cost left of an area, the upgrade levels and the guard levels.
TEST(JudgeGameCoinsTest, CoinsPaidIntoAreasAndLevelsBoughtKeepTheWealth) {
    const Areas areas{{"Room_1", 25}, {"Room_2", 120}};
    // 200 coins, Room_1 built, Room_2 with 40 of its 120 paid, damage at level 3 (10 + 40), the
    // guard at level 2 (65): wealth 200 + 25 + 40 + 50 + 65 = 380.
    const Rows acknowledged{{"CurrentCoin", 200},        {"BuiltRoom_1", 1},
                            {"BuiltCostRoom_1", 0},      {"BuiltCostRoom_2", 80},
                            {"CurrentLevelDamage", 3.0f}, {"CurrentLevelGuardGuardPost_1", 2}};
    // The judge takes the areas as well because wealth alone misses some damage. With 95 left of
    // Room_1's 25, the paid part is -70 and 295 coins keep the sum at 380; with -2 left of Room_2,
    // 122 paid and 118 coins do the same. An undone payment, 230 coins and 10 paid, also adds up.
    // The rules for each area catch these: the cost left lies between 0 and the design cost, and
    // what was paid does not shrink.
    Judge judge(GameCurrencies(areas), areas);
    judge.Adopt(Save(acknowledged));
    auto with = [&](std::initializer_list<std::pair<const std::string, Value>> changes,
                    std::initializer_list<std::string> removed = {}) {
        Rows r = acknowledged;
        for (auto& [k, v] : changes) r[k] = v;
        for (auto& k : removed) r.erase(k);
        return r;
    };
    struct Case {
        const char* what;
        Rows disk;
        const char* problem;  // a part of the first problem; empty: none
    };
    // A proper purchase moves coins without changing the 380. Paying 30 into Room_2 takes the
    // coins to 170 and its cost left from 80 to 50; finishing it costs the full 80. Fire rate to
    // level 2 costs 30, damage to level 4 costs 65 and the guard's third level 130. Coins taken
    // with the area unchanged leave 350, and a fire-rate level without payment makes 410, more
    // than a step without a fight may bring.
    const Case cases[] = {
        {"as acknowledged", acknowledged, ""},
        {"coins moved into an area in one group", with({{"CurrentCoin", 170}, {"BuiltCostRoom_2", 50}}), ""},
        {"an area finished", with({{"CurrentCoin", 120}, {"BuiltCostRoom_2", 0}, {"BuiltRoom_2", 1}}), ""},
        {"a fire-rate level bought", with({{"CurrentCoin", 170}, {"CurrentLevelFireRate", 2.0f}}), ""},
        {"a damage level bought", with({{"CurrentCoin", 135}, {"CurrentLevelDamage", 4.0f}}), ""},
        {"a guard level bought", with({{"CurrentCoin", 70}, {"CurrentLevelGuardGuardPost_1", 3}}), ""},
        {"coins lost mid-payment", with({{"CurrentCoin", 190}}), "coins: 370 on disk, 380"},
        {"coins taken, the area's cost left not lowered", with({{"CurrentCoin", 170}, {"BuiltCostRoom_2", 80}}),
         "coins: 350 on disk"},
        {"a level without its price paid", with({{"CurrentLevelFireRate", 2.0f}}), "no fight ran"},
        {"a cost left above the design", with({{"CurrentCoin", 295}, {"BuiltCostRoom_1", 95}}, {"BuiltRoom_1"}),
         "Room_1: 95 coins left to pay, its cost is 25"},
        {"a cost left below nothing", with({{"CurrentCoin", 118}, {"BuiltCostRoom_2", -2}}),
         "Room_2: -2 coins left to pay"},
        {"built with coins left", with({{"BuiltRoom_2", 1}, {"CurrentCoin", 120}}), "Room_2: 80 coins left to pay and built"},
        {"payment undone, coins back", with({{"CurrentCoin", 230}, {"BuiltCostRoom_2", 110}}),
         "Room_2: 10 paid on disk, 40 acknowledged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto problems = judge.Check(Save(c.disk), {});
        if (!*c.problem) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
        }
    }
}

// The state line's view of the same purchases must add up as the save's does.
TEST(JudgeGameCoinsTest, StateLineCountsTheSamePurchases) {
    const Areas areas{{"Room_1", 25}, {"Room_2", 120}};
    Judge judge(GameCurrencies(areas), areas);
    // Room_1 has no rows, so none of it counts as paid. The wealth is 110 coins, 40 paid into
    // Room_2 and 50 for damage level 3, 200 in all.
    judge.Adopt(Save({{"CurrentCoin", 110}, {"BuiltCostRoom_2", 80}, {"CurrentLevelDamage", 3.0f}}));
    Step step;
    step.seq = 1;
    step.kind = Step::Kind::Buy;
    // Here 70 coins, 80 paid into Room_2 and 50 for damage make the same 200: 40 coins have moved
    // into the area.
    nlohmann::json state{
        {"balances", {{"coins", 70}, {"gems", 0}, {"blueCoins", 0}}},
        {"progress", {{"totalLevel", 1}, {"world", 1}}},
        {"areas",
         {{"Room_1", {{"built", false}, {"designCost", 25}, {"left", 25}}},
          {"Room_2", {{"built", false}, {"designCost", 120}, {"left", 40}}}}},
        {"upgrades", {{"damage", {{"level", 3.0}}}}},
        {"guards", nlohmann::json::array()}};
    EXPECT_TRUE(judge.Acknowledge(step, state).empty());
    EXPECT_EQ(AreasInState(state).size(), 2u);

    // Guard level 2 is worth 65 and Room_2 now has 120 - 35 = 85 paid, so 0 + 85 + 50 + 65 is
    // again 200.
    state["guards"].push_back({{"post", "GuardPost_1"}, {"level", 2}});
    state["areas"]["Room_2"]["left"] = 35;
    state["balances"]["coins"] = 0;
    EXPECT_TRUE(judge.Acknowledge(step, state).empty()) << "a guard level for 65 and 5 coins more paid";

    // With 60 paid and 25 coins the sum is still 200, so the wealth rule has nothing to report and
    // only the rule that paid coins stay paid can object.
    state["areas"]["Room_2"]["left"] = 60;
    state["balances"]["coins"] = 25;
    auto problems = judge.Acknowledge(step, state);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.back(), "Room_2 went from 85 paid to 60");
}

}  // namespace
}  // namespace harness
