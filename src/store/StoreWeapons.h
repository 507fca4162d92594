#pragma once
// The weapon store as the rest of the game reaches it: its entries (one WeaponInfo per hand weapon),
// the queries on them, the unlock on behalf of a weapon place, the forced equip, and the
// announcement that the equipped weapon may have changed. The store's own screen is not here.

#include <vector>

#include "core/Invariant.h"
#include "core/MonoSingleton.h"
#include "core/WeaponType.h"
#include "platform/events/Event.h"
#include "platform/scene/Handle.h"

namespace game {

class WeaponInfo;

class StoreWeapons : public MonoSingleton<StoreWeapons> {
public:
    // ---- set in the scene ----
    std::vector<eng::Handle<WeaponInfo>> entries;

    // The equipped weapon (CurrentWeapon of WeaponsManager) may have changed.
    static inline eng::Event<> OnSelectWeapon;
    static inline eng::Event<> OnUnlockWeapon;

    // Marks the equipped weapon in the store and announces it; a failing listener is reported.
    void SelectedWeapon();

    // The weapon's entry; none for DroneWeapons or a weapon without one.
    WeaponInfo* GetWeaponInfo(WeaponType t) const;
    bool IsUnlockWeapon(WeaponType t) const;
    bool IsGolden(WeaponType t) const;
    // Whether a weapon place may unlock this kind at all.
    static constexpr bool UnlockableFromPlace(WeaponType t) {
        switch (t) {
            case WeaponType::ShotGun:
            case WeaponType::Uzi:
            case WeaponType::Pistol:
            case WeaponType::RocketLauncher:
            case WeaponType::Katana:
            case WeaponType::Quad:
            case WeaponType::Hammer:
                return true;
            default:
                return false;
        }
    }
    // Unlocks from a weapon place: a VIP weapon for an advert, any other for its gem price. Refused,
    // before anything is charged, for a kind a place may not unlock, an entry that is missing, not
    // shown in the store or already unlocked; false when the advert or the gems are missing.
    bool UnlockWeapon(WeaponType t);
    // Sets the equipped weapon ("EquipOld2" in the log) and, with `fireEvent`, announces it.
    void EquipForceWeapon(WeaponType t, bool fireEvent);

    std::string_view TypeName() const override { return "StoreWeapons"; }
};

}  // namespace game
