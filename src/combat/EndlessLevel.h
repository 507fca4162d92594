#pragma once
// The four power levels of the endless mode that other components read while it runs, and the
// event raised when one is bought. The power-up panel itself is not built: ShowPanel shows nothing.

#include "core/MonoSingleton.h"
#include "platform/events/Event.h"

namespace game {

enum class PowerUpType { Health = 0, Speed = 1, FireRate = 2, Damage = 3 };

class EndlessLevel : public MonoSingleton<EndlessLevel> {
public:
    // Power levels, back to 1 each time the component is enabled.
    int currHealth = 1;
    int currSpeed = 1;
    int currFireRate = 1;
    int CurrDamage = 1;
    int currHealthMAx = 6;
    int currSpeedMax = 6;
    int currFireRateMax = 10;
    int CurrDamageMax = 25;

    static inline eng::Event<PowerUpType> OnEndlessLevelPowerup;

    void InitLevel() { currHealth = currSpeed = currFireRate = CurrDamage = 1; }
    // Called after an endless wave to offer the power-ups; shows nothing (there is no panel).
    void ShowPanel() {}

    void OnEnable() override { InitLevel(); }
    std::string_view TypeName() const override { return "EndlessLevel"; }
};

}  // namespace game
