#pragma once
// The weapon store's entry buttons as the statistics hear of them: a weapon upgraded or unlocked in
// the store (or unlocked for a weapon place). The buttons, prices and panels come with the store.

#include "platform/events/Event.h"

namespace game {

class BtnStoreSkinWeapons {
public:
    static inline eng::Event<> OnUpgradeWeapon;
    static inline eng::Event<> OnUnlockWeapon;
};

}  // namespace game
