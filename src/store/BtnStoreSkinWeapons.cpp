/*
 * Draws one weapon's grid button from its WeaponInfo and runs the purchases of its popup. ShowBtn
 * and SetAndShowStars repaint from the weapon's current state, so they run again after a change. A
 * popup action passes PopupRefusal, checks the weapon's state, takes payment where there is one,
 * changes the weapon and ends in AfterAction, which equips it and reopens the popup.
 * OpenEquipPanel and HidePanel share isOpenPanel as the guard, and the two tweens each pair a
 * handle with a clearing flag so that a new one cannot start over the last.
 */
#include "store/BtnStoreSkinWeapons.h"

#include "core/ExtensionMethods.h"
#include "core/Invariant.h"
#include "core/Purse.h"
#include "core/RewardControl.h"
#include "core/StaticObjs.h"
#include "platform/ui/Widgets.h"
#include "store/StoreWeapons.h"
#include "store/WeaponInfo.h"
#include "ui/UiManager.h"

namespace game {

namespace {

using eng::Handle;
using eng::Object;

void Show(const Handle<Object>& o, bool on) {
    if (Object* obj = o.get(); obj && obj->activeSelf() != on) obj->SetActive(on);
}

bool Shown(const Handle<Object>& o) { return o && o->activeSelf(); }

void SetOrder(const Handle<eng::ui::Canvas>& c, int order) {
    if (eng::ui::Canvas* canvas = c.get()) canvas->sortingOrder = order;
}

void SetText(const Handle<eng::ui::Text>& t, const std::string& s) {
    if (eng::ui::Text* text = t.get()) text->SetText(s);
}

void OfferGems() {
    if (UiManager::Exists()) UiManager::instance()->OpenCloseAdGemsPanel(true);
}

// Popup geometry: action buttons stacked from the top of the popup.
constexpr float kActionTop = -14, kActionStep = 58;

}  // namespace

WeaponInfo* BtnStoreSkinWeapons::Info() const { return gameObject().GetComponent<WeaponInfo>(); }

void BtnStoreSkinWeapons::Start() {
    ShowBtn();
    HidePanel();
}

void BtnStoreSkinWeapons::OnEnable() {
    // A disable stops the handles' clearing; a tween that is over frees its handle here.
    if (!twShakeInvisible.IsActive()) twShakeInvisible = {}, twShakeClearing_ = false;
    if (!twScaleBtn.IsActive()) twScaleBtn = {}, twScaleClearing_ = false;
    if (btnType != BtnType::StoreWeapon) return;
    ShowBtn();
    HidePanel();
}

// Works on whichever stars it is given, the button's own or the information box's. Everything is
// hidden first, so a hidden or locked weapon ends with no stars. Otherwise all three outlines show
// and the fill follows the level: at level 2, indices 0 and 1 are filled and index 2 is not.
void BtnStoreSkinWeapons::SetAndShowStars(LevelStars& s) const {
    for (size_t i = 0; i < 3; ++i) {
        Show(s.star[i], false);
        Show(s.fill[i], false);
    }
    const WeaponInfo* w = Info();
    if (!w || !w->isVisible() || !w->isUnlock()) return;
    const int level = w->CurrentLevel();
    for (size_t i = 0; i < 3; ++i) {
        Show(s.star[i], true);
        Show(s.fill[i], level > int(i));
    }
}

// Goes from general to specific: a hidden weapon gets only its plate colour, a visible one is
// first painted as unlocked, and a locked one is then painted over that. Without the reset, the
// padlock and price would remain after an unlock.
void BtnStoreSkinWeapons::ShowBtn() {
    try {
        SetAndShowStars(stars);
        const WeaponInfo* w = Info();
        if (!w) return;
        eng::ui::Image* plate = imgBtn.get();
        eng::ui::Image* icon = imgBtnIcon.get();
        if (!w->isVisible()) {
            if (plate) plate->SetColor(btnColorUnVisible);
            return;
        }
        if (plate) plate->SetColor(btnColorNormal);
        if (icon) {
            icon->SetColor(eng::Color::White());
            Show(Handle<Object>(&icon->gameObject()), true);
        }
        Show(iconUnVisible, false);
        Show(iconUnlock, false);
        Show(priceTag, false);
        if (eng::ui::Image* badge = imgGolden.get()) Show(Handle<Object>(&badge->gameObject()), w->isGolden());
        if (w->isUnlock()) return;
        if (plate) plate->SetColor(btnColorUnVisible);
        if (icon) icon->SetColor(w->isVip ? eng::Color::White() : kIconLocked);
        Show(iconUnlock, true);
        SetText(txtCostUnlock, std::to_string(w->UnlockCost));
        Show(priceTag, true);
        if (w->isVip) {
            Show(iconUnlock, false);
            Show(priceTag, false);
        }
    } catch (...) {
        Ignored("BtnStoreSkinWeapons.ShowBtn");
    }
}

void BtnStoreSkinWeapons::Select(InfoBoxWeapons& box) {
    Show(selectImg, true);
    SetAndShowWeaponInfoBox(box);
}

void BtnStoreSkinWeapons::UnSelect() { Show(selectImg, false); }

void BtnStoreSkinWeapons::SetAndShowWeaponInfoBox(InfoBoxWeapons& box) const {
    const WeaponInfo* w = Info();
    if (!w) return;
    const int kills = w->TotalKills();
    const bool upgradable = w->isUnlock() && w->CurrentLevel() < WeaponInfo::kMaxLevel;
    // One flag feeds both marks: the weapon is unlocked and below its last level. Zero kills go in
    // as an empty string, which hides the kills row.
    LevelStars& s = box.SetAndShowPanel(InfoBoxWeapons::SpacedName(w->Name()), kills == 0 ? "" : std::to_string(kills),
                                        std::to_string(w->Damage()), std::to_string(w->FireRate()), w->tagLine_1,
                                        w->tagLine_2, upgradable, upgradable);
    SetAndShowStars(s);
}

// Fills and lays out the popup for the weapon's present state. A call while it is open does
// nothing, so a caller wanting a refresh must clear isOpenPanel first, as AfterAction does.
// `isEquip` says that the weapon is the equipped one, which drops the equip button.
void BtnStoreSkinWeapons::OpenEquipPanel(bool isEquip) {
    if (isOpenPanel) return;
    const WeaponInfo* w = Info();
    if (!w) return;
    // Open layers sit at 8 and 7 above sortingBase, closed ones at 5 and 6, so the open popup
    // covers neighbouring buttons with the same base while its own button stays above it.
    SetOrder(canvasBtn, sortingBase + 8);
    SetOrder(canvasPopup, sortingBase + 7);
    isOpenPanel = true;
    popupEquipped = isEquip;
    Show(panelEquip, true);

    const Purse* purse = Purse::Current();
    const eng::Color red = StaticObjs::instance()->colRedUi_1;
    const int gems = purse ? purse->GetCurrentGem() : 0;
    // The gem prices read red too when the gems would not pay them.
    auto gemPrice = [&](const Handle<eng::ui::Text>& h, int price) {
        if (eng::ui::Text* t = h.get()) {
            t->SetText(std::to_string(price));
            t->SetColor(gems < price ? red : eng::Color::White());
        }
    };
    gemPrice(txtBtnGoldenCost, w->GoldenCost);
    gemPrice(txtBtnUnlockCost, w->UnlockCost);
    const int upgradeCost = w->GetUpgradeCost();
    // The coin balance decides the colour, whichever currency pays.
    upgradePriceShort = !purse || purse->GetCurrentCoin() < upgradeCost;
    if (eng::ui::Text* t = txtBtnUpgradeCost.get()) {
        t->SetText(std::to_string(upgradeCost));
        t->SetColor(upgradePriceShort ? red : eng::Color::White());
    }

    for (const Handle<Object>& bg : panelBgs) Show(bg, false);
    ScaleBtn();
    if (w->isUnlock()) {
        Show(btnUnlock, false);
        Show(btnGolden, !w->isGolden());
        Show(btnUpgrade, w->CurrentLevel() < WeaponInfo::kMaxLevel);
        Show(btnEquip, !isEquip);
        // n counts the buttons shown so far, and hidden ones take no slot. With golden and equip
        // shown, they land at y = -14 and -14 - 58 = -72, n ends at 2 and panelBgs[1] is the
        // background. With no button at all, the first background is used.
        int n = 0;
        for (const Handle<Object>* b : {&btnUpgrade, &btnGolden, &btnEquip}) {
            if (!Shown(*b)) continue;
            if (auto* rt = (*b)->GetComponent<eng::ui::RectTransform>()) {
                const eng::Vec2 p = rt->anchoredPosition();
                rt->SetAnchoredPosition({p.x, kActionTop - kActionStep * float(n)});
            }
            ++n;
        }
        Show(panelBgs[size_t(n == 0 ? 0 : n - 1)], true);
    } else {
        Show(btnUnlock, true);
        Show(panelBgs[0], true);
    }
}

// btnUnlock is left alone because OpenEquipPanel sets it in both of its branches.
void BtnStoreSkinWeapons::HidePanel() {
    SetOrder(canvasBtn, sortingBase + 5);
    SetOrder(canvasPopup, sortingBase + 6);
    isOpenPanel = false;
    popupEquipped = false;
    Show(btnUpgrade, false);
    Show(btnGolden, false);
    Show(btnEquip, false);
    Show(panelEquip, false);
}

// ---- the popup's buttons ----

std::string BtnStoreSkinWeapons::PopupRefusal() const {
    // Exists is tested before instance is used. lastBtn must be this button's own weapon, so a
    // popup left open on another button cannot act. An empty result also guarantees that Info is
    // not null, which the callers rely on.
    if (!StoreWeapons::Exists() || !StoreWeapons::instance()->storeShown) return "the weapon store is not shown";
    const WeaponInfo* w = Info();
    if (!w || !isOpenPanel || StoreWeapons::instance()->lastBtn.get() != w) return "no weapon's popup is open";
    if (!w->isVisible()) return "the weapon is not shown";
    return "";
}

std::string BtnStoreSkinWeapons::BtnUnlock() {
    if (std::string why = PopupRefusal(); !why.empty()) return why;
    WeaponInfo& w = *Info();
    if (w.isUnlock()) return "the weapon is already unlocked";
    Purse* purse = Purse::Current();
    if (!purse || purse->GetCurrentGem() < w.UnlockCost) {
        OfferGems();
        return "too few gems";
    }
    if (!purse->BuyWithGem(w.UnlockCost)) return "too few gems";
    UnlockWeapon(w);
    return "";
}

void BtnStoreSkinWeapons::UnlockWeapon(const WeaponInfo& w) {
    w.UnlockGun();
    AfterAction(w);
    // Listeners are told last, when the weapon is already equipped and the button repainted.
    RaiseReported(OnUnlockWeapon, "BtnStoreSkinWeapons.UnlockWeapon");
}

std::string BtnStoreSkinWeapons::BtnUpgrade() {
    if (std::string why = PopupRefusal(); !why.empty()) return why;
    WeaponInfo& w = *Info();
    if (!w.isUnlock()) return "the weapon is locked";
    if (w.CurrentLevel() >= WeaponInfo::kMaxLevel) return "the weapon is at its last level";
    const int price = w.GetUpgradeCost();
    Purse* purse = Purse::Current();
    if (!purse) return "no currencies";
    bool paid = false;
    // The weapon's own setting picks the currency, and the balance test and the payment must use
    // the same one. The level changes only once `paid` is true.
    if (w.isUpgradeWithCoins) {
        if (purse->GetCurrentCoin() < price) return "too few coins";
        paid = purse->BuyWithCoin(price);
    } else {
        if (purse->GetCurrentBlueCoin() < price) return "too few blue coins";
        paid = purse->BuyWithBlueCoin(price);
    }
    if (!paid) return "the payment failed";
    Upgrad(w);
    return "";
}

void BtnStoreSkinWeapons::Upgrad(const WeaponInfo& w) {
    w.UpgradeWeapon(0);
    AfterAction(w);
    RaiseReported(OnUpgradeWeapon, "BtnStoreSkinWeapons.Upgrad");
}

std::string BtnStoreSkinWeapons::BtnGolden() {
    if (std::string why = PopupRefusal(); !why.empty()) return why;
    WeaponInfo& w = *Info();
    if (!w.isUnlock()) return "the weapon is locked";
    if (w.isGolden()) return "the weapon is already golden";
    Purse* purse = Purse::Current();
    // Nothing is marked golden until the gems are taken; a missing purse and a refused payment
    // both lead to the gem offer.
    if (!purse || !purse->BuyWithGem(w.GoldenCost)) {
        OfferGems();
        return "too few gems";
    }
    w.SetIsGolden(true);
    AfterAction(w);
    return "";
}

std::string BtnStoreSkinWeapons::BtnEquip() {
    if (std::string why = PopupRefusal(); !why.empty()) return why;
    WeaponInfo& w = *Info();
    if (!w.isUnlock()) return "the weapon is locked";
    if (StoreWeapons::instance()->EquippedWeapon() == w.type) return "the weapon is already equipped";
    AfterAction(w);
    return "";
}

// The unlock, upgrade, golden and equip paths all end here. isOpenPanel is cleared without
// HidePanel, because OpenEquipPanel would otherwise return at once and the popup would keep its
// old prices and buttons.
void BtnStoreSkinWeapons::AfterAction(const WeaponInfo& w) {
    if (StoreWeapons::Exists()) {
        StoreWeapons& store = *StoreWeapons::instance();
        store.Equip(w.type);
        store.SelectedWeapon();
    }
    ShowBtn();
    isOpenPanel = false;
    OpenEquipPanel(true);
}

// Needs no open popup: PayPlaceUnlock settles the payment, and only its success leads to the
// unlock steps shared with BtnUnlock.
bool BtnStoreSkinWeapons::UnlockWeapon() {
    const WeaponInfo* w = Info();
    if (!w || !StoreWeapons::PayPlaceUnlock(*w)) return false;
    UnlockWeapon(*w);
    return true;
}

// ---- feedback ----

void BtnStoreSkinWeapons::ShakeErrorInVisible() {
    ++shakes;
    // A new shake would take a displaced x as its start and leave the face off its place, so calls
    // start nothing until the last one has ended and its handle is cleared.
    if (!gameObject().activeInHierarchy() || twShakeInvisible.IsActive() || twShakeClearing_) return;
    eng::Transform& t = face ? face->transform() : transform();
    // Four yoyo passes of 0.075 s take 0.3 s, and the even count brings the face back to where it
    // began.
    twShakeInvisible = eng::tween::LocalMoveX(t, t.localPosition().x + kShakeDistance, kShakeDuration)
                           .SetLoops(kShakeLoops, eng::tween::LoopType::Yoyo)
                           .SetEase(eng::tween::Ease::InOutSine)
                           .OnComplete([this] {
                               if (!gameObject().activeInHierarchy()) return;  // OnEnable frees it
                               twShakeClearing_ = true;
                               ExtensionMethods::Wait(
                                   *this,
                                   [this] {
                                       twShakeInvisible = {};
                                       twShakeClearing_ = false;
                                   },
                                   kTweenClearDelay);
                           });
}

void BtnStoreSkinWeapons::ScaleBtn() {
    if (!gameObject().activeInHierarchy() || twScaleBtn.IsActive() || twScaleClearing_) return;
    ++punches;
    twScaleBtn = eng::tween::PunchScale(face ? face->transform() : transform(), {0, 0.45f, 0}, kPunchDuration,
                                        kPunchVibrato, kPunchElasticity)
                     .SetLoops(1)
                     .SetEase(eng::tween::Ease::OutBack)
                     .OnComplete([this] {
                         if (!gameObject().activeInHierarchy()) return;  // OnEnable frees it
                         // The handle is emptied after a short wait, not inside the tween's own
                         // callback. The flag blocks a new punch meanwhile, whose handle the late
                         // clearing would otherwise wipe.
                         twScaleClearing_ = true;
                         ExtensionMethods::Wait(
                             *this,
                             [this] {
                                 twScaleBtn = {};
                                 twScaleClearing_ = false;
                             },
                             kTweenClearDelay);
                     });
}

}  // namespace game
