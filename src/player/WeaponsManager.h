#pragma once
// The hero's equipped weapon, as the rest of the game reads it. The weapons themselves, the bonus
// weapon and the store canvas come with the hero's weapons.

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "player/WeaponType.h"

namespace game {

class WeaponsManager : public MonoSingleton<WeaponsManager> {
public:
    WeaponType CurrentWeapon() const { return WeaponType(keys::CurrentWeapon.Get()); }
    void SetCurrentWeapon(WeaponType w) const { keys::CurrentWeapon.Set(int(w)); }
    std::string_view TypeName() const override { return "WeaponsManager"; }
};

}  // namespace game
