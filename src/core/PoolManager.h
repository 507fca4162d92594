#pragma once
// One pool per pooled kind of object.

#include <array>
#include "core/BulletsPool.h"
#include "core/MonoSingleton.h"

#include "core/ZombieKinds.h"

namespace game {

class PoolManager : public MonoSingleton<PoolManager> {
public:
    eng::Handle<BulletsPool> riflePool;
    eng::Handle<BulletsPool> fxShellPool;
    eng::Handle<BulletsPool> fx1PlusCoin, fx1PlusGem, fx1PlusBlue;
    eng::Handle<BulletsPool> coinCoin, coinGem, coinBlue;
    std::array<eng::Handle<BulletsPool>, kZombieTypeCount> zombiePools;  // by ZombieType; none for Gem
    eng::Handle<BulletsPool> Gernade;
    // Blasts (the explosion and large explosion templates of StaticObjs), each back in its pool 5 s
    // after it went off.
    eng::Handle<BulletsPool> explosionPool, explosionThorPool;

    // The pool of a zombie kind; none for Gem (and any value outside the table).
    BulletsPool* GetZombie(ZombieType type) const;
};

}  // namespace game
