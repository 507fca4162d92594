#pragma once
// The first levels' tutorial: the step the hero's contacts finish, stored as done. It has no hints,
// arrows or frozen hero.

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"

namespace game {

class Tutorial : public MonoSingleton<Tutorial> {
public:
    bool IsTutorial4_UpgradeSpot() const { return keys::IsTutorial4_UpgradeSpot.Get(); }

    // The hero reached the upgrade station's spot for the first time.
    void FinishTutorial_4_UpgradeSpot() {
        if (!IsTutorial4_UpgradeSpot()) keys::IsTutorial4_UpgradeSpot.Set(true);
    }

    std::string_view TypeName() const override { return "Tutorial"; }
};

}  // namespace game
