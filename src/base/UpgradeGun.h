#pragma once
// The upgrade station's levels as the rest of the game reads them (damage, fire rate, health, speed,
// doors, traps) and its upgrade events. The station's panel and prices come with the base.

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "platform/events/Event.h"

namespace game {

class UpgradeGun : public MonoSingleton<UpgradeGun> {
public:
    float CurrentLevelDamage() const { return keys::CurrentLevelDamage.Get(); }
    void SetCurrentLevelDamage(float v) const { keys::CurrentLevelDamage.Set(v); }
    float CurrentLevelFireRate() const { return keys::CurrentLevelFireRate.Get(); }
    void SetCurrentLevelFireRate(float v) const { keys::CurrentLevelFireRate.Set(v); }
    float CurrentLevelHealth() const { return keys::CurrentLevelHealth.Get(); }
    void SetCurrentLevelHealth(float v) const { keys::CurrentLevelHealth.Set(v); }
    float CurrentLevelSpeed() const { return keys::CurrentLevelSpeed.Get(); }
    void SetCurrentLevelSpeed(float v) const { keys::CurrentLevelSpeed.Set(v); }
    float CurrentLevelDoors() const { return keys::CurrentLevelDoors.Get(); }
    void SetCurrentLevelDoors(float v) const { keys::CurrentLevelDoors.Set(v); }
    float CurrentLevelTraps() const { return keys::CurrentLevelTraps.Get(); }
    void SetCurrentLevelTraps(float v) const { keys::CurrentLevelTraps.Set(v); }

    float GetCurrentLevelDamage() const { return CurrentLevelDamage(); }
    float GetCurrentLevelHealth() const { return CurrentLevelHealth(); }
    float GetCurrentLevelSpeed() const { return CurrentLevelSpeed(); }
    float GetCurrentLevelTraps() const { return CurrentLevelTraps(); }

    // Which station's panel is open; the panel is this state only.
    enum class UpgradeTypes { Guns = 0, Health = 1, DoorsAndTraps = 2 };
    UpgradeTypes upgradeType = UpgradeTypes::Guns;
    bool panelShown = false;
    // The hero stepped on a station spot / off it.
    void ShowPanel(UpgradeTypes type) {
        upgradeType = type;
        panelShown = true;
    }
    void HidePanel() { panelShown = false; }

    static inline eng::Event<> OnDamageUpgrade;
    static inline eng::Event<> OnHealthUpgrade;
    static inline eng::Event<> OnSpeedUpgrade;
    static inline eng::Event<> OnDoorsUpgrade;

    std::string_view TypeName() const override { return "UpgradeGun"; }
};

}  // namespace game
