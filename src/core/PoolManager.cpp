#include "core/PoolManager.h"

namespace game {

BulletsPool* PoolManager::GetZombie(ZombieType type) const {
    switch (type) {
        case ZombieType::Normal: return zombieNormal.get();
        case ZombieType::Big: return zombieBig.get();
        case ZombieType::Boss: return zombieBoss.get();
        case ZombieType::YellowCoin: return zombieYellow.get();
        case ZombieType::LightGreen: return zombieLightGreen.get();
        case ZombieType::Red: return zombieRed.get();
        case ZombieType::Pink: return zombiePink.get();
        default: return nullptr;
    }
}

}  // namespace game
