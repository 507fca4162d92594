#pragma once
// Health of the hero, the AI partner and every zombie: applies damage, drives the bar over the body,
// and runs the hero's tank mode (invulnerable until an 11 s countdown runs out).
//
// The hero and the AI partner do not take the damage the attacker sends: each hit costs a fixed
// share set by the hero's health upgrade level, so that each level survives one more hit.

#include <cstdint>
#include <vector>

#include "combat/EndlessLevel.h"
#include "core/HealthControl.h"
#include "platform/events/Event.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace game {

class HealthSys : public HealthControl {
public:
    // ---- set in the scene ----
    int maxHealth = 100;
    int currentHealth = 100;                   // kept within 0..maxHealth
    eng::Handle<eng::Object> txtHitFx;         // not used by the logic
    eng::Handle<eng::ui::Image> imgHealthBar;  // the bar's fill image; its parent is the whole bar
    bool autoHideBar = true;                   // hide the bar 1.3 s after the last change
    bool isPlayer = false;
    bool isAi = false;
    std::vector<eng::Handle<eng::Object>> playerHealthBars;  // frames for hero health levels 1..6

    // ---- run time ----
    uint64_t cHealthBarHide = 0;  // the pending hide routine
    bool isTank = false;
    eng::tween::Tween tankTime;  // the running tank countdown

    static constexpr int kAiDamage = 34;
    static constexpr float kTankSeconds = 11.0f;
    static constexpr float kTankDelay = 0.7f;

    // The damage of one hit on the hero at a health upgrade level (whole values; levels not listed
    // take 50), in a normal level or in the endless mode.
    static int HeroDamage(int healthLevel, bool endless);

    // Applies a hit and returns the health left. The hero in tank mode takes nothing and gets 1.
    int TakeDamage(int damage);
    void SetHealth(int h);
    int GetCurrentHealth() const { return currentHealth; }
    void FullHealth() override;
    void ShowHideBar(bool show);
    void PlayerHealthBarSet();
    void AiHealthBarSet();
    void ShowHitFXAndUIUpdate(int damage);
    void TankStartPlay();

    // The fill of the bar image, 0..1 (read by the state and the renderer).
    float BarFill() const { return barFill_; }
    bool BarShown() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "HealthSys"; }

private:
    eng::Routine HideHealthBar();
    void SetBarFill(float f);
    int HealthLevel() const;

    // Handlers of the hero's component.
    void OnHealthUpgrade();
    void OnEndlessLevelPowerup(PowerUpType power);
    void OnPlayerRevive(bool isExplosion);
    void OnSelectTank();
    void OnUnSelectTank();
    void OnFightStart(bool start);

    float barFill_ = 1;
    eng::Subscriptions listening_;
};

}  // namespace game
