/*
 * Turns hits into lost health and keeps the bar in step with it. TakeDamage decides what a hit
 * costs, from the hero's level, the partner's constant or the caller's number, clamps the health
 * and hands over to ShowHitFXAndUIUpdate, which tweens barFill_ and restarts the hide timer. The
 * hero's component also listens to upgrade, revive, tank and fight events between OnEnable and
 * OnDisable.
 */
#include "combat/HealthSys.h"

#include <algorithm>
#include <cmath>

#include "base/UpgradeGun.h"
#include "combat/FightManager.h"
#include "core/ExtensionMethods.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "store/StoreSkin.h"
#include "ui/UiManager.h"

namespace game {

namespace {
// A level stored as a float counts only when it is a whole value.
int WholeLevel(float level) { return level == std::floor(level) ? int(level) : 0; }
}  // namespace

// From 100 health at level 2, the third hit of 34 is fatal (66, 32, 0), while in the endless mode
// three hits of 33 leave 1 and a fourth is needed. Level 6 falls on the eighth hit, since seven
// cost 98.
int HealthSys::HeroDamage(int healthLevel, bool endless) {
    switch (healthLevel) {
        case 2:
            return endless ? 33 : 34;
        case 3:
            return 25;
        case 4:
            return 20;
        case 5:
            return 17;
        case 6:
            return 14;
        default:
            return 50;
    }
}

void HealthSys::SetBarFill(float f) {
    barFill_ = f;
    if (imgHealthBar) imgHealthBar->SetFillAmount(f);
}

// Outside the endless mode a fractional level such as 2.5 becomes 0, which costs 50 a hit in
// HeroDamage and shows no frame in PlayerHealthBarSet.
int HealthSys::HealthLevel() const {
    if (GameManager::instance()->isEndless) return EndlessLevel::instance()->currHealth;
    return WholeLevel(UpgradeGun::instance()->GetCurrentLevelHealth());
}

int HealthSys::TakeDamage(int damage) {
    // Returning 1 tells a caller that tests for 0 or less that the hero still stands; health and
    // bar stay untouched.
    if (isPlayer && GameManager::instance()->isTank) return 1;
    if (isPlayer) {
        damage = HeroDamage(HealthLevel(), GameManager::instance()->isEndless);
    } else if (isAi) {
        damage = kAiDamage;
    } else if (damage < 0) {
        // A negative hit on a zombie is dropped, as subtracting it would heal.
        return currentHealth;
    }
    currentHealth = std::clamp(currentHealth - damage, 0, maxHealth);
    if (imgHealthBar) ShowHitFXAndUIUpdate(damage);
    return currentHealth;
}

void HealthSys::SetHealth(int h) { maxHealth = currentHealth = h; }

void HealthSys::FullHealth() {
    currentHealth = maxHealth;
    if (imgHealthBar) ShowHitFXAndUIUpdate(0);
}

void HealthSys::ShowHideBar(bool show) {
    if (!imgHealthBar) return;
    eng::Transform* parent = imgHealthBar->transform().parent();
    (parent ? parent->gameObject() : imgHealthBar->gameObject()).SetActive(show);
}

bool HealthSys::BarShown() const {
    if (!imgHealthBar) return false;
    eng::Transform* parent = imgHealthBar->transform().parent();
    return (parent ? parent->gameObject() : imgHealthBar->gameObject()).activeSelf();
}

void HealthSys::ShowHitFXAndUIUpdate(int) {
    if (currentHealth <= 0) {
        ShowHideBar(false);
        return;
    }
    // Each change restarts the 1.3 s wait, so the bar stays up through a series of hits. An
    // inactive object gets no routine, and 0 marks that none is pending.
    if (cHealthBarHide) StopCoroutine(cHealthBarHide);
    cHealthBarHide = gameObject().activeInHierarchy() ? StartCoroutine(HideHealthBar()) : 0;
    ShowHideBar(true);
    float to = maxHealth > 0 ? float(currentHealth) / float(maxHealth) : 0;
    eng::tween::FillAmount([this] { return barFill_; }, [this](float f) { SetBarFill(f); }, to, 0.5f)
        .SetEase(eng::tween::Ease::OutQuint)
        .SetTarget(*this);
}

eng::Routine HealthSys::HideHealthBar() {
    co_await eng::WaitForSeconds(1.3f);
    if (autoHideBar) ShowHideBar(false);
    cHealthBarHide = 0;
}

void HealthSys::PlayerHealthBarSet() {
    for (auto& bar : playerHealthBars)
        if (bar) bar->SetActive(false);
    int level = HealthLevel();
    if (level >= 1 && level <= 6 && level <= int(playerHealthBars.size()) && playerHealthBars[size_t(level - 1)])
        playerHealthBars[size_t(level - 1)]->SetActive(true);
}

void HealthSys::AiHealthBarSet() {
    for (auto& bar : playerHealthBars)
        if (bar) bar->SetActive(false);
    // The partner borrows the frame of hero level 2, whose normal hit of 34 equals kAiDamage.
    if (playerHealthBars.size() > 1 && playerHealthBars[1]) playerHealthBars[1]->SetActive(true);
}

void HealthSys::TankStartPlay() {
    // OnSelectTank and OnFightStart can both get here; a countdown under way is left to run.
    if (tankTime.IsActive()) return;
    for (auto& bar : playerHealthBars)
        if (bar) bar->SetActive(false);
    tankTime =
        eng::tween::FillAmount([this] { return barFill_; }, [this](float f) { SetBarFill(f); }, 0.0f, kTankSeconds)
            .SetEase(eng::tween::Ease::Linear)
            .SetDelay(kTankDelay)
            .SetTarget(*this)
            .OnComplete([this] {
                tankTime = {};
                if (HeroControl* pm = StaticObjs::instance()->playerMovement.get()) pm->Dead();
                GameManager::instance()->TankDestroy();
                ExtensionMethods::Wait(
                    *this, [] { UiManager::instance()->PlayerRevive(); }, 0.1f);
            });
}

// ---- the hero's handlers ----

void HealthSys::OnHealthUpgrade() {
    FullHealth();
    PlayerHealthBarSet();
}

void HealthSys::OnEndlessLevelPowerup(PowerUpType power) {
    if (power != PowerUpType::Health) return;
    PlayerHealthBarSet();
    if (currentHealth >= 100) return;
    // The lower bound of 1 avoids a division by zero below. With level 2 and 50 health, 50 / (100
    // / 2) + 1 gives 2 shares of 100 / 3 = 33, so 66; the integer divisions drop the remainders.
    int level = std::max(1, EndlessLevel::instance()->currHealth);
    currentHealth = (100 / (level + 1)) * (currentHealth / (100 / level) + 1);
    SetBarFill(maxHealth > 0 ? float(currentHealth) / float(maxHealth) : 0);
}

void HealthSys::OnPlayerRevive(bool) {
    ShowHideBar(true);
    FullHealth();
    PlayerHealthBarSet();
}

void HealthSys::OnSelectTank() {
    isTank = true;
    SetBarFill(1);
    FightManager* fm = FightManager::Current();
    // Outside a fight the countdown waits for OnFightStart. The endless mode starts it right away,
    // which is why OnFightStart skips that mode.
    if (GameManager::instance()->isEndless || (fm && fm->isFight)) TankStartPlay();
}

void HealthSys::OnUnSelectTank() {
    isTank = false;
    if (isPlayer) {
        tankTime.Kill();
        tankTime = {};
    }
}

void HealthSys::OnFightStart(bool) {
    if (isTank && !GameManager::instance()->isEndless) TankStartPlay();
}

// ---- lifecycle ----

void HealthSys::Start() {
    if (isPlayer)
        PlayerHealthBarSet();
    else if (isAi)
        AiHealthBarSet();
}

void HealthSys::OnEnable() {
    if (isPlayer) {
        listening_.Add(UpgradeGun::OnHealthUpgrade, this, &HealthSys::OnHealthUpgrade);
        listening_.Add(EndlessLevel::OnEndlessLevelPowerup, this, &HealthSys::OnEndlessLevelPowerup);
        listening_.Add(GameManager::OnPlayerRevive, this, &HealthSys::OnPlayerRevive);
        listening_.Add(StoreSkin::OnSelectTank, this, &HealthSys::OnSelectTank);
        listening_.Add(StoreSkin::OnUnSelectTank, this, &HealthSys::OnUnSelectTank);
        listening_.Add(FightManager::FightStart, this, &HealthSys::OnFightStart);
        PlayerHealthBarSet();
        if (!GameManager::instance()->isTank) OnUnSelectTank();
        if (GameManager::instance()->isBonusLevel()) FullHealth();
    } else if (!isAi) {
        // Zombies refill on each enabling, while the partner keeps what it had. SetHealth also
        // sets the maximum, so a boss ends up full whichever component is enabled first.
        currentHealth = maxHealth;
    }
}

void HealthSys::OnDisable() { listening_.Clear(); }

}  // namespace game
