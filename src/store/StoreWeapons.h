#pragma once
// The weapon store as firing, the hero and the weapon places hear of it: the announcement that the
// equipped weapon may have changed. The store's screen, its entries, prices and upgrades come with
// the stores.

#include "core/Invariant.h"
#include "core/MonoSingleton.h"
#include "platform/events/Event.h"

namespace game {

class StoreWeapons : public MonoSingleton<StoreWeapons> {
public:
    // The equipped weapon (CurrentWeapon of WeaponsManager) may have changed.
    static inline eng::Event<> OnSelectWeapon;

    // Marks the equipped weapon in the store and announces it; a failing listener is reported.
    void SelectedWeapon() { RaiseReported(OnSelectWeapon, "StoreWeapons.SelectedWeapon"); }

    std::string_view TypeName() const override { return "StoreWeapons"; }
};

}  // namespace game
