/*
 * Sells packs, gems and daily deals for adverts, the deals costing gems as well. A button checks
 * that the shop is shown and the offer open, asks PacksManager for an advert, and either grants at
 * once or leaves it to GrantLater. The pack methods test ownership again, since the Premium and
 * VIP ones are also reached from the pop-ups, then save their key and end by redrawing the offers
 * through HideBuyContents. The countdown starts in OnPanelShown and is rewritten by Update.
 */
#include "store/Shop.h"

#include <cmath>

#include "core/Haptic.h"
#include "core/Invariant.h"
#include "core/Purse.h"
#include "store/PacksManager.h"
#include "store/StoreSkin.h"
#include "store/StoreTables.h"
#include "store/StoreWeapons.h"
#include "ui/SoundManager.h"

namespace game {

namespace {

constexpr float kMonkeyGrantDelay = 1.0f;  // the Monkey pack is granted 1 s after its advert request
constexpr float kFreeGemsDelay = 0.1f;
constexpr float kDealDelay = 1.0f;

PacksManager& Packs() { return *PacksManager::instance(); }

// The purse a grant pays into; reported when there is none, and the grant is then not taken.
Purse* GrantPurse(std::string_view where) {
    Purse* p = Purse::Current();
    if (!p) Broken(where, "no currencies to pay the grant into");
    return p;
}

}  // namespace

bool Shop::Shown() const { return Packs().shopShown; }

// False without a weapon store, so an offer's weapon then counts as not owned.
bool Shop::IsWeaponOwned(WeaponType w) { return StoreWeapons::Exists() && StoreWeapons::instance()->IsUnlockWeapon(w); }

void Shop::GrantWeapon(WeaponType w) {
    if (!StoreWeapons::Exists()) {
        Broken("Shop.GrantWeapon", "no weapon store to grant " + std::string(ToString(w)) + " in");
        return;
    }
    StoreWeapons::instance()->ShopGrant(w);
}

// ---- buttons ----

void Shop::BtnVIP() {
    if (!Shown() || IsBuyVIP()) return;
    // AdShow is true only on the advert that completes the count; earlier ones just raise it.
    if (vipPackBtns.AdShow(Packs().AdvertRequest())) BuyVip();
}

void Shop::BtnPremium() {
    if (!Shown() || IsBuyPremiumPack()) return;
    if (premiumPackBtns.AdShow(Packs().AdvertRequest())) BuyPremium();
}

// One advert request; the pack follows a second later whether or not an advert was ready.
void Shop::BtnMonkeyPack() {
    // The pending flag covers the second before the grant, while the pack is not yet marked as
    // bought; without it a second press would request another advert.
    if (!Shown() || IsBuyMonkeyPack() || monkeyPending_) return;
    Packs().RequestAdvert();
    monkeyPending_ = true;
    Packs().GrantLater(kMonkeyGrantDelay, [this] {
        monkeyPending_ = false;
        BuyMonkey();
    });
}

void Shop::BtnWeaponPack() {
    if (!Shown() || IsBuyWeaponsPack()) return;
    if (weaponPackBtns.AdShow(Packs().AdvertRequest())) BuyWeaponsPack();
}

void Shop::BtnCharacterPack() {
    if (!Shown() || IsBuyCharactersPack()) return;
    if (characterPackBtns.AdShow(Packs().AdvertRequest())) BuyCharactersPack();
}

void Shop::BtnGemPacks(int btnId) {
    if (!Shown()) return;
    // Ids 0 to kGemPacks - 1 count adverts on their own counter, kFreeGemsId takes a single
    // advert, and any other id only redraws the offers.
    if (btnId >= 0 && btnId < kGemPacks) {
        bool granted = false;
        if (gemPurchaseBtns[size_t(btnId)].AdShow(Packs().AdvertRequest())) {
            if (Purse* p = GrantPurse("Shop.BtnGemPacks")) {
                p->AddGem(kGemPackGems[size_t(btnId)]);
                granted = true;
            }
        }
        HideBuyContents(granted);
        return;
    }
    if (btnId == kFreeGemsId) {
        if (!Packs().RequestAdvert()) return;
        Packs().GrantLater(kFreeGemsDelay, [this] {
            Purse* p = GrantPurse("Shop.BtnGemPacks");
            if (p) p->AddGem(kFreeGems);
            HideBuyContents(p != nullptr);
        });
        return;
    }
    HideBuyContents(false);
}

bool Shop::CanTakeDeal(int dealId) const {
    // The range is tested first because dealId then indexes kDealGems; a missing purse refuses the
    // deal.
    if (dealId < 0 || dealId >= kDeals) return false;
    if (dealId == 0 && IsWeaponOwned(WeaponType::Laser)) return false;
    if (dealId == 2 && IsWeaponOwned(WeaponType::Flame)) return false;
    const Purse* p = Purse::Current();
    return p && p->GetCurrentGem() >= kDealGems[size_t(dealId)];
}

// Refused before the advert when the deal cannot be paid or its weapon is owned; a weapon deal
// already on its way is not asked for again.
void Shop::BtnDailyDeals(int dealId) {
    if (!Shown() || !CanTakeDeal(dealId)) return;
    // Deal 1 pays coins and may be queued several times; a weapon is wanted only once.
    if (dealId != 1 && dealPending_[size_t(dealId)]) return;
    if (!Packs().RequestAdvert()) return;
    dealPending_[size_t(dealId)] = true;
    Packs().GrantLater(kDealDelay, [this, dealId] {
        dealPending_[size_t(dealId)] = false;
        // BuyDeal checks again, because the gems may have been spent or the weapon gained during
        // the delay; feedback plays only if it succeeds.
        HideBuyContents(BuyDeal(dealId));
    });
}

// ---- grants ----

bool Shop::BuyVip() {
    if (IsBuyVIP()) return false;
    keys::ShopIsAds.Set(true);
    keys::IsBuyRemoveAds.Set(true);
    keys::IsBuyVIP.Set(true);
    StoreSkin::instance()->ShopGoldenman();
    Packs().IsVipPurchase();
    HideBuyContents(true);
    return true;
}

bool Shop::BuyPremium() {
    if (IsBuyPremiumPack()) return false;
    // The purse is found before any key is saved, so a purchase refused here leaves everything as
    // it was.
    Purse* p = GrantPurse("Shop.BuyPremium");
    if (!p) return false;
    keys::ShopIsAds.Set(true);
    keys::IsBuyRemoveAds.Set(true);
    p->AddGem(kPremiumGems);
    GrantWeapon(WeaponType::Laser);
    StoreSkin::instance()->ShopCyborg();
    keys::IsBuyPremiumPack.Set(true);
    HideBuyContents(true);
    Packs().IsPremiumPurchase();
    return true;
}

bool Shop::BuyMonkey() {
    if (IsBuyMonkeyPack()) return false;
    GrantWeapon(WeaponType::Banana);
    StoreSkin::instance()->ShopMonkey();
    keys::IsBuyMonkeyPack.Set(true);
    HideBuyContents(true);
    return true;
}

bool Shop::BuyWeaponsPack() {
    if (IsBuyWeaponsPack()) return false;
    GrantWeapon(WeaponType::Hammer);
    GrantWeapon(WeaponType::LightSaber);
    GrantWeapon(WeaponType::Flame);
    keys::IsBuyWeaponsPack.Set(true);
    HideBuyContents(true);
    return true;
}

bool Shop::BuyCharactersPack() {
    if (IsBuyCharactersPack()) return false;
    StoreSkin::instance()->ShopCharactersPack();
    keys::IsBuyCharactersPack.Set(true);
    HideBuyContents(true);
    return true;
}

bool Shop::BuyDeal(int dealId) {
    if (!CanTakeDeal(dealId)) return false;
    Purse* p = Purse::Current();
    // CanTakeDeal has refused a missing purse, so `p` is not null. The gems go first, and a
    // refused payment hands over nothing.
    if (!p->BuyWithGem(kDealGems[size_t(dealId)])) return false;
    switch (dealId) {
        case 0:
            GrantWeapon(WeaponType::Laser);
            break;
        case 1:
            p->AddCoin(kDealCoins);
            break;
        default:
            GrantWeapon(WeaponType::Flame);
            break;
    }
    return true;
}

// ---- the panel ----

void Shop::HideBuyContents(bool haptic) {
    if (haptic) {
        HapticPulse(HapticKind::Success);
        SoundManager::instance()->Unlock();
        ++successFeedbacks;
    }
    // This order fixes what each index of offerShown and boughtShown stands for; keep it in step
    // with whoever reads them.
    const std::array<bool, kPacks> bought = {IsBuyVIP(),         IsBuyPremiumPack(),    IsBuyMonkeyPack(),
                                             IsBuyWeaponsPack(), IsBuyCharactersPack(), IsBuyRemoveAds()};
    for (size_t i = 0; i < size_t(kPacks); ++i) {
        offerShown[i] = !bought[i];
        boughtShown[i] = bought[i];
    }
    // Ownership only switches these deals off; this method never switches one back on.
    if (IsWeaponOwned(WeaponType::Flame)) dealFlameThrowerShown = false;
    if (IsWeaponOwned(WeaponType::Laser)) dealLaserGunShown = false;
}

void Shop::OnPanelShown() {
    countdownRunning_ = true;
    // Each showing starts a fresh period of kDealHours, and the text is set at once, not at the
    // next Update.
    dealDeadline_ = eng::Clock::UtcNow().AddHours(kDealHours);
    txtDailyTimer = CountdownText(DealSecondsLeft());
    HideBuyContents(false);
    scrollPosition = 1;
}

double Shop::DealSecondsLeft() const {
    if (!countdownRunning_) return 0;
    const double left = dealDeadline_.SecondsSince(eng::Clock::UtcNow());
    return left > 0 ? left : 0;
}

std::string Shop::CountdownText(double secondsLeft) {
    // Fractions are dropped and hours are not wrapped into days: 3725.8 s gives 3725, that is
    // "Ends in 01 : 02 : 05", and 90000 s gives 25 hours.
    const long long total = secondsLeft > 0 ? (long long)std::floor(secondsLeft) : 0;
    auto two = [](long long n) { return (n <= 9 ? "0" : "") + std::to_string(n); };
    return "Ends in " + two(total / 3600) + " : " + two(total / 60 % 60) + " : " + two(total % 60);
}

void Shop::Awake() {
    MonoSingleton<Shop>::Awake();
    const OfferAdverts& a = StoreTables::Get().adverts;
    vipPackBtns.adQuantity = a.vipPack;
    premiumPackBtns.adQuantity = a.premiumPack;
    weaponPackBtns.adQuantity = a.weaponPack;
    characterPackBtns.adQuantity = a.characterPack;
    // Indexed without a check, so the table needs an entry for every gem button.
    for (size_t i = 0; i < gemPurchaseBtns.size(); ++i) gemPurchaseBtns[i].adQuantity = a.gemPacks[i];
}

void Shop::Update() {
    if (countdownRunning_) txtDailyTimer = CountdownText(DealSecondsLeft());
}

}  // namespace game
