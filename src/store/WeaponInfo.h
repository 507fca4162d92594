#pragma once
// One hand weapon's entry of the weapon store: the designer's prices and defaults (data/weapons.json)
// and the entry's stored state (shown, unlocked, upgrade level, shown damage and fire rate, kills,
// golden), read from the store on every get and written on every set.

#include <string>

#include "core/SavedKeys.h"
#include "core/WeaponType.h"
#include "platform/scene/Object.h"

namespace game {

// The designer's values of one entry, as data/weapons.json gives them.
struct WeaponDesign {
    WeaponType type = WeaponType::Rifle;
    std::string tagLine_1, tagLine_2;
    int UnlockCost = 100;             // gems
    int UpgradeCost = 100;            // base of the upgrade price
    int GoldenCost = 50;              // gems
    bool isVip = false;               // no lock or price on its button; a weapon place unlocks it for an advert
    bool isUpgradeWithCoins = false;  // upgrades paid in coins, else in blue coins
    int damageDefault = 10;
    int fireRateDefault = 12;
    int unlockRateDefault = 0;  // non-zero: unlocked before anything was stored
    int visibleDefault = 0;     // non-zero: shown before anything was stored
    int rowId = 0;              // row of its button in the store's grid, 0 at the top
    int colId = 0;
};

class WeaponInfo : public eng::Component, public WeaponDesign {
public:
    static constexpr int kMaxLevel = 3;

    std::string_view Name() const { return ToString(type); }
    bool isVisible() const { return keys::WeaponInfoVisible(Name(), visibleDefault != 0).Get(); }
    void SetIsVisible(bool v) const { keys::WeaponInfoVisible(Name(), visibleDefault != 0).Set(v); }
    bool isUnlock() const { return keys::WeaponInfoUnlock(Name(), unlockRateDefault != 0).Get(); }
    void SetIsUnlock(bool v) const { keys::WeaponInfoUnlock(Name(), unlockRateDefault != 0).Set(v); }
    // 0 to 3; a stored level outside that reads as the nearest end.
    int CurrentLevel() const {
        const int l = keys::WeaponInfoLevel(Name()).Get();
        return l < 0 ? 0 : l > kMaxLevel ? kMaxLevel : l;
    }
    void SetCurrentLevel(int l) const { keys::WeaponInfoLevel(Name()).Set(l); }
    int Damage() const { return keys::WeaponInfoDamage(Name(), damageDefault).Get(); }
    void SetDamage(int v) const { keys::WeaponInfoDamage(Name(), damageDefault).Set(v); }
    int FireRate() const { return keys::WeaponInfoFireRate(Name(), fireRateDefault).Get(); }
    void SetFireRate(int v) const { keys::WeaponInfoFireRate(Name(), fireRateDefault).Set(v); }
    int TotalKills() const { return keys::WeaponInfoTotalKills(Name()).Get(); }
    bool isGolden() const { return keys::WeaponInfoGolden(Name()).Get(); }
    void SetIsGolden(bool v) const { keys::WeaponInfoGolden(Name()).Set(v); }

    // Price of the next upgrade: C, 2C + 200, 6C + 400 from levels 0, 1, 2; C at level 3.
    int GetUpgradeCost() const;
    // Unlocks a shown entry; a hidden one stays locked.
    void UnlockGun() const;
    // One upgrade: level, fire rate and damage each + 1. Nothing at level 3.
    void UpgradeWeapon(int dronePowerAdd = 0) const;

    std::string_view TypeName() const override { return "WeaponInfo"; }
};

inline int WeaponInfo::GetUpgradeCost() const {
    switch (CurrentLevel()) {
        case 0:
            return UpgradeCost;
        case 1:
            return 2 * UpgradeCost + 200;
        case 2:
            return 6 * UpgradeCost + 400;
        default:
            return UpgradeCost;
    }
}

inline void WeaponInfo::UnlockGun() const {
    if (isVisible()) SetIsUnlock(true);
}

inline void WeaponInfo::UpgradeWeapon(int) const {
    const int level = CurrentLevel();
    if (level >= kMaxLevel) return;
    SetCurrentLevel(level + 1);
    SetFireRate(FireRate() + 1);
    SetDamage(Damage() + 1);
}

}  // namespace game
