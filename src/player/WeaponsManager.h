#pragma once
// The hero's hand weapon: the one equipped in the weapon store, kept in the saved progress, and a
// bonus weapon lent for one level (the interface lends the hammer this way). A lent weapon serves
// for the rest of the level at which it was lent and goes back at the first fight of a later level.

#include <optional>
#include <string_view>

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "core/WeaponType.h"
#include "platform/events/Event.h"

namespace eng {
class Engine;
}

namespace game {

class WeaponsManager : public MonoSingleton<WeaponsManager> {
public:
    // ---- set in the scene: the weapon store's clipping (used by the store) ----
    eng::Handle<eng::Object> maskRect;
    eng::Handle<eng::Object> canvasWeapon;

    // ---- stored ----
    // A stored number that is no hand weapon (an old or edited save) reads as the Rifle; the save
    // is repaired, with a log line, when the manager is enabled.
    WeaponType CurrentWeapon() const { return HandWeaponOr(keys::CurrentWeapon.Get(), WeaponType::Rifle); }
    void SetCurrentWeapon(WeaponType w) const { keys::CurrentWeapon.Set(int(w)); }
    WeaponType OldWeapon() const { return HandWeaponOr(keys::OldWeapon.Get(), WeaponType::Rifle); }
    void SetOldWeapon(WeaponType w) const { keys::OldWeapon.Set(int(w)); }
    // The total level at which a bonus weapon was lent; -1 when none is.
    int BonusWeaponLvlNo() const { return keys::BonusWeaponLvlNo.Get(); }
    void SetBonusWeaponLvlNo(int v) const { keys::BonusWeaponLvlNo.Set(v); }

    // Lends `w` for the current level, remembering the weapon to give back, and announces it.
    void SetBonusWeapon(WeaponType w);
    // Gives the old weapon back once the level of the loan is over.
    void CheckBonusWeapon();
    // Ends the loan: the old weapon is equipped again and announced.
    void SetOldWeapon();

    // A weapon from its number or its name ("6", "Quad"); none for anything else, and for
    // DroneWeapons, which is not a hand weapon.
    static std::optional<WeaponType> ParseHandWeapon(std::string_view text);
    // `stored` as a hand weapon (0 to 12 but DroneWeapons), else `fallback`.
    static WeaponType HandWeaponOr(int stored, WeaponType fallback);
    // "WeaponsManager.SetCurrentWeapon <number|name>": equips and announces, as the store will.
    static void RegisterBindings(eng::Engine& engine);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "WeaponsManager"; }

private:
    eng::Subscriptions listening_;
    void OnFightStart(bool start);
    void RepairStoredWeapons() const;
};

}  // namespace game
