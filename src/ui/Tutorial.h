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

    bool IsTutorial3_BuildComplete() const { return keys::IsTutorial3_BuildComplete.Get(); }
    bool IsTutorial5_UpgradeGun() const { return keys::IsTutorial5_UpgradeGun.Get(); }
    bool IsTutorial6_UnlockNewWeapon() const { return keys::IsTutorial6_UnlockNewWeapon.Get(); }
    // The first area was built / the damage was upgraded / the hero reached the tutorial's weapon
    // place; each is stored once.
    void FinishTutorial_3_Build() {
        if (!IsTutorial3_BuildComplete()) keys::IsTutorial3_BuildComplete.Set(true);
    }
    void FinishTutorial_5_UpgradeGun() {
        if (!IsTutorial5_UpgradeGun()) keys::IsTutorial5_UpgradeGun.Set(true);
    }
    void FinishTutorial_6_NewWeapon() {
        if (!IsTutorial6_UnlockNewWeapon()) keys::IsTutorial6_UnlockNewWeapon.Set(true);
    }

    std::string_view TypeName() const override { return "Tutorial"; }
};

}  // namespace game
