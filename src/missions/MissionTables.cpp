/*
 * Reads the mission and reward tables from JSON and refuses a document the missions or the
 * calendar could not work with. LoadMissionTables reads the file and hands its text to
 * ParseMissionTables, which fills a local set of tables; small readers such as WholeNumber, Text
 * and Kind check the single values. The first failed check throws a TableError that names the file
 * and the place in it, carried along by At. ParseMissionTables turns that into a false result and
 * a message, so the caller's tables change only when the whole document passes.
 */
#include "missions/MissionTables.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace game {

using nlohmann::json;

namespace {

constexpr int kMaxTarget = 1000000;
constexpr int kMaxBonus = 1000000;
constexpr size_t kMaxEntries = 10000;

// Not derived from std::exception, so ParseMissionTables needs a catch of its own for it.
struct TableError {
    std::string message;
};

// Where a value sits in the document: "dailyMissions[4].targetValue".
struct At {
    // A reference, so the name passed to ParseMissionTables has to outlive every At made from it;
    // it does, as no At leaves that call.
    const std::string& file;
    std::string path;
    // Each step returns a new At and leaves its parent as it was, so one entry's place serves for
    // all its members. At the top the path is empty and no dot is put in front.
    At operator/(std::string_view member) const {
        return {file, path.empty() ? std::string(member) : path + "." + std::string(member)};
    }
    At operator[](size_t index) const { return {file, path + "[" + std::to_string(index) + "]"}; }
    // Throws in every case; [[noreturn]] tells the compiler so, and the readers go on after a
    // failed check without a made-up return value.
    [[noreturn]] void Fail(const std::string& reason) const {
        throw TableError{file + ": " + (path.empty() ? "" : path + ": ") + reason};
    }
};

std::string Shown(const json& j) {
    std::string s = j.dump();
    // 37 characters and three dots make 40, so a large object does not flood the message.
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// A text of the file as an error quotes it: in single quotes, escaped as JSON, cut to 40 characters.
std::string Quoted(const std::string& text) {
    // The replace handler swaps invalid UTF-8 for a replacement character, where the default would
    // throw while the error is being written.
    std::string s = json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    // Drops the double quotes that dump puts around a string.
    s = s.substr(1, s.size() - 2);
    return "'" + (s.size() > 40 ? s.substr(0, 37) + "..." : s) + "'";
}

// Refusing unknown members brings a misspelt optional one to light: "isReusable" would otherwise
// be passed over and the mission quietly left at its default. The object check also covers the
// lookups by name that follow in the callers.
void OnlyMembers(const json& j, const At& at, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) at.Fail(Shown(j) + " is not an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (auto a : allowed) known |= it.key() == a;
        if (!known) at.Fail(Quoted(it.key()) + " is not a known member");
    }
}

// Returns a reference into the document, valid as long as the parsed root lives.
const json& Member(const json& obj, std::string_view name, const At& at) {
    auto it = obj.find(name);
    if (it == obj.end()) at.Fail("'" + std::string(name) + "' is missing");
    return *it;
}

int WholeNumber(const json& j, const At& at, int min, int max) {
    // The type test comes first, so get is reached only for integers; 5.0 is refused because it is
    // stored as a floating-point number. The comparison is made in 64 bits, so a value such as
    // 5000000000 is refused before the narrowing to int.
    if (!j.is_number_integer() || j.get<int64_t>() < min || j.get<int64_t>() > max)
        at.Fail(Shown(j) + " is not a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return int(j.get<int64_t>());
}

std::string Text(const json& j, const At& at) {
    if (!j.is_string()) at.Fail(Shown(j) + " is not a text");
    std::string s = j.get<std::string>();
    if (s.empty()) at.Fail("is empty");
    if (s.size() > 80) at.Fail("is longer than 80 characters");
    return s;
}

// `fromString` returns something that tests false for an unknown name and otherwise holds the
// value. `what` ends the error message, so callers put the permitted names there.
template <class T, class F>
T Kind(const json& j, const At& at, F fromString, const char* what) {
    if (!j.is_string()) at.Fail(Shown(j) + " is not a text");
    auto v = fromString(j.get<std::string>());
    if (!v) at.Fail(Quoted(j.get<std::string>()) + " is not a known " + what);
    return *v;
}

// The reward members shared by missions and days: bonus, totBonus, droneWeapon, colorId.
template <class R>
void ParseBonus(const json& j, const At& at, R& r) {
    r.bonus = Kind<BonusType>(Member(j, "bonus", at), at / "bonus", BonusTypeFromString,
                              "reward kind (Coin, Gem, Color, Drone)");
    if (r.bonus == BonusType::Color) {
        // A colour may carry an amount, which is checked but not kept. The contains test has to
        // come first, since [] on a const object needs the key to exist.
        if (j.contains("totBonus")) WholeNumber(j["totBonus"], at / "totBonus", 0, kMaxBonus);
        r.colorId =
            Kind<ColorType>(Member(j, "colorId", at), at / "colorId", ColorTypeFromString, "colour (C1 to C13)");
        if (j.contains("droneWeapon")) (at / "droneWeapon").Fail("a colour reward names no drone weapon");
    } else {
        // The amount is required here and starts at 1, while a colour may leave it out or give 0.
        r.totBonus = WholeNumber(Member(j, "totBonus", at), at / "totBonus", 1, kMaxBonus);
        if (j.contains("colorId")) (at / "colorId").Fail("only a colour reward names a colour");
        if (r.bonus == BonusType::Drone)
            r.droneWeapon = Kind<DroneWeaponType>(Member(j, "droneWeapon", at), at / "droneWeapon",
                                                  DroneWeaponTypeFromString, "drone weapon");
        else if (j.contains("droneWeapon"))
            (at / "droneWeapon").Fail("only a drone reward names a drone weapon");
    }
}

const json& List(const json& root, std::string_view name, const At& at) {
    const json& l = Member(root, name, at);
    if (!l.is_array()) (at / name).Fail(Shown(l) + " is not a list");
    // The limit is checked before an entry is parsed and keeps each index well inside an int.
    if (l.size() > kMaxEntries) (at / name).Fail("holds more than " + std::to_string(kMaxEntries) + " entries");
    return l;
}

// Serves both mission lists; `daily` picks the mission types that are refused and whether an entry
// may be reusable.
std::vector<Missions> ParseMissions(const json& root, std::string_view name, const At& top, bool daily) {
    std::vector<Missions> out;
    const json& list = List(root, name, top);
    At at = top / name;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& j = list[i];
        At e = at[i];
        OnlyMembers(
            j, e,
            {"heading", "targetValue", "bonus", "totBonus", "missionType", "isReuseable", "droneWeapon", "colorId"});
        Missions m;
        m.heading = Text(Member(j, "heading", e), e / "heading");
        m.targetValue = WholeNumber(Member(j, "targetValue", e), e / "targetValue", 1, kMaxTarget);
        m.missionType =
            Kind<MissionType>(Member(j, "missionType", e), e / "missionType", MissionTypeFromString, "mission type");
        if (daily && m.missionType == MissionType::KillWithDrone)
            (e / "missionType")
                .Fail("KillWithDrone only advances achievements; this daily mission could never be done");
        if (!daily && (m.missionType == MissionType::KillBigZombie || m.missionType == MissionType::killsInArena))
            (e / "missionType")
                .Fail(std::string(ToString(m.missionType)) +
                      " only advances daily missions; this achievement could never be done");
        // An optional member: when it is absent, `m` keeps its default.
        if (j.contains("isReuseable")) {
            if (!j["isReuseable"].is_boolean())
                (e / "isReuseable").Fail(Shown(j["isReuseable"]) + " is not true or false");
            m.isReuseable = j["isReuseable"].get<bool>();
        }
        if (!daily && m.isReuseable) (e / "isReuseable").Fail("an achievement is earned once and cannot be reused");
        ParseBonus(j, e, m);
        out.push_back(std::move(m));
    }
    return out;
}

// Each panel p draws entries p, p + 3, p + 6 ...; the first is its start, and after a claim the
// search walks p + 3, p + 6 ... and wraps to p + 3. So each panel needs an entry at p + 3 (else the
// wrap reads past the end) and a reusable entry from p + 3 on (else, once all are claimed, the
// search finds nothing).
void CheckDailySequences(const std::vector<Missions>& daily, const At& at) {
    for (int p = 0; p < kDailyMissionPanels; ++p) {
        // Panels are numbered from 1 in the message and from 0 in the code. The last one, p = 2,
        // needs index 5, hence the 6 entries.
        if (int(daily.size()) <= p + kDailyMissionPanels)
            at.Fail("panel " + std::to_string(p + 1) + " needs entries " + std::to_string(p) + " and " +
                    std::to_string(p + kDailyMissionPanels) + " (at least 6 entries), has " +
                    std::to_string(daily.size()));
        bool reusable = false;
        // For p = 1 this looks at entries 4, 7, 10 and so on. Entry 1 is left out, because
        // GetNewDailyMissionIndex never returns to a start entry, so a reusable one there would
        // not keep the panel going.
        for (size_t i = size_t(p + kDailyMissionPanels); i < daily.size(); i += kDailyMissionPanels)
            reusable |= daily[i].isReuseable;
        if (!reusable)
            at.Fail("panel " + std::to_string(p + 1) + " has no reusable entry from entry " +
                    std::to_string(p + kDailyMissionPanels) + " on (entries " +
                    std::to_string(p + kDailyMissionPanels) + ", " + std::to_string(p + 2 * kDailyMissionPanels) +
                    " ...), so once they are all claimed no next mission could be found");
    }
}

std::vector<Reward> ParseRewards(const json& root, std::string_view name, const At& top) {
    std::vector<Reward> out;
    const json& list = List(root, name, top);
    At at = top / name;
    for (size_t i = 0; i < list.size(); ++i) {
        At e = at[i];
        OnlyMembers(list[i], e, {"bonus", "totBonus", "droneWeapon", "colorId"});
        Reward r;
        // The position in the list, counted from 0 over all weeks.
        r.bonusId = int(i);
        ParseBonus(list[i], e, r);
        out.push_back(r);
    }
    return out;
}

}  // namespace

