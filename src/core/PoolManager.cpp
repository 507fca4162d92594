/*
 * Turns a zombie kind into an array index, bounds-checked before use.
 */
#include "core/PoolManager.h"

namespace game {

BulletsPool* PoolManager::GetZombie(ZombieType type) const {
    size_t i = size_t(type);
    return i < zombiePools.size() ? zombiePools[i].get() : nullptr;
}

}  // namespace game
