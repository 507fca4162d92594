/*
 * Numbers the hero's weapons from 0 to 12 without gaps and turns each number into a fixed name, at
 * compile time if needed. It holds no state.
 */
#pragma once
// The hero's hand weapons, and who caused a hit.

#include <string_view>

namespace game {

enum class WeaponType {
    Rifle = 0,
    ShotGun = 1,
    Uzi = 2,
    Pistol = 3,
    RocketLauncher = 4,
    Katana = 5,
    Quad = 6,
    Laser = 7,
    Flame = 8,
    LightSaber = 9,
    DroneWeapons = 10,
    Hammer = 11,
    Banana = 12,
};
// Kept by hand as the last value plus one: Banana is 12, so 13. A weapon added after it needs this
// raised and a case in ToString.
inline constexpr int kWeaponTypeCount = 13;

constexpr std::string_view ToString(WeaponType t) {
    switch (t) {
        case WeaponType::Rifle:
            return "Rifle";
        case WeaponType::ShotGun:
            return "ShotGun";
        case WeaponType::Uzi:
            return "Uzi";
        case WeaponType::Pistol:
            return "Pistol";
        case WeaponType::RocketLauncher:
            return "RocketLauncher";
        case WeaponType::Katana:
            return "Katana";
        case WeaponType::Quad:
            return "Quad";
        case WeaponType::Laser:
            return "Laser";
        case WeaponType::Flame:
            return "Flame";
        case WeaponType::LightSaber:
            return "LightSaber";
        case WeaponType::DroneWeapons:
            return "DroneWeapons";
        case WeaponType::Hammer:
            return "Hammer";
        case WeaponType::Banana:
            return "Banana";
    }
    // Reached only by a number cast from outside the list, such as WeaponType(13).
    return "Unknown";
}

}  // namespace game