bool ParseMissionTables(const std::string& text, const std::string& shownName, MissionTables& out, std::string& error) {
    try {
        json root;
        // The inner try gives syntax errors their own wording. The TableError thrown from its
        // handler leaves for the outer try, which reports it like any failed check.
        try {
            root = json::parse(text);
        } catch (const json::exception& e) {
            // Syntax errors and numbers beyond a double alike.
            std::string what = e.what();
            // 197 characters and three dots keep the library's text to 200.
            if (what.size() > 200) what = what.substr(0, 197) + "...";
            throw TableError{shownName + ": not valid JSON (" + what + ")"};
        }
        At top{shownName, ""};
        OnlyMembers(root, top, {"dailyMissions", "achievements", "dailyRewards", "vipRewards"});
        MissionTables t;
        t.dailyMissions = ParseMissions(root, "dailyMissions", top, true);
        // Runs after the whole list is read, since it needs the final size and the reusable marks
        // of later entries.
        CheckDailySequences(t.dailyMissions, top / "dailyMissions");
        t.achievements = ParseMissions(root, "achievements", top, false);
        t.rewards = ParseRewards(root, "dailyRewards", top);
        // The calendar steps through the table 7 entries at a time, so 14 pass and 10 do not.
        // Empty is tested separately because 0 % 7 is also 0.
        if (t.rewards.empty() || t.rewards.size() % kDaysInWeek != 0)
            (top / "dailyRewards")
                .Fail("holds " + std::to_string(t.rewards.size()) + " entries, not whole weeks of 7 (at least one)");
        t.rewardsVip = ParseRewards(root, "vipRewards", top);
        // Both rows use the same index, and GetDailyRewardInex checks it against the normal table
        // only, so a shorter VIP table would leave days without an entry.
        if (t.rewardsVip.size() != t.rewards.size())
            (top / "vipRewards")
                .Fail("holds " + std::to_string(t.rewardsVip.size()) +
                      " entries; the VIP row needs one per daily reward (" + std::to_string(t.rewards.size()) + ")");
        // The only write to `out`, made after the last check; on failure the caller keeps the
        // tables it had.
        out = std::move(t);
        return true;
    } catch (const TableError& e) {
        error = e.message;
        return false;
    } catch (const std::exception& e) {
        // A failure the checks did not foresee still names the file.
        error = shownName + ": " + e.what();
        return false;
    }
}

// Fails with a message when the file cannot be opened or is too large; all else is left to
// ParseMissionTables. An empty file gets that far and is refused there as invalid JSON.
bool LoadMissionTables(const std::string& file, const std::string& shownName, MissionTables& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = shownName + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    // 1u << 20 is 1048576 bytes, and a file of exactly that size still passes. The size is taken
    // from the text already read, so the limit spares the parser, not the reading.
    if (s.str().size() > (1u << 20)) {
        error = shownName + ": is larger than 1 MB";
        return false;
    }
    return ParseMissionTables(s.str(), shownName, out, error);
}

}  // namespace game
