#pragma once
// The three currencies: coins (earned in fights, spent on the base), gems (the premium currency) and
// blue coins (weapon upgrades). The single owner of the balances; keeps the interface's counters
// current and counts the coins earned during the current fight.
//
// The balances live only in the store: every read reads it, every change writes and flushes it.

#include "core/MonoSingleton.h"
#include "core/Purse.h"
#include "core/SavedKeys.h"
#include "platform/events/Event.h"

namespace game {

class ResourceManager : public MonoSingleton<ResourceManager>, public Purse {
public:
    static constexpr int kTestAmount = 99999;

    // ---- set by the designer ----
    bool isTesting = false;  // every balance is set to 99999 at start

    // ---- run time ----
    int currentLevelCoin = 0;   // coins earned since the current fight started
    bool isFightStart = false;  // between fight start and fight end

    int CurrentCoin() const { return keys::CurrentCoin.Get(); }
    void SetCurrentCoin(int v) const { keys::CurrentCoin.Set(v); }
    int CurrentGem() const { return keys::CurrentGem.Get(); }
    void SetCurrentGem(int v) const { keys::CurrentGem.Set(v); }
    int CurrentBlueCoin() const { return keys::CurrentBlueCoin.Get(); }
    void SetCurrentBlueCoin(int v) const { keys::CurrentBlueCoin.Set(v); }
    int GetCurrentCoin() const override { return CurrentCoin(); }
    int GetCurrentGem() const override { return CurrentGem(); }
    int GetCurrentBlueCoin() const override { return CurrentBlueCoin(); }

    bool CanBuyWithCoin(int cost) const { return CurrentCoin() >= cost; }
    // Too few coins: a failure pulse, nothing changes, false.
    bool BuyWithCoin(int cost) override;
    void AddCoin(int w) override;
    // A reward (an advert's): raises the balance but is never counted into a fight's coins, so a
    // reward that lands in the next fight is not multiplied again by that fight's reward meter.
    void AddRewardCoin(int w);
    // Counts coins into this fight's total without touching the balance.
    void AddCurrentLevelCoins(int c);
    int GetCurrentLevelCoins() const { return currentLevelCoin; }

    bool CanBuyWithGem(int cost) const override { return CurrentGem() >= cost; }
    // Too few gems: false, silently.
    bool BuyWithGem(int cost) override;
    void AddGem(int s) override;

    bool CanBuyWithBlueCoin(int cost) const { return CurrentBlueCoin() >= cost; }
    bool BuyWithBlueCoin(int cost) override;
    void AddBlueCoin(int s);

    void ClearResources();
    void SetTestResource();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string_view TypeName() const override { return "ResourceManager"; }

private:
    eng::Subscriptions listening_;
    void OnFightStart(bool start);
    void OnFightEnd(bool won);
};

}  // namespace game
