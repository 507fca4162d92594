#pragma once
// The catalogue of every saved key: its name, kind and default. The owning classes expose these as
// their properties; nothing else reads or writes the store.

#include <string>
#include <string_view>
#include <vector>

#include "core/SavedValue.h"

namespace game::keys {

// ---- progress (GameManager) ----
inline const SavedInt CurrentWorld{"CurrentWorld", 1};
inline const SavedInt CurrentWorldIndex{"CurrentWorldIndex", 1};
inline const SavedInt CurrentLevel{"CurrentLevel", 1};
inline const SavedInt CurrentLevelTotal{"CurrentLevelTotal", 1};
inline const SavedFlag isBonusLevel{"isBonusLevel__", false};
inline const SavedFlag isIntroCompleted{"isIntroCompleted", true};

// ---- interface and settings ----
inline const SavedFlag IsBonusLevelDefault{"IsBonusLevelDefault", false};
inline const SavedFlag IsSound{"IsSound", true};
inline const SavedFlag IsBGSound{"IsBGSound", true};
inline const SavedFlag IsHaptic{"IsHaptic", true};

// ---- currencies ----
inline const SavedInt CurrentCoin{"CurrentCoin", 0};
inline const SavedInt CurrentGem{"CurrentGem", 0};
inline const SavedInt CurrentBlueCoin{"CurrentBlueCoin", 0};
inline const SavedFloat CurrentMoney{"CurrentMoney", 15000.0f};

// ---- areas, guards and doors ----
inline SavedFlag Built(std::string_view areaName) { return {ComposeKey("Built", areaName), false}; }
// Coins still to pay; -1 until the area stores its designer cost.
inline SavedInt BuiltCost(std::string_view areaName) { return {ComposeKey("BuiltCost", areaName), -1}; }
// Suffixed with the name of the guard's great-grandparent object.
inline SavedInt CurrentLevelGuard(std::string_view ownerName) { return {ComposeKey("CurrentLevelGuard", ownerName), 1}; }
inline const SavedInt CurrentGateHealth{"CurrentGateHealth", 12};

// ---- upgrade station ----
inline const SavedFloat CurrentLevelDamage{"CurrentLevelDamage", 1.0f};
inline const SavedFloat CurrentLevelFireRate{"CurrentLevelFireRate", 1.0f};
inline const SavedFloat CurrentLevelHealth{"CurrentLevelHealth", 1.0f};
inline const SavedFloat CurrentLevelSpeed{"CurrentLevelSpeed", 1.0f};
inline const SavedFloat CurrentLevelDoors{"CurrentLevelDoors", 1.0f};
inline const SavedFloat CurrentLevelTraps{"CurrentLevelTraps", 1.0f};

// ---- weapons ----
// Per-weapon levels; with an empty id these are the station's own keys.
inline SavedFloat WeaponLevelDamage(std::string_view id) { return {ComposeKey("CurrentLevelDamage", id), 1.0f}; }
inline SavedFloat WeaponLevelFireRate(std::string_view id) { return {ComposeKey("CurrentLevelFireRate", id), 1.0f}; }
// Never written, so the default always applies.
inline const SavedFloat CurrentGunRate{"CurrentGunRate", 0.19f};
inline const SavedInt CurrentWeapon{"CurrentWeapon", 0};
inline const SavedInt OldWeapon{"OldWeapon@@", 0};
inline const SavedInt BonusWeaponLvlNo{"BonusWeaponLvlNo", -1};

// Store entries. `entryName` is the drone weapon's name for a drone entry, else the weapon's name;
// `weaponName` is always the weapon's name.
inline SavedFlag WeaponInfoVisible(std::string_view entryName, bool visibleDefault) {
    return {ComposeKey("isVisibleWeaponInfo", entryName), visibleDefault};
}
inline SavedFlag WeaponInfoUnlock(std::string_view entryName, bool unlockDefault) {
    return {ComposeKey("isUnlockWeaponInfo", entryName), unlockDefault};
}
inline SavedInt WeaponInfoLevel(std::string_view entryName) { return {ComposeKey("CurrentLevelWeaponInfo", entryName), 0}; }
inline SavedFlag WeaponInfoGolden(std::string_view weaponName) { return {ComposeKey("isGoldenWeaponInfo", weaponName), false}; }
inline SavedInt WeaponInfoTotalKills(std::string_view weaponName) {
    return {ComposeKey("TotalKillsWeaponInfo", weaponName), 0};
}
inline SavedInt WeaponInfoDamage(std::string_view weaponName, int damageDefault) {
    return {ComposeKey("DamageWeaponInfo", weaponName), damageDefault};
}
inline SavedInt WeaponInfoFireRate(std::string_view weaponName, int fireRateDefault) {
    return {ComposeKey("FireRateWeaponInfo", weaponName), fireRateDefault};
}
inline SavedInt DroneCurrentPower(std::string_view droneWeaponName) {
    return {ComposeKey("DroneCurrentPower_", droneWeaponName), 0};
}
inline const SavedFlag IsWeaponTutorialFinish{"IsWeaponTutorialFinish", false};

// ---- skins, drone, shop ----
inline SavedFlag SkinInfoUnlock(std::string_view skinObjectName, bool unlockDefault) {
    return {ComposeKey("isUnlockSkinInfo", skinObjectName), unlockDefault};
}
inline const SavedInt CurrentSkin{"CurrentSkin", 12};
inline const SavedInt CurrentDroneWeapon{"CurrentDroneWeapon", 0};
inline const SavedFlag IsBuyPremiumPack{"IsBuyPremiumPack", false};
inline const SavedFlag IsBuyMonkeyPack{"IsBuyMonkeyPack", false};
inline const SavedFlag IsBuyWeaponsPack{"IsBuyWeaponsPack", false};
inline const SavedFlag IsBuyCharactersPack{"IsBuyCharactersPack", false};
inline const SavedFlag IsBuyRemoveAds{"IsBuyRemoveAds", false};
inline const SavedFlag IsBuyVIP{"IsBuyVIP", false};
inline const SavedFlag ShopIsAds{"ShopIsAds", false};
inline const SavedInt TotGemsPiggy{"TotGemsPiggy", 0};

// ---- statistics: written without a flush; they reach the disk with the next flush ----
inline const SavedInt totZombieKills{"GameStats_totZombieKills", 0, false};
inline const SavedInt totDoorRepairs{"GameStats_totDoorRepairs", 0, false};
inline const SavedInt totRoomUnlock{"GameStats_totRoomUnlock", 0, false};

// ---- missions, achievements, daily reward, notices ----
inline const SavedInt DailyMission_1Index{"DailyMission_1Index", -1};
inline const SavedInt DailyMission_2Index{"DailyMission_2Index", -1};
inline const SavedInt DailyMission_3Index{"DailyMission_3Index", -1};
inline SavedFlag IsDailyMissionComplete(std::string_view missionId) {
    return {ComposeKey("IsDailyMissionComplete", missionId), false};
}
inline SavedInt CurrentDailyMissionValue(std::string_view panelName) {
    return {ComposeKey("CurrentDailyMissionValue", panelName), 0};
}
inline SavedText TimeAfterCompleteMission(std::string_view panelName) {
    return {ComposeKey("TimeAfterCompleteMission", panelName), ""};
}
inline SavedFlag isAchievedAchievement(std::string_view panelName) {
    return {ComposeKey("isAchievedAchievement", panelName), false};
}
inline SavedInt CurrentAchievementValue(std::string_view panelName) {
    return {ComposeKey("CurrentAchievementValue", panelName), 0};
}
inline const SavedText DailyRewardTime{"DailyRewardTime", ""};
inline const SavedInt DailyRewardIndex{"DailyRewardIndex", 0};
inline const SavedFlag isSevenDaysPassed{"isSevenDaysPassed", false};
inline SavedFlag IsDailyRewarded(int day, bool vip) {
    return {ComposeKey("IsDailyRewarded", std::to_string(day) + (vip ? "True" : "False")), false};
}
inline SavedFlag IsOpenContent(std::string_view objectName) { return {ComposeKey("IsOpenContent", objectName), false}; }

// ---- tutorial ----
inline const SavedFlag IsTutorialDragTextComplete{"IsTutorialDragTextComplete", false};
inline const SavedFlag IsTutorialFinger{"IsTutorialFinger", false};
inline const SavedFlag IsTutorialBtnFightComplete{"IsTutorialBtnFightComplete", false};
inline const SavedFlag IsTutorial3_BuildComplete{"IsTutorial3_BuildComplete", false};
inline const SavedFlag IsTutorial4_UpgradeSpot{"IsTutorial4_UpgradeSpot", false};
inline const SavedFlag IsTutorial5_UpgradeGun{"IsTutorial5_UpgradeGun", false};
inline const SavedFlag IsTutorial6_UnlockNewWeapon{"IsTutorial6_UnlockNewWeapon", false};

}  // namespace game::keys

namespace game {

// The keys a new world must forget: every area adds its "Built" and "BuiltCost" keys and every
// guard its level key each time it is enabled (a key may be listed more than once). At the start
// of a new world they are all deleted, the store is flushed once, and the list is emptied.
class WorldResetKeys {
public:
    void Add(std::string key) { keys_.push_back(std::move(key)); }
    void DeleteAll();
    const std::vector<std::string>& keys() const { return keys_; }

private:
    std::vector<std::string> keys_;
};

}  // namespace game
