/*
 * Converts mission, bonus, colour and drone weapon values to and from text, and picks the icon for
 * a reward. Mission and bonus names sit in tables indexed by enum value, which both directions
 * share, while the colour and drone weapon parsers compare against ToString of each value. Parsing
 * is exact, case included, and returns nothing for unknown text.
 */
#include "missions/Missions.h"

#include <array>

namespace game {

namespace {
// The position is the enum value and the spelling is what the parser accepts, so entries must keep
// the order of MissionType.
constexpr std::array<std::string_view, kMissionTypeCount> kMissionTypeNames = {
    "Kill",          "UnlockRoom",    "UpgradeWeapon", "unlockWeapon", "killsInArena",
    "UpgradeDamage", "KillBigZombie", "RepairDoor",    "LevelFinish",  "KillWithDrone"};
constexpr std::array<std::string_view, kBonusTypeCount> kBonusTypeNames = {"Coin", "Gem", "Color", "Drone"};
}  // namespace

std::string_view ToString(MissionType t) {
    int i = int(t);
    return i >= 0 && i < kMissionTypeCount ? kMissionTypeNames[size_t(i)] : "Unknown";
}
std::string_view ToString(BonusType t) {
    int i = int(t);
    return i >= 0 && i < kBonusTypeCount ? kBonusTypeNames[size_t(i)] : "Unknown";
}
// Values start at 0 and names at 1, so value 12 gives "C13".
std::string ToString(ColorType c) { return "C" + std::to_string(int(c) + 1); }

std::optional<MissionType> MissionTypeFromString(std::string_view s) {
    for (size_t i = 0; i < kMissionTypeNames.size(); ++i)
        if (kMissionTypeNames[i] == s) return MissionType(i);
    return std::nullopt;
}
std::optional<BonusType> BonusTypeFromString(std::string_view s) {
    for (size_t i = 0; i < kBonusTypeNames.size(); ++i)
        if (kBonusTypeNames[i] == s) return BonusType(i);
    return std::nullopt;
}
std::optional<ColorType> ColorTypeFromString(std::string_view s) {
    for (int i = 0; i < kColorTypeCount; ++i)
        if (ToString(ColorType(i)) == s) return ColorType(i);
    return std::nullopt;
}
std::optional<DroneWeaponType> DroneWeaponTypeFromString(std::string_view s) {
    for (int i = 0; i < kDroneWeaponTypeCount; ++i)
        if (ToString(DroneWeaponType(i)) == s) return DroneWeaponType(i);
    return std::nullopt;
}

int RewardIconIndex(BonusType bonus, DroneWeaponType droneWeapon, ColorType colorId) {
    switch (bonus) {
        case BonusType::Coin:
            return 0;
        case BonusType::Gem:
            return 1;
        case BonusType::Drone:
            return int(droneWeapon) + 2;
        case BonusType::Color:
            // The offset 7 follows coin, gem and five drone weapons; C13 gives 12 + 7 = 19, the
            // last icon.
            return int(colorId) + 7;
    }
    return 0;
}

}  // namespace game
