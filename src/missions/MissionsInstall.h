#pragma once
// Installs the missions and rewards into an engine: the tables of data/missions.json, the managers
// and the tasks screen, the bound operations of its buttons and the state sections `clock`,
// `missions`, `achievements`, `dailyReward`, `notices` and `tasks`.

#include <string>

namespace eng {
class Engine;
}

namespace game {

struct MissionTables;

// False with the reason (file, place, reason) in `error` when the tables cannot be loaded; nothing
// is built then.
bool InstallMissions(eng::Engine& engine, const std::string& dataDir, std::string& error);
// With tables already loaded (tests).
void InstallMissions(eng::Engine& engine, const MissionTables& tables);

}  // namespace game
