// The shared grant of a mission, achievement or daily reward.
#include "missions/Missions.h"

#include "base/ResourceManager.h"
#include "store/StoreSkin.h"

namespace game {

// Pays one reward by its kind and ignores the arguments that kind does not use: coins and gems
// take only `totBonus`, a colour only `colorId`, and a drone upgrade both `droneWeapon` and
// `totBonus`.
void GrantBonus(BonusType bonus, int totBonus, DroneWeaponType droneWeapon, ColorType colorId) {
    switch (bonus) {
        case BonusType::Coin:
            ResourceManager::instance()->AddCoin(totBonus);
            break;
        case BonusType::Gem:
            ResourceManager::instance()->AddGem(totBonus);
            break;
        case BonusType::Color:
            StoreSkin::instance()->UnlockColorSkin(int(colorId));
            break;
        case BonusType::Drone:
            StoreDrone::instance()->UpgradeDrone(droneWeapon, totBonus);
            break;
    }
}

}  // namespace game
