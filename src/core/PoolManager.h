#pragma once
// One pool per pooled kind of object.

#include "core/BulletsPool.h"
#include "core/MonoSingleton.h"
#include "core/ZombieType.h"

namespace game {

class PoolManager : public MonoSingleton<PoolManager> {
public:
    eng::Handle<BulletsPool> riflePool;
    eng::Handle<BulletsPool> fxShellPool;
    eng::Handle<BulletsPool> fx1PlusCoin, fx1PlusGem, fx1PlusBlue;
    eng::Handle<BulletsPool> coinCoin, coinGem, coinBlue;
    eng::Handle<BulletsPool> zombieNormal, zombieLightGreen, zombieBig, zombieYellow, zombieBoss, zombieRed, zombiePink;
    eng::Handle<BulletsPool> Gernade;

    // The pool of a zombie kind; none for Gem (and any other value).
    BulletsPool* GetZombie(ZombieType type) const;
};

}  // namespace game
