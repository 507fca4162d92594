/*
 * Changes the stored money balance and gives the interface the old balance, the new one and the
 * signed change.
 */
#include "base/MoneyManager.h"

#include "platform/bindings/Bindings.h"
#include "platform/log/Log.h"
#include "ui/UiManager.h"

namespace game {

bool MoneyManager::Buy(int cost) {
    float balance = CurrentMoney();
    // A balance equal to the cost is enough: 50 pays for 50 and leaves 0.
    bool ok = balance >= float(cost);
    if (ok) {
        SetCurrentMoney(balance - float(cost));
        UiManager::instance()->SetTextMoney(balance, CurrentMoney(), -float(cost));
    }
    return ok;
}

void MoneyManager::AddMoney(float m) {
    float balance = CurrentMoney();
    SetCurrentMoney(balance + m);
    UiManager::instance()->SetTextMoney(balance, CurrentMoney(), m);
}

void MoneyManager::PrintCurrentMoney() const { eng::Log::Trace(eng::Bindings::FormatFloat(CurrentMoney())); }

void MoneyManager::Start() {
    float balance = CurrentMoney();
    UiManager::instance()->SetTextMoney(balance, balance, -1);
}

}  // namespace game
