/*
 * Swaps the hero's weapon between two saved slots, current and old, with a saved level number
 * marking an open loan. SetBonusWeapon opens a loan; CheckBonusWeapon, run on enabling and at
 * fight start, closes it once the total level has moved on. Each swap is saved before StoreWeapons
 * is told, so whoever reads the weapon then gets the new one.
 */
#include "player/WeaponsManager.h"

#include <charconv>
#include <string>

#include "combat/FightManager.h"
#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "store/StoreWeapons.h"

namespace game {

void WeaponsManager::SetBonusWeapon(WeaponType w) {
    SetBonusWeaponLvlNo(GameManager::instance()->CurrentLevelTotal());
    // Must come before the next line, which overwrites the weapon to be given back.
    SetOldWeapon(CurrentWeapon());
    SetCurrentWeapon(w);
    StoreWeapons::instance()->SelectedWeapon();
}

void WeaponsManager::CheckBonusWeapon() {
    int lvl = BonusWeaponLvlNo();
    if (lvl == -1) return;
    eng::Log::Info("bonus Lvl No " + std::to_string(lvl));
    // A weapon lent at total level 7 survives every check at 7 and goes back at the first check at
    // 8.
    if (lvl < GameManager::instance()->CurrentLevelTotal()) SetOldWeapon();
}

void WeaponsManager::SetOldWeapon() {
    SetBonusWeaponLvlNo(-1);
    SetCurrentWeapon(OldWeapon());
    StoreWeapons::instance()->SelectedWeapon();
}

std::optional<WeaponType> WeaponsManager::ParseHandWeapon(std::string_view text) {
    int n = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Only text that is a number to its last character counts as one: "6x" is compared as a name
    // and matches nothing. Names must match exactly, including case.
    bool numeric = ec == std::errc() && end == text.data() + text.size();
    for (int i = 0; i < kWeaponTypeCount; ++i) {
        WeaponType w = WeaponType(i);
        if (w == WeaponType::DroneWeapons) continue;
        if ((numeric && n == i) || (!numeric && ToString(w) == text)) return w;
    }
    return std::nullopt;
}

void WeaponsManager::RegisterBindings(eng::Engine& engine) {
    engine.bindings().Bind(
        "WeaponsManager.SetCurrentWeapon",
        [](std::string weapon) {
            std::optional<WeaponType> w = ParseHandWeapon(weapon);
            if (!w) {
                std::string names;
                for (int i = 0; i < kWeaponTypeCount; ++i)
                    if (WeaponType(i) != WeaponType::DroneWeapons)
                        names += (names.empty() ? "" : ", ") + std::to_string(i) + " " +
                                 std::string(ToString(WeaponType(i)));
                throw eng::BindingError("'" + weapon + "' is not a hand weapon (" + names + ")");
            }
            instance()->SetCurrentWeapon(*w);
            StoreWeapons::instance()->SelectedWeapon();
            return std::string(ToString(*w));
        },
        "weapon (number or name)");
}

WeaponType WeaponsManager::HandWeaponOr(int stored, WeaponType fallback) {
    // The range is tested before the number is used as a weapon.
    if (stored < 0 || stored >= kWeaponTypeCount || WeaponType(stored) == WeaponType::DroneWeapons) return fallback;
    return WeaponType(stored);
}

void WeaponsManager::Awake() {
    MonoSingleton::Awake();
    GameManager::instance();
}

void WeaponsManager::RepairStoredWeapons() const {
    // A hero holding no hand weapon would eject shells and never fire.
    for (const SavedInt* key : {&keys::CurrentWeapon, &keys::OldWeapon}) {
        const int stored = key->Get();
        // DroneWeapons is never a valid result, so as the fallback it marks a bad number.
        if (HandWeaponOr(stored, WeaponType::DroneWeapons) != WeaponType::DroneWeapons) continue;
        eng::Log::Warning(key->key() + " " + std::to_string(stored) + " is not a hand weapon; Rifle is used");
        key->Set(int(WeaponType::Rifle));
    }
}

void WeaponsManager::OnEnable() {
    RepairStoredWeapons();
    CheckBonusWeapon();
    listening_.Add(FightManager::FightStart, this, &WeaponsManager::OnFightStart);
}

void WeaponsManager::OnDisable() {
    listening_.Clear();
    // Disabling ends an open loan at once, whatever the level.
    if (BonusWeaponLvlNo() != -1) SetOldWeapon();
}

void WeaponsManager::OnFightStart(bool) { CheckBonusWeapon(); }

}  // namespace game
