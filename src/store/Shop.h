#pragma once
// The shop panel: five one-time packs (VIP, Premium, Monkey, Weapons, Characters), six gem packs
// and free gems, three daily deals under a six-hour countdown and the remove-ads offer. Everything
// is paid with adverts, gems or both. What an offer grants is paid by PacksManager, which outlives
// the panel; the pack flags are stored and never cleared.

#include <array>
#include <string>

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "core/WeaponType.h"
#include "platform/clock/Clock.h"
#include "store/AdItemShop.h"

namespace game {

class Shop : public MonoSingleton<Shop> {
public:
    static constexpr int kGemPacks = 6;
    static constexpr std::array<int, kGemPacks> kGemPackGems = {100, 600, 1400, 3000, 8000, 20000};
    static constexpr int kFreeGemsId = -1;
    static constexpr int kFreeGems = 10;
    static constexpr int kDeals = 3;
    static constexpr std::array<int, kDeals> kDealGems = {400, 150, 400};  // laser gun, coins, flame thrower
    static constexpr int kDealCoins = 6000;
    static constexpr double kDealHours = 6;
    static constexpr int kPremiumGems = 500;

    // ---- stored flags ----
    bool IsAdsRemove() const { return keys::ShopIsAds.Get(); }
    bool IsBuyRemoveAds() const { return keys::IsBuyRemoveAds.Get(); }
    bool IsBuyVIP() const { return keys::IsBuyVIP.Get(); }
    void SetIsBuyVIP(bool v) const { keys::IsBuyVIP.Set(v); }
    bool IsBuyPremiumPack() const { return keys::IsBuyPremiumPack.Get(); }
    bool IsBuyMonkeyPack() const { return keys::IsBuyMonkeyPack.Get(); }
    bool IsBuyWeaponsPack() const { return keys::IsBuyWeaponsPack.Get(); }
    bool IsBuyCharactersPack() const { return keys::IsBuyCharactersPack.Get(); }

    // ---- advert counters (their quantities from data/stores.json, taken when the shop wakes) ----
    AdItemShop vipPackBtns;
    AdItemShop premiumPackBtns;
    AdItemShop weaponPackBtns;
    AdItemShop characterPackBtns;
    std::array<AdItemShop, kGemPacks> gemPurchaseBtns{};

    // ---- what the panel shows ----
    // Offer and bought panels of VIP, Premium, Monkey, Weapons, Characters and remove-ads.
    enum Pack { VIP, Premium, Monkey, Weapons, Characters, RemoveAds, kPacks };
    std::array<bool, kPacks> offerShown{true, true, true, true, true, true};
    std::array<bool, kPacks> boughtShown{};
    bool dealLaserGunShown = true;
    bool dealFlameThrowerShown = true;
    std::string txtDailyTimer;
    float scrollPosition = 1;  // vertical, 1 the top
    int successFeedbacks = 0;  // success pulses with the unlock sound, one per grant

    // ---- buttons: each acts only while the shop panel is shown ----
    void BtnVIP();
    void BtnPremium();
    void BtnMonkeyPack();
    void BtnWeaponPack();
    void BtnCharacterPack();
    // Gem pack 0 to 5, or the free gems (-1).
    void BtnGemPacks(int btnId);
    // Daily deal 0 (laser gun), 1 (coins) or 2 (flame thrower).
    void BtnDailyDeals(int dealId);
    void BtnNoAds() {}

    // ---- grants; each pays once, and reports whether it did ----
    bool BuyVip();
    bool BuyPremium();
    bool BuyMonkey();
    bool BuyWeaponsPack();
    bool BuyCharactersPack();
    // Takes the deal's gems and grants it; false (nothing charged) when the weapon is owned or the
    // gems are too few.
    bool BuyDeal(int dealId);
    bool CanTakeDeal(int dealId) const;

    // Refreshes every offer panel from the flags; `haptic`: the success pulse and unlock sound.
    void HideBuyContents(bool haptic);

    // The shop panel was shown / hidden (called by PacksManager).
    void OnPanelShown();
    void OnPanelHidden() { countdownRunning_ = false; }
    // Time left on the daily deals, never below zero.
    double DealSecondsLeft() const;
    static std::string CountdownText(double secondsLeft);

    // The weapon store's entries as the shop grants them: visible and unlocked, not equipped.
    static bool IsWeaponOwned(WeaponType w);
    static void GrantWeapon(WeaponType w);

    void Awake() override;
    void Update() override;
    std::string_view TypeName() const override { return "Shop"; }

private:
    bool Shown() const;
    bool countdownRunning_ = false;
    bool monkeyPending_ = false;
    std::array<bool, kDeals> dealPending_{};
    eng::DateTime dealDeadline_;
};

}  // namespace game
