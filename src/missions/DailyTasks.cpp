#include "missions/DailyTasks.h"

#include <string>

namespace game {

const SavedInt& DailyTasks::MissionIndexKey(int panelId) {
    static const SavedInt* const keys[kDailyMissionPanels] = {&keys::DailyMission_1Index, &keys::DailyMission_2Index,
                                                              &keys::DailyMission_3Index};
    return *keys[panelId >= 0 && panelId < kDailyMissionPanels ? panelId : 0];
}

bool DailyTasks::IsDailyMissionComplete(int missionId) const {
    return keys::IsDailyMissionComplete(std::to_string(missionId)).Get();
}

bool DailyTasks::DailyMissionComplete(int missionId) const {
    auto key = keys::IsDailyMissionComplete(std::to_string(missionId));
    key.Set(true);
    return key.Get();
}

bool DailyTasks::BelongsToPanel(int missionId, int panelId) const {
    return missionId >= 0 && missionId < int(missions.size()) && missionId % kDailyMissionPanels == panelId;
}

int DailyTasks::GetNewDailyMissionIndex(int panelId, int completedMissionId) const {
    const int n = int(missions.size());
    const int start = panelId == 1 || panelId == 2 ? panelId : 0;
    const int first = start + kDailyMissionPanels;  // the start itself is never drawn again
    if (first >= n) return -1;
    int candidate = completedMissionId;
    // Each step moves one entry along the sequence (wrapping to `first`), so after as many steps as
    // the sequence has entries every one of them has been looked at once.
    const int steps = (n - first + kDailyMissionPanels - 1) / kDailyMissionPanels;
    for (int i = 0; i < steps; ++i) {
        candidate += kDailyMissionPanels;
        if (candidate >= n || candidate < first || candidate % kDailyMissionPanels != start) candidate = first;
        const Missions& m = missions[size_t(candidate)];
        if (m.isReuseable || !IsDailyMissionComplete(candidate)) return candidate;
    }
    return -1;
}

}  // namespace game
