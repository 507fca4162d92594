#pragma once
// The first levels' tutorial: move with the joystick, start a fight, build an area, step on the gun
// upgrade spot, buy a damage upgrade, fight again and visit a weapon place. The Parts that perform
// each action call its finishing method; each step completes once and is saved, so its hint never
// comes back. Some steps freeze the hero while a hint must be read.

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
