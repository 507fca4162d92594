#pragma once
// The first levels' tutorial steps: pressing the start button and reaching the gun upgrade spot.
// What performs a step calls its finishing method; each step completes once and is saved, so its
// hint never comes back.

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"

namespace game {

class Tutorial : public MonoSingleton<Tutorial> {
public:
    bool IsTutorialBtnFightComplete() const { return keys::IsTutorialBtnFightComplete.Get(); }
    bool IsTutorial4_UpgradeSpot() const { return keys::IsTutorial4_UpgradeSpot.Get(); }

    // The start-fight button was hidden (a fight starts or a panel opens).
    void FinishTutorial_2_BtnFight() {
        if (!IsTutorialBtnFightComplete()) keys::IsTutorialBtnFightComplete.Set(true);
    }
    // The hero reached the upgrade station's spot for the first time.
    void FinishTutorial_4_UpgradeSpot() {
        if (!IsTutorial4_UpgradeSpot()) keys::IsTutorial4_UpgradeSpot.Set(true);
    }

    std::string_view TypeName() const override { return "Tutorial"; }
};

}  // namespace game
