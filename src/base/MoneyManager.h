#pragma once
// A separate, fractional money balance shown with a dollar sign. Nothing else in the game earns or
// spends it.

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
