#pragma once
// The drone store as the drone and firing read it: the drone's weapon and the announcement that it
// may have changed. The store's screen and the drone power levels come with the stores.

#include <algorithm>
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

class StoreDrone : public MonoSingleton<StoreDrone> {
public:
    // A stored value outside the five weapons reads as the nearest of them.
    DroneWeaponType CurrentDroneWeapon() const {
        return DroneWeaponType(std::clamp(keys::CurrentDroneWeapon.Get(), 0, kDroneWeaponTypeCount - 1));
    }
    void SetCurrentDroneWeapon(DroneWeaponType w) const { keys::CurrentDroneWeapon.Set(int(w)); }

    // A reward: adds `bonus` power to the drone weapon; any value outside the five does nothing.
    void UpgradeDrone(DroneWeaponType droneWeapon, int bonus) const {
        int i = int(droneWeapon);
        if (i < 0 || i >= kDroneWeaponTypeCount) return;
        keys::DroneCurrentPower(ToString(droneWeapon)).Add(bonus);
    }

    // The drone's weapon may have changed.
    static inline eng::Event<> OnSelectDroneWeapon;

    // Marks the current drone weapon and announces it; a failing listener is reported.
    void SelectedWeapon() { RaiseReported(OnSelectDroneWeapon, "StoreDrone.SelectedWeapon"); }

    std::string_view TypeName() const override { return "StoreDrone"; }
};

}  // namespace game
