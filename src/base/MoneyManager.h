#pragma once
// The money balance: a fractional amount kept under "CurrentMoney" and shown with a dollar sign.
//
// It takes no part in the coin's path. Coins, gems and blue coins have one owner, ResourceManager,
// which every earner and spender calls; this balance is a separate currency that no pickup, reward,
// purchase or store earns or spends, so routing coins through it would give them a second owner
// and two balances to keep in step. Its role is the counter itself: it keeps the balance, shows it
// on the interface at start and after each change, and reports it in the "balances" section of the
// state.

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"

namespace game {

class MoneyManager : public MonoSingleton<MoneyManager> {
public:
    float CurrentMoney() const { return keys::CurrentMoney.Get(); }
    void SetCurrentMoney(float v) const { keys::CurrentMoney.Set(v); }
    float currentMoney() const { return CurrentMoney(); }

    bool CanBuy(int cost) const { return CurrentMoney() >= float(cost); }
    // Takes the cost when the balance covers it; no pulse on refusal.
    bool Buy(int cost);
    void AddMoney(float m);
    void PrintCurrentMoney() const;

    void Start() override;
    std::string_view TypeName() const override { return "MoneyManager"; }
};

}  // namespace game
