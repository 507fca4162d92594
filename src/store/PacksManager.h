#pragma once
// The pack manager: opens and closes the full-screen panels beside the shop (the shop itself, the
// Premium and VIP pop-ups, the piggy bank), offers the Premium and VIP packs from their pop-ups, asks
// for the rewarded adverts the offers are paid with, and owns every grant paid after a delay, so
// closing a panel never loses what an advert earned. The gems picked up in a level go to the piggy
// bank through it.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "store/AdItemShop.h"

namespace game {

class PacksManager : public MonoSingleton<PacksManager> {
public:
    static constexpr int kPiggyCapacity = 300;

    // Adds the gems of a level to the piggy bank's saved total, kept within 0..300; the total before
    // is kept for the panel's bar (GetOldPiggyGems).
    void AddPiggyBank(int gems);
    int GetOldPiggyGems() const { return oldPiggyGems; }
    int oldPiggyGems = 0;

    // A stopped level fight's gems, paid into the piggy bank `delay` seconds later. The last
    // zombie's gems are still flying to the hero at the stop: until the deposit is paid, gems
    // picked up outside a fight are added to it (AddToPiggyDeposit).
    void OpenPiggyDeposit(int gems, float delay);
    // Adds to the newest unpaid deposit; false when none is open.
    bool AddToPiggyDeposit(int gems);

    // ---- panels ----
    bool mainLightOn = true;  // off while a full-screen panel of the packs is open
    bool shopShown = false;
    bool premiumPanelShown = false;
    bool vipPanelShown = false;
    bool piggyPanelShown = false;
    bool isFromDailyReward = false, isFromSkinStore = false;  // where the VIP pop-up was opened from
    bool btnVipShown = true, btnVipPurchasedShown = false;
    bool btnPremiumShown = true, btnPremiumPurchasedShown = false;

    // The pop-ups' advert counters (their quantities from data/stores.json, taken when it wakes).
    AdItemShop premiumPackBtns;
    AdItemShop vipPackBtns;

    // Shows a rewarded advert; false when none is ready. Without a provider every advert is ready.
    std::function<bool()> advertProvider;
    bool RequestAdvert() const { return advertProvider ? advertProvider() : true; }
    std::function<bool()> AdvertRequest() const {
        return [this] { return RequestAdvert(); };
    }

    // Every opening acts once; a second press while shown does nothing.
    void BtnOpenShop();
    void BtnCloseShop();
    void OpenPremiumPackPanel();
    void ClosePremiumPackPanel();
    void OpenVIPPanel(bool isFromReward, bool isFromSkin);
    void CloseVIPPanel();
    void BtnOpenPiggyBank();
    void BtnClosePiggyBank();
    void MainLightOnOff(bool on) { mainLightOn = on; }
    // The pop-ups' offer buttons; only while their pop-up is shown and the pack not yet granted.
    void BtnPremium();
    void BtnVip();
    void IsPremiumPurchase();
    void IsVipPurchase();

    // Runs `grant` `delay` seconds later, owned by this manager (which lives as long as the scene).
    void GrantLater(float delay, std::function<void()> grant);
    int PendingGrants() const { return pendingGrants_; }
    void Awake() override;
    std::string_view TypeName() const override { return "PacksManager"; }

private:
    struct Deposit {
        uint64_t id;
        int gems;
    };
    std::vector<Deposit> deposits_;  // unpaid, oldest first
    uint64_t nextDeposit_ = 1;
    int pendingGrants_ = 0;
    bool AnyPanelShown() const { return shopShown || premiumPanelShown || vipPanelShown || piggyPanelShown; }
};

}  // namespace game
