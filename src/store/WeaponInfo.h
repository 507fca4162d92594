#pragma once
// One hand weapon's entry of the weapon store: the designer's prices and defaults, and the entry's
// stored state (shown, unlocked, upgrade level, shown damage and fire rate, golden), read from the
// store on every get and written on every set.

#include <string>

#include "core/SavedKeys.h"
#include "core/WeaponType.h"
#include "platform/scene/Object.h"

namespace game {

class WeaponInfo : public eng::Component {
public:
    // ---- set by the designer ----
    WeaponType type = WeaponType::Rifle;
    std::string tagLine_1, tagLine_2;
    int UnlockCost = 100;  // gems
    int UpgradeCost = 100;
    int GoldenCost = 50;
    bool isVip = false;  // unlocked through an advert from a weapon place
    bool isUpgradeWithCoins = false;
    int damageDefault = 10;
    int fireRateDefault = 12;
    int unlockRateDefault = 0;  // non-zero: unlocked before anything was stored
    int visibleDefault = 0;     // non-zero: shown before anything was stored

    std::string_view Name() const { return ToString(type); }
    bool isVisible() const { return keys::WeaponInfoVisible(Name(), visibleDefault != 0).Get(); }
    void SetIsVisible(bool v) const { keys::WeaponInfoVisible(Name(), visibleDefault != 0).Set(v); }
    bool isUnlock() const { return keys::WeaponInfoUnlock(Name(), unlockRateDefault != 0).Get(); }
    void SetIsUnlock(bool v) const { keys::WeaponInfoUnlock(Name(), unlockRateDefault != 0).Set(v); }
    int CurrentLevel() const { return keys::WeaponInfoLevel(Name()).Get(); }
    int Damage() const { return keys::WeaponInfoDamage(Name(), damageDefault).Get(); }
    int FireRate() const { return keys::WeaponInfoFireRate(Name(), fireRateDefault).Get(); }
    bool isGolden() const { return keys::WeaponInfoGolden(Name()).Get(); }

    std::string_view TypeName() const override { return "WeaponInfo"; }
};

}  // namespace game
