#pragma once
// The designer tables of the missions and rewards (data/missions.json): the daily missions (entry i
// belongs to panel i mod 3), the achievements, and the daily and VIP reward rows, seven entries a
// week. Loading checks that the next-mission search always ends inside the table, that every target
// is at least 1, that every kind is known and that the reward rows are whole weeks of one length;
// an error names the file, the place and the reason.

#include <string>
#include <vector>

#include "missions/Missions.h"

namespace game {

inline constexpr int kDailyMissionPanels = 3;
inline constexpr int kDaysInWeek = 7;

struct MissionTables {
    std::vector<Missions> dailyMissions;
    std::vector<Missions> achievements;
    std::vector<Reward> rewards;
    std::vector<Reward> rewardsVip;
};

// Reads `file` (named `shownName` in errors). False with "missions.json: PLACE: REASON" in `error`.
bool LoadMissionTables(const std::string& file, const std::string& shownName, MissionTables& out, std::string& error);
// Parses and checks a document's text; the same checks as LoadMissionTables.
bool ParseMissionTables(const std::string& text, const std::string& shownName, MissionTables& out, std::string& error);

}  // namespace game
