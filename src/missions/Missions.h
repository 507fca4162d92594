#pragma once
// The records of the missions and rewards: what a deed is, what a reward pays, one daily mission or
// achievement (`Missions`) and one day of the daily reward (`Reward`). The designer fills the tables
// in data/missions.json.

#include <optional>
#include <string>
#include <string_view>

#include "store/StoreDrone.h"

namespace game {

enum class MissionType {
    Kill = 0,
    UnlockRoom = 1,
    UpgradeWeapon = 2,
    unlockWeapon = 3,
    killsInArena = 4,  // daily missions only
    UpgradeDamage = 5,
    KillBigZombie = 6,  // daily missions only
    RepairDoor = 7,
    LevelFinish = 8,
    KillWithDrone = 9,  // achievements only
};
inline constexpr int kMissionTypeCount = 10;

enum class BonusType { Coin = 0, Gem = 1, Color = 2, Drone = 3 };
inline constexpr int kBonusTypeCount = 4;

// The thirteen colour skins of the skin store, C1 to C13.
enum class ColorType { C1 = 0, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12, C13 };
inline constexpr int kColorTypeCount = 13;

std::string_view ToString(MissionType t);
std::string_view ToString(BonusType t);
std::string ToString(ColorType c);
std::optional<MissionType> MissionTypeFromString(std::string_view s);
std::optional<BonusType> BonusTypeFromString(std::string_view s);
std::optional<ColorType> ColorTypeFromString(std::string_view s);
std::optional<DroneWeaponType> DroneWeaponTypeFromString(std::string_view s);

// One daily mission or achievement.
struct Missions {
    std::string heading;
    int targetValue = 1;
    int currentValue = 0;  // counted while the panel lives; the stored value is what counts
    BonusType bonus = BonusType::Coin;
    int totBonus = 0;  // coins, gems or drone power
    MissionType missionType = MissionType::Kill;
    bool isReuseable = false;  // may be drawn again after it was claimed
    DroneWeaponType droneWeapon = DroneWeaponType::SubmachineGun;
    ColorType colorId = ColorType::C1;
};

// One day of the daily reward calendar.
struct Reward {
    BonusType bonus = BonusType::Coin;
    int bonusId = 0;
    int totBonus = 0;
    DroneWeaponType droneWeapon = DroneWeaponType::SubmachineGun;
    ColorType colorId = ColorType::C1;
};

// Pays a reward: coins, gems, a colour skin unlocked, or power for a drone weapon.
void GrantBonus(BonusType bonus, int totBonus, DroneWeaponType droneWeapon, ColorType colorId);
inline void GrantBonus(const Missions& m) { GrantBonus(m.bonus, m.totBonus, m.droneWeapon, m.colorId); }
inline void GrantBonus(const Reward& r) { GrantBonus(r.bonus, r.totBonus, r.droneWeapon, r.colorId); }

// Which reward icon a panel shows: 0 coin, 1 gem, 2 to 6 the drone weapons, 7 to 19 the colours.
int RewardIconIndex(BonusType bonus, DroneWeaponType droneWeapon, ColorType colorId);
inline constexpr int kRewardIconCount = 2 + kDroneWeaponTypeCount + kColorTypeCount;

}  // namespace game
