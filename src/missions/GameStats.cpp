/*
 * Turns game events into mission progress. While enabled, the object listens to seven events of
 * the zombie, door, base, store and level classes, and each handler passes a MissionType on to
 * TasksManager. Kills, door repairs and room unlocks also raise a saved lifetime total first.
 * OnEnable and OnDisable have to stay a matching pair.
 */
#include "missions/GameStats.h"

#include "base/UnlockArea.h"
#include "base/UpgradeGun.h"
#include "combat/Zombie.h"
#include "combat/ZombieDoor.h"
#include "flow/GameManager.h"
#include "store/BtnStoreSkinWeapons.h"
#include "missions/TasksManager.h"

namespace game {

namespace {
// For deeds that are told apart by their type alone; a kill carries more details and calls
// TasksManager directly.
void Forward(MissionType type) { TasksManager::instance()->SetValueToAllDailyMission(type); }
}  // namespace

void GameStats::OnEnable() {
    Zombie::OnZombieKill.Add(this, &GameStats::OnZombieKill);
    ZombieDoor::OnDoorRepair.Add(this, &GameStats::OnDoorRepair);
    UnlockArea::OnUnlockRoom.Add(this, &GameStats::OnUnlockRoom);
    BtnStoreSkinWeapons::OnUpgradeWeapon.Add(this, &GameStats::OnUpgradeWeapon);
    GameManager::OnLevelFinish.Add(this, &GameStats::OnLevelFinish);
    BtnStoreSkinWeapons::OnUnlockWeapon.Add(this, &GameStats::OnUnlockWeapon);
    UpgradeGun::OnDamageUpgrade.Add(this, &GameStats::OnDamageUpgrade);
}

// Mirrors OnEnable entry for entry: an event added there but not removed here would keep this
// object subscribed while it is disabled.
void GameStats::OnDisable() {
    Zombie::OnZombieKill.Remove(this, &GameStats::OnZombieKill);
    ZombieDoor::OnDoorRepair.Remove(this, &GameStats::OnDoorRepair);
    UnlockArea::OnUnlockRoom.Remove(this, &GameStats::OnUnlockRoom);
    BtnStoreSkinWeapons::OnUpgradeWeapon.Remove(this, &GameStats::OnUpgradeWeapon);
    GameManager::OnLevelFinish.Remove(this, &GameStats::OnLevelFinish);
    BtnStoreSkinWeapons::OnUnlockWeapon.Remove(this, &GameStats::OnUnlockWeapon);
    UpgradeGun::OnDamageUpgrade.Remove(this, &GameStats::OnDamageUpgrade);
}

void GameStats::OnZombieKill(BulletProvider bp, WeaponType wType, ZombieType zType, bool isArena) {
    keys::totZombieKills.Add(1);
    // The order changes on the way: the event gives bullet, weapon, zombie, arena, while this call
    // takes zombie, arena, weapon, bullet.
    TasksManager::instance()->SetValueToAllDailyMission(MissionType::Kill, zType, isArena, wType, bp);
}

void GameStats::OnDoorRepair() {
    keys::totDoorRepairs.Add(1);
    Forward(MissionType::RepairDoor);
}

void GameStats::OnUnlockRoom() {
    keys::totRoomUnlock.Add(1);
    Forward(MissionType::UnlockRoom);
}

void GameStats::OnLevelFinish() { Forward(MissionType::LevelFinish); }
void GameStats::OnDamageUpgrade() { Forward(MissionType::UpgradeDamage); }
void GameStats::OnUpgradeWeapon() { Forward(MissionType::UpgradeWeapon); }
void GameStats::OnUnlockWeapon() { Forward(MissionType::unlockWeapon); }

}  // namespace game
