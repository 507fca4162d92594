/*
 * Switches the full-screen panels and pays delayed gems and grants. Each opening sets a shown
 * flag, turns the main light off and tells UiManager; each closing clears the flag before asking
 * AnyPanelShown whether the light may return. The pop-up buttons count adverts through AdItemShop
 * and leave the purchase to Shop, which calls back to refresh the bought marks. Deposits and
 * grants wait on this object, not on a panel.
 */
#include "store/PacksManager.h"

#include <algorithm>

#include "core/ExtensionMethods.h"
#include "core/Invariant.h"
#include "store/Shop.h"
#include "store/StoreSkin.h"
#include "store/StoreTables.h"
#include "ui/UiManager.h"

namespace game {

void PacksManager::Awake() {
    MonoSingleton<PacksManager>::Awake();
    const OfferAdverts& a = StoreTables::Get().adverts;
    premiumPackBtns.adQuantity = a.popupPremiumPack;
    vipPackBtns.adQuantity = a.popupVipPack;
}

void PacksManager::AddPiggyBank(int gems) {
    oldPiggyGems = keys::TotGemsPiggy.Get();
    // Summed in 64 bits so that a large `gems` cannot overflow before the clamp: 290 saved plus 20
    // gives 310, stored as 300.
    const int64_t total = int64_t(keys::TotGemsPiggy.Get()) + gems;
    keys::TotGemsPiggy.Set(int(std::clamp<int64_t>(total, 0, kPiggyCapacity)));
}

void PacksManager::OpenPiggyDeposit(int gems, float delay) {
    // The callback finds its deposit by id, because positions in deposits_ shift as others are
    // paid and new ones are added.
    const uint64_t id = nextDeposit_++;
    deposits_.push_back(Deposit{id, gems});
    ExtensionMethods::Wait(
        *this,
        [this, id] {
            auto it = std::find_if(deposits_.begin(), deposits_.end(), [id](const Deposit& d) { return d.id == id; });
            if (it == deposits_.end()) return;
            // Read only now, so that gems added during the delay are paid too, and before the
            // erase ends the iterator's validity.
            const int paid = it->gems;
            deposits_.erase(it);
            AddPiggyBank(paid);
        },
        delay);
}

bool PacksManager::AddToPiggyDeposit(int gems) {
    if (deposits_.empty()) return false;
    deposits_.back().gems += gems;
    return true;
}

}  // namespace game

namespace game {

void PacksManager::GrantLater(float delay, std::function<void()> grant) {
    ++pendingGrants_;
    ExtensionMethods::Wait(
        *this,
        [this, grant = std::move(grant)] {
            // Counted down first, so `grant` already sees itself as no longer pending.
            --pendingGrants_;
            grant();
        },
        delay);
}

// A failure part-way through an opening leaves the light on.
void PacksManager::BtnOpenShop() {
    if (shopShown) return;
    try {
        MainLightOnOff(false);
        shopShown = true;
        Shop::instance()->OnPanelShown();
        UiManager::instance()->OnOpenStore(false);
    } catch (...) {
        MainLightOnOff(true);
        Ignored("PacksManager.BtnOpenShop");
    }
}

void PacksManager::BtnCloseShop() {
    if (!shopShown) return;
    shopShown = false;
    Shop::instance()->OnPanelHidden();
    // Another panel may still be open, and then the light stays off.
    MainLightOnOff(!AnyPanelShown());
    UiManager::instance()->OnCloseStore(false);
}

void PacksManager::OpenPremiumPackPanel() {
    if (premiumPanelShown) return;
    try {
        // The bought marks are refreshed before the panel counts as shown, so it opens with the
        // right button.
        IsPremiumPurchase();
        MainLightOnOff(false);
        premiumPanelShown = true;
        UiManager::instance()->OnOpenStore(false);
    } catch (...) {
        MainLightOnOff(true);
        Ignored("PacksManager.OpenPremiumPackPanel");
    }
}

void PacksManager::ClosePremiumPackPanel() {
    if (!premiumPanelShown) return;
    premiumPanelShown = false;
    MainLightOnOff(!AnyPanelShown());
    UiManager::instance()->OnCloseStore(false);
}

void PacksManager::OpenVIPPanel(bool isFromReward, bool isFromSkin) {
    if (vipPanelShown) return;
    try {
        IsVipPurchase();
        isFromDailyReward = isFromReward;
        isFromSkinStore = isFromSkin;
        MainLightOnOff(false);
        vipPanelShown = true;
        UiManager::instance()->OnOpenStore(false);
    } catch (...) {
        MainLightOnOff(true);
        Ignored("PacksManager.OpenVIPPanel");
    }
}

void PacksManager::CloseVIPPanel() {
    if (!vipPanelShown) return;
    vipPanelShown = false;
    MainLightOnOff(!AnyPanelShown());
    UiManager::instance()->OnCloseStore(false);
    isFromDailyReward = false;
    if (isFromSkinStore) {
        // Cleared before the skin store opens, so that a later close does not open it again.
        isFromSkinStore = false;
        StoreSkin::instance()->BtnOpenStore();
    }
}

void PacksManager::BtnOpenPiggyBank() {
    if (piggyPanelShown) return;
    MainLightOnOff(false);
    piggyPanelShown = true;
    UiManager::instance()->OnOpenStore(false);
}

void PacksManager::BtnClosePiggyBank() {
    if (!piggyPanelShown) return;
    piggyPanelShown = false;
    MainLightOnOff(!AnyPanelShown());
    UiManager::instance()->OnCloseStore(false);
}

void PacksManager::BtnPremium() {
    Shop& shop = *Shop::instance();
    // A pack already bought is refused before an advert is requested, so none is watched for
    // nothing.
    if (!premiumPanelShown || shop.IsBuyPremiumPack()) return;
    if (premiumPackBtns.AdShow(AdvertRequest())) shop.BuyPremium();
}

void PacksManager::BtnVip() {
    Shop& shop = *Shop::instance();
    if (!vipPanelShown || shop.IsBuyVIP()) return;
    if (vipPackBtns.AdShow(AdvertRequest())) shop.BuyVip();
}

void PacksManager::IsPremiumPurchase() {
    const bool bought = Shop::instance()->IsBuyPremiumPack();
    btnPremiumShown = !bought;
    btnPremiumPurchasedShown = bought;
}

void PacksManager::IsVipPurchase() {
    const bool bought = Shop::instance()->IsBuyVIP();
    btnVipShown = !bought;
    btnVipPurchasedShown = bought;
}

}  // namespace game
