#pragma once
// The drone store: the five drone weapons, revealed, unlocked and levelled (0 to 3) by the drone
// power rewards hand out, never bought; the equipped one is the drone's current weapon
// (`CurrentDroneWeapon`), read by the drone and by firing.

#include <array>
#include <string>
#include <string_view>

#include "core/Invariant.h"
#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "platform/events/Event.h"

namespace game {

enum class DroneWeaponType {
    SubmachineGun = 0,
    FreezeThrower = 1,
    MagneticShield = 2,
    GrenadeLauncher = 3,
    LaserBlaster = 4
};
inline constexpr int kDroneWeaponTypeCount = 5;

constexpr std::string_view ToString(DroneWeaponType t) {
    switch (t) {
        case DroneWeaponType::SubmachineGun:
            return "SubmachineGun";
        case DroneWeaponType::FreezeThrower:
            return "FreezeThrower";
        case DroneWeaponType::MagneticShield:
            return "MagneticShield";
        case DroneWeaponType::GrenadeLauncher:
            return "GrenadeLauncher";
        case DroneWeaponType::LaserBlaster:
            return "LaserBlaster";
    }
    return "Unknown";
}

// One drone weapon's entry: the designer's values and its stored state, kept under the drone
// weapon's name.
struct DroneWeaponInfo {
    static constexpr int kMaxLevel = 3;

    DroneWeaponType droneWeaponType = DroneWeaponType::SubmachineGun;
    std::string tagLine;
    bool visibleDefault = false;
    bool unlockDefault = false;
    int droneMaxPowerPerLevel = 0;  // drone power for one level; 0 or less never levels

    std::string_view name() const { return ToString(droneWeaponType); }
    bool isVisible() const { return keys::WeaponInfoVisible(name(), visibleDefault).Get(); }
    void SetVisible(bool v) const { keys::WeaponInfoVisible(name(), visibleDefault).Set(v); }
    bool isUnlock() const { return keys::WeaponInfoUnlock(name(), unlockDefault).Get(); }
    void SetUnlock(bool v) const { keys::WeaponInfoUnlock(name(), unlockDefault).Set(v); }
    int CurrentLevel() const { return keys::WeaponInfoLevel(name()).Get(); }
    int DroneCurrentPower() const { return keys::DroneCurrentPower(name()).Get(); }

    // Adds drone power: a hidden entry is revealed and unlocked, and reaching the threshold gains
    // one level with the power starting again at 0. Nothing at level 3.
    void UpgradeWeapon(int dronePowerAdd) const;
    // The power bar, 0 to 1 (0 without a threshold).
    float PowerFill() const;
};

class StoreDrone : public MonoSingleton<StoreDrone> {
public:
    // The designer's entries, by DroneWeaponType (data/stores.json).
    static const std::array<DroneWeaponInfo, kDroneWeaponTypeCount>& Weapons();
    static bool IsDroneWeapon(int id) { return id >= 0 && id < kDroneWeaponTypeCount; }

    // The stored drone weapon; a stored value outside the five reads as SubmachineGun.
    DroneWeaponType CurrentDroneWeapon() const;
    void SetCurrentDroneWeapon(DroneWeaponType w) const;

    // The drone's weapon may have changed.
    static inline eng::Event<> OnSelectDroneWeapon;

    // ---- the screen ----
    bool storeShown = false;       // mainStore
    int lastBtn = -1;              // the entry whose popup is open, -1 for none
    bool popupIsEquipped = false;  // the open popup shows the equipped state (no equip button)
    int selected = -1;             // the entry with the selection frame
    int shakes = 0;                // presses on hidden entries, each shaking its button
    std::string infoBoxText;       // the information box

    void BtnOpenStore();
    void BtnCloseStore();
    // A drone button was pressed.
    void OnBtnClick(int id);
    // The open popup's equip button: equips its visible, unlocked entry.
    void BtnEquipDrone(int id);
    // Marks the current drone weapon and announces it; a failing listener is reported.
    void SelectedWeapon();
    void UnSelectAll() { selected = -1; }
    void HideAllPanels() {
        lastBtn = -1;
        popupIsEquipped = false;
    }
    // Reward: `bonus` drone power for that drone weapon (anything outside the five does nothing).
    void UpgradeDrone(DroneWeaponType droneWeapon, int bonus);

    void OnEnable() override;
    std::string_view TypeName() const override { return "StoreDrone"; }
};

}  // namespace game
