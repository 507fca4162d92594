// The designer tables of data/missions.json: the shipped file loads, and a table that would make the
// next-mission search loop or read past its end, a target below 1, an unknown kind, a daily row of
// broken weeks or a VIP row of another length is refused with file, place and reason.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "content/Game.h"
#include "missions/MissionTables.h"
#include "platform/Engine.h"
#include "platform/log/Log.h"

namespace {

using nlohmann::json;

// Builds one mission with every member the loader asks for, so a test can spoil a single member
// and be sure that nothing else is wrong with the entry.
json Entry(const char* type, bool reusable = false) {
    return json{{"heading", std::string(type) + " mission"},
                {"missionType", type},
                {"targetValue", 2},
                {"bonus", "Coin"},
                {"totBonus", 10},
                {"isReuseable", reusable}};
}

json Day(int coins) { return json{{"bonus", "Coin"}, {"totBonus", coins}}; }

// A good document: six daily missions (3 to 5 reusable), one achievement, one week of rewards.
json Good() {
    json d;
    d["dailyMissions"] = json::array();
    // Panel n starts on entry n - 1 and goes on in steps of three, so entries 3, 4 and 5 are the
    // successors of panels 1, 2 and 3. Marking all three reusable gives each panel something to
    // return to.
    for (int i = 0; i < 6; ++i) d["dailyMissions"].push_back(Entry("Kill", i >= 3));
    // KillWithDrone is accepted for achievements and refused for daily missions, so this entry
    // also shows the permitted side of that rule.
    d["achievements"] = json::array({Entry("KillWithDrone")});
    d["dailyRewards"] = json::array();
    d["vipRewards"] = json::array();
    for (int i = 0; i < 7; ++i) {
        d["dailyRewards"].push_back(Day(10 + i));
        d["vipRewards"].push_back(Day(100 + i));
    }
    return d;
}

// The document is turned into text and parsed again, so a test goes through the same parser as a
// file's content. An empty result means that the tables were accepted.
std::string Load(const json& doc) {
    game::MissionTables t;
    std::string error;
    bool ok = game::ParseMissionTables(doc.dump(), "missions.json", t, error);
    return ok ? "" : error;
}

TEST(MissionTables, TheShippedTablesLoadWithFourWeeksAndRewardsOfEveryKind) {
    game::MissionTables t;
    std::string error;
    ASSERT_TRUE(game::LoadMissionTables(std::string(GATEHOLD_SOURCE_DIR) + "/data/missions.json", "missions.json", t,
                                        error))
        << error;
    // 28 entries are four weeks of seven days. The VIP row has to match that length, since both
    // rows are read by the same day.
    EXPECT_GE(t.rewards.size(), 28u);
    EXPECT_EQ(t.rewards.size(), t.rewardsVip.size());
    // The set gathers the reward kinds of the daily row and both mission lists, leaving out the
    // VIP row. A size of 4 shows that each kind can be earned without VIP.
    std::set<game::BonusType> kinds;
    for (auto& r : t.rewards) kinds.insert(r.bonus);
    for (auto& m : t.dailyMissions) kinds.insert(m.bonus);
    for (auto& m : t.achievements) kinds.insert(m.bonus);
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_GE(t.dailyMissions.size(), 6u);
    EXPECT_FALSE(t.achievements.empty());
}

// This is the ground for the cases that follow: the unspoiled document loads, so a refusal there
// comes from the one change made.
TEST(MissionTables, AGoodDocumentLoads) { EXPECT_EQ(Load(Good()), ""); }

TEST(MissionTables, BadTablesAreRefusedWithFileAndPlaceAndReason) {
    struct Case {
        const char* name;
        // Each function changes one thing in a good document. Erasing entry 5, for example, leaves
        // five entries, and panel 3, which needs entries 2 and 5, has no successor.
        std::function<void(json&)> spoil;
        // This is the start of the expected message, not all of it, so limits that follow can
        // change freely. Messages count panels from 1 but entries from 0: panel 2 begins at entry
        // 1 and goes on at entry 4.
        const char* error;
    } cases[] = {
        {"a panel with nothing reusable after its start", [](json& d) { d["dailyMissions"][4]["isReuseable"] = false; },
         "missions.json: dailyMissions: panel 2 has no reusable entry from entry 4 on"},
        {"a panel without a second entry (the wrap would read past the end)",
         [](json& d) { d["dailyMissions"].erase(5); },
         "missions.json: dailyMissions: panel 3 needs entries 2 and 5 (at least 6 entries), has 5"},
        {"no daily missions", [](json& d) { d["dailyMissions"] = json::array(); },
         "missions.json: dailyMissions: panel 1 needs entries 0 and 3"},
        {"a target of 0", [](json& d) { d["dailyMissions"][2]["targetValue"] = 0; },
         "missions.json: dailyMissions[2].targetValue: 0 is not a whole number from 1 to"},
        {"a negative achievement target", [](json& d) { d["achievements"][0]["targetValue"] = -3; },
         "missions.json: achievements[0].targetValue: -3 is not a whole number from 1"},
        {"a fractional target", [](json& d) { d["dailyMissions"][0]["targetValue"] = 1.5; },
         "missions.json: dailyMissions[0].targetValue: 1.5 is not a whole number"},
        {"an unknown mission type", [](json& d) { d["dailyMissions"][1]["missionType"] = "Dance"; },
         "missions.json: dailyMissions[1].missionType: 'Dance' is not a known mission type"},
        {"an unknown reward kind", [](json& d) { d["dailyRewards"][3]["bonus"] = "Hat"; },
         "missions.json: dailyRewards[3].bonus: 'Hat' is not a known reward kind"},
        {"an unknown colour", [](json& d) { d["vipRewards"][0] = {{"bonus", "Color"}, {"colorId", "C14"}}; },
         "missions.json: vipRewards[0].colorId: 'C14' is not a known colour"},
        {"an unknown drone weapon",
         [](json& d) { d["dailyRewards"][0] = {{"bonus", "Drone"}, {"totBonus", 5}, {"droneWeapon", "Laser"}}; },
         "missions.json: dailyRewards[0].droneWeapon: 'Laser' is not a known drone weapon"},
        {"a drone reward without its weapon", [](json& d) { d["dailyRewards"][1] = {{"bonus", "Drone"}, {"totBonus", 5}}; },
         "missions.json: dailyRewards[1]: 'droneWeapon' is missing"},
        {"a daily row of broken weeks", [](json& d) { d["dailyRewards"].push_back(Day(1)); },
         "missions.json: dailyRewards: holds 8 entries, not whole weeks of 7"},
        {"no daily rewards", [](json& d) { d["dailyRewards"] = json::array(); },
         "missions.json: dailyRewards: holds 0 entries, not whole weeks of 7"},
        {"a VIP row of another length", [](json& d) { d["vipRewards"].erase(0); },
         "missions.json: vipRewards: holds 6 entries; the VIP row needs one per daily reward (7)"},
        {"a drone-kill daily mission that could never advance",
         [](json& d) { d["dailyMissions"][0]["missionType"] = "KillWithDrone"; },
         "missions.json: dailyMissions[0].missionType: KillWithDrone only advances achievements"},
        {"an arena achievement that could never advance",
         [](json& d) { d["achievements"][0]["missionType"] = "killsInArena"; },
         "missions.json: achievements[0].missionType: killsInArena only advances daily missions"},
        {"a misspelt member", [](json& d) { d["dailyMissions"][3]["isReusable"] = true; },
         "missions.json: dailyMissions[3]: 'isReusable' is not a known member"},
        {"a kind of control characters, quoted escaped and cut",
         [](json& d) { d["dailyRewards"][2]["bonus"] = "\x1b[2J" + std::string(5000, 'x'); },
         "missions.json: dailyRewards[2].bonus: '\\u001b[2Jxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' is not a known reward kind"},
        {"a missing list", [](json& d) { d.erase("achievements"); }, "missions.json: 'achievements' is missing"},
        {"a list that is not one", [](json& d) { d["vipRewards"] = 7; }, "missions.json: vipRewards: 7 is not a list"},
        {"a zero reward amount", [](json& d) { d["achievements"][0]["totBonus"] = 0; },
         "missions.json: achievements[0].totBonus: 0 is not a whole number from 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own fresh document, so the damage done by one case cannot hide or
        // cause the error of the next.
        json d = Good();
        c.spoil(d);
        std::string error = Load(d);
        // rfind with position 0 looks at the very start of the text, so a result of 0 means the
        // message begins with the expected words. The file name and the place must therefore come
        // first.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(MissionTables, UnreadableFilesAreRefusedWithTheirName) {
    game::MissionTables t;
    std::string error;
    // The text breaks off inside a list. The 1e400 below is written correctly but is too large for
    // a double, and the parser reports it in the same way.
    EXPECT_FALSE(game::ParseMissionTables("{\"dailyMissions\": [", "missions.json", t, error));
    EXPECT_EQ(error.rfind("missions.json: not valid JSON", 0), 0u) << error;
    EXPECT_FALSE(game::ParseMissionTables("{\"dailyMissions\": [1e400]}", "missions.json", t, error));
    EXPECT_EQ(error.rfind("missions.json: not valid JSON", 0), 0u) << error;
    EXPECT_FALSE(game::LoadMissionTables("/nonexistent/missions.json", "missions.json", t, error));
    EXPECT_EQ(error, "missions.json: cannot be read");
    // The same table object went through all three failed loads, so it being empty shows that a
    // refused load leaves no entries behind for a caller to use by mistake.
    EXPECT_TRUE(t.dailyMissions.empty()) << "nothing half-loaded";
}

TEST(MissionTables, TheGameRefusesABadTableBeforeBuildingAnything) {
    namespace fs = std::filesystem;
    // The test spoils a copy of the data directory, so the shipped files stay as they are. The
    // removal just below clears whatever an interrupted earlier run left, which the copy could
    // otherwise collide with.
    fs::path dir = fs::path(GATEHOLD_TEST_BIN_DIR) / "missions_bad_data";
    fs::remove_all(dir);
    fs::copy(fs::path(GATEHOLD_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
    // The input stream is a temporary and is closed at the end of this statement, before the same
    // file is opened for writing.
    json doc = json::parse(std::ifstream(dir / "missions.json"));
    // The shipped 28 days become 27, three weeks and six days. The row now also differs in length
    // from the VIP row, but the broken week is what gets reported.
    doc["dailyRewards"].erase(0);
    // The output stream ends with the statement, which writes out its buffer. A named stream still
    // open during the install could leave the game reading an unfinished file.
    std::ofstream(dir / "missions.json") << doc.dump();

    eng::Engine engine;
    setenv("GATEHOLD_DATA", dir.c_str(), 1);
    eng::LogCapture cap;
    bool ok = content::InstallGame(engine, {});
    // The variable belongs to the whole process, so it is removed before the checks; left set, it
    // would point later tests in this program at the spoiled copy.
    unsetenv("GATEHOLD_DATA");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(cap.Contains("data: missions.json: dailyRewards: holds 27 entries, not whole weeks of 7"));
    // No scene objects exist after the refusal, so the tables are checked before the game starts
    // to build, and a failed install leaves nothing half made.
    EXPECT_EQ(engine.scene().ObjectCount(), 0u);
    fs::remove_all(dir);
}

}  // namespace
