#pragma once
// The daily mission table and the stored choice of mission per panel. Entry i belongs to panel
// i mod 3; each panel starts on entry 0, 1 or 2 and, after a claim, walks its sequence from the
// start + 3 on, wrapping back to the start + 3, taking the first entry that is reusable or not yet
// completed.

#include <vector>

#include "core/SavedKeys.h"
#include "missions/MissionTables.h"
#include "platform/scene/Object.h"

namespace game {

class DailyTasks : public eng::Component {
public:
    std::vector<Missions> missions;  // designer table

    // The stored mission of panel 0, 1 or 2 ("DailyMission_1Index" ...); -1 until chosen.
    static const SavedInt& MissionIndexKey(int panelId);

    bool IsDailyMissionComplete(int missionId) const;
    // Marks a non-reusable entry claimed; returns the stored value.
    bool DailyMissionComplete(int missionId) const;
    // The next entry of the panel's sequence after `completedMissionId`: one pass at most over the
    // sequence, so it always ends; -1 when no entry is reusable or left to do.
    int GetNewDailyMissionIndex(int panelId, int completedMissionId) const;

    // An entry index that panel `panelId` may show: inside the table and in its sequence.
    bool BelongsToPanel(int missionId, int panelId) const;

    std::string_view TypeName() const override { return "DailyTasks"; }
};

}  // namespace game
