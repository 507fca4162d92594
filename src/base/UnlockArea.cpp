#include "base/UnlockArea.h"

#include "flow/GameManager.h"

namespace game {

void UnlockArea::OnEnable() {
    GameManager* gm = GameManager::instance();
    gm->unlockAreasKeys.Add(keys::Built(gameObject().name()).key());
    gm->unlockAreasKeys.Add(keys::BuiltCost(gameObject().name()).key());
    if (buildCostCurrent() == -1)
        SetBuildCostCurrent(costBuild);
    else
        costBuild = buildCostCurrent();
}

}  // namespace game
