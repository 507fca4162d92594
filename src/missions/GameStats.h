#pragma once
// Counts what the player does: three lifetime counters (zombies killed, doors repaired, areas built)
// and every deed forwarded to the missions and achievements (TasksManager).

#include "core/ZombieType.h"
#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "core/BulletProvider.h"
#include "core/WeaponType.h"

namespace game {

class GameStats : public MonoSingleton<GameStats> {
public:
    int totZombieKills() const { return keys::totZombieKills.Get(); }
    int totDoorRepairs() const { return keys::totDoorRepairs.Get(); }
    int totRoomUnlock() const { return keys::totRoomUnlock.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "GameStats"; }

private:
    void OnZombieKill(BulletProvider bp, WeaponType wType, ZombieType zType, bool isArena);
    void OnDoorRepair();
    void OnUnlockRoom();
    void OnLevelFinish();
    void OnDamageUpgrade();
    void OnUpgradeWeapon();
    void OnUnlockWeapon();
};

}  // namespace game
