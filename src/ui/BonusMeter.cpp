/*
 * Drives the bonus meter and its needle. ShowMeter stores the offer and activates the object,
 * OnEnable starts the countdown, Update turns the needle's angle into an amount, and GetBonus
 * hides the meter and requests that amount. OnDisable kills the countdown however the meter was
 * hidden.
 */
#include "ui/BonusMeter.h"

#include <cmath>

#include "ui/UiManager.h"
#include "platform/ui/Widgets.h"

namespace game {

using eng::tween::Ease;

// fmod leaves a value within one turn, so a single correction brings it to -180..180: 300 becomes
// -60 and gives 2.
float BonusMeter::BonusForAngle(float a, float current) {
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    if (a > 66) return 2;
    if (a > 26) return 2.5f;
    if (a > -15) return 3;
    if (a > -54) return 2.5f;
    if (a > -80) return 2;
    return current;
}

// lround takes halves away from zero: 2.5 times 5 coins is 12.5, paid as 13.
int BonusMeter::Amount() const { return int(std::lround(currentBonus * float(currentCoins))); }

bool BonusMeter::Shown() const { return gameObject().activeInHierarchy(); }

void BonusMeter::ShowMeter(int coins, bool isBlue) {
    // Both fields must be set before SetActive, because OnEnable reads them.
    isBlueCoin = isBlue;
    currentCoins = coins > 5 ? coins : 5;
    gameObject().SetActive(true);
}

void BonusMeter::HideMeter() { gameObject().SetActive(false); }

bool BonusMeter::GetBonus() {
    if (!Shown()) return false;
    int amount = Amount();
    // Hiding comes before the request, so a second press fails the Shown test.
    HideMeter();
    UiManager* ui = UiManager::instance();
    ui->RequestRewardFor(isBlueCoin ? UiRewardKind::BlueCoin : UiRewardKind::LevelCompleteCoinsBonus, amount);
    return true;
}

void BonusMeter::OnEnable() {
    if (blueCoin) blueCoin->SetActive(isBlueCoin);
    if (eng::ui::Image* fill = imgFillTime.get()) {
        fill->SetFillAmount(1);
        eng::Handle<eng::ui::Image> ref = fill;
        eng::Handle<eng::Object> self = &gameObject();
        timer_ = eng::tween::FillAmount([ref] { return ref ? ref->fillAmount() : 0.0f; },
                                        [ref](float f) {
                                            if (ref) ref->SetFillAmount(f);
                                        },
                                        0.0f, 7)
                     .SetEase(Ease::Linear)
                     .SetTarget(*fill)
                     .OnComplete([self] {
                         if (self) self->SetActive(false);
                     });
    }
    // Fills in the text at once instead of leaving the previous offer's amount.
    Update();
    if (UiManager::Exists() && UiManager::instance()->storeOpen) HideMeter();
}

void BonusMeter::OnDisable() { timer_.Kill(); }

void BonusMeter::Update() {
    if (pin) currentBonus = BonusForAngle(pin->transform().localEulerAngles().z, currentBonus);
    if (txtTotCoins) txtTotCoins->SetText("+" + std::to_string(Amount()));
}

void NeedleSwing::OnEnable() {
    transform().SetLocalEulerAngles({0, 0, amplitude});
    // Yoyo retraces each swing, so a full cycle takes two half periods, 1.4 s by default.
    swing_ = eng::tween::LocalRotate(transform(), {0, 0, -amplitude}, halfPeriod)
                 .SetEase(Ease::InOutSine)
                 .SetLoops(-1, eng::tween::LoopType::Yoyo);
}

void NeedleSwing::OnDisable() { swing_.Kill(); }

}  // namespace game
