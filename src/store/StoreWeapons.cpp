/*
 * Runs the weapon store's screen and answers questions about its weapons for the rest of the game.
 * What is revealed and unlocked is asked of the entries, what is equipped is read from the stored
 * CurrentWeapon, and lastBtn and tutTotStep track the popup and the hints. A press reaches
 * OnBtnClick, which either moves the hints on or opens the entry's popup. A change of weapon shows
 * once SelectedWeapon runs: it re-marks the buttons from the stored value and raises
 * OnSelectWeapon. Finished worlds reveal entries, weapon places unlock them and the shop grants
 * them.
 */
#include "store/StoreWeapons.h"

#include "core/ExtensionMethods.h"
#include "core/Purse.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "platform/log/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "store/BtnStoreSkinWeapons.h"
#include "store/StoreDrone.h"
#include "store/StoreSkin.h"
#include "store/WeaponInfo.h"
#include "ui/UiManager.h"

namespace game {

namespace {

// Does nothing for a missing object or one already in the wanted state, so SetActive runs only on
// a real change.
void Show(const eng::Handle<eng::Object>& o, bool on) {
    if (eng::Object* obj = o.get(); obj && obj->activeSelf() != on) obj->SetActive(on);
}

// Guards the cast of a stored number to WeaponType: negative values, values past the last type and
// the drone kind are turned down.
bool IsHandWeapon(int v) { return v >= 0 && v < kWeaponTypeCount && v != int(WeaponType::DroneWeapons); }

// The grid scrolls a quarter of its range per row.
constexpr float kScrollPerRow = 0.25f;

}  // namespace

bool StoreWeapons::IsWeaponTutorialFinish() const { return keys::IsWeaponTutorialFinish.Get(); }

void StoreWeapons::Start() {
    // A save made in a later world (or before its weapons were hidden) sees them revealed.
    RevealUpTo(keys::CurrentWorld.Get());
    ExtensionMethods::Wait(
        *this, [this] { SelectedWeapon(); }, kFirstSelectDelay);
}

// Subscribes on each enable and relies on OnDisable to clear, so turning the component off and on
// does not leave two subscriptions to worldFinished.
void StoreWeapons::OnEnable() {
    HideAllPanels();
    SelectedWeapon();
    listening_.Add(UiManager::worldFinished, this, &StoreWeapons::OnWorldFinish);
}

void StoreWeapons::OnDisable() { listening_.Clear(); }

// ---- opening and closing ----

std::string StoreWeapons::BtnOpenStore() {
    if (storeShown) return "the weapon store is already shown";
    if (UiManager::Exists() && UiManager::instance()->storeOpen) return "another screen covers the map";
    try {
        if (UiManager::Exists()) UiManager::instance()->OnOpenStore(false);
        storeShown = true;
        Show(mainStore, true);
        ScrollTo(1);
        HideAllPanels();
        SelectedWeapon();
        // Only if the store is still shown when the hint is due.
        ExtensionMethods::Wait(
            *this,
            [this] {
                if (storeShown) ShowTutorial();
            },
            kTutorialDelay);
    } catch (...) {
        Ignored("StoreWeapons.BtnOpenStore");
    }
    return "";
}

std::string StoreWeapons::BtnCloseStore() {
    if (!storeShown) return "the weapon store is not shown";
    try {
        // Cleared before anything else, so a hint still waiting from BtnOpenStore finds the store
        // closed and does not appear.
        storeShown = false;
        HideAllPanels();
        Show(mainStore, false);
        if (UiManager::Exists()) UiManager::instance()->OnCloseStore(false);
        // Equip announces nothing by itself, so closing raises the event for listeners that must
        // pick up a weapon equipped during the visit.
        RaiseReported(OnSelectWeapon, "StoreWeapons.BtnCloseStore");
    } catch (...) {
        Ignored("StoreWeapons.BtnCloseStore");
    }
    return "";
}

std::string StoreWeapons::BtnOpenSkinStore() {
    if (!storeShown) return "the weapon store is not shown";
    // Checked before the close, so a refusal leaves the weapon store on the screen.
    if (!StoreSkin::Exists()) return "there is no skin store";
    BtnCloseStore();
    StoreSkin::instance()->BtnOpenStore();
    return "";
}

std::string StoreWeapons::BtnOpenDroneStore() {
    if (!storeShown) return "the weapon store is not shown";
    if (!StoreDrone::Exists()) return "there is no drone store";
    BtnCloseStore();
    StoreDrone::instance()->BtnOpenStore();
    return "";
}

// Keeps the position within 0 to 1, where 1 is the first row, and records it even when there is no
// scroll widget to move.
void StoreWeapons::ScrollTo(float position) {
    scrollPosition = position < 0 ? 0 : position > 1 ? 1 : position;
    if (eng::ui::ScrollRect* s = scroll.get()) {
        s->StopMovement();
        s->SetVerticalNormalizedPosition(scrollPosition);
    }
}

// ---- selection and popups ----

void StoreWeapons::SelectedWeapon() {
    UnSelectAll();
    // Without an entry, button or information box nothing is marked, but the event below is still
    // raised.
    if (BtnStoreSkinWeapons* b = ButtonOf(EquippedWeapon())) {
        if (InfoBoxWeapons* box = infoBox.get()) b->Select(*box);
    }
    RaiseReported(OnSelectWeapon, "StoreWeapons.SelectedWeapon");
}

void StoreWeapons::UnSelectAll() {
    for (const auto& e : entries)
        if (WeaponInfo* w = e.get())
            if (auto* b = w->gameObject().GetComponent<BtnStoreSkinWeapons>()) b->UnSelect();
}

void StoreWeapons::HideAllPanels() {
    for (const auto& e : entries)
        if (WeaponInfo* w = e.get())
            if (auto* b = w->gameObject().GetComponent<BtnStoreSkinWeapons>()) b->HidePanel();
    // Forgetting the entry lets the next press on it open its popup again instead of being
    // answered as already open.
    lastBtn = {};
}

std::string StoreWeapons::OnBtnClick(WeaponInfo& btn) {
    if (!storeShown) return "the weapon store is not shown";
    // Until the hints are finished a press on a weapon only brings the next hint; no popup opens.
    if (!IsWeaponTutorialFinish()) {
        eng::Log::Info("False");
        ShowTutorial();
        return "";
    }
    if (lastBtn.get() == &btn) return "its popup is already open";
    HideAllPanels();
    lastBtn = &btn;
    BtnStoreSkinWeapons* b = btn.gameObject().GetComponent<BtnStoreSkinWeapons>();
    if (btn.isVisible()) {
        if (b) {
            if (InfoBoxWeapons* box = infoBox.get()) b->SetAndShowWeaponInfoBox(*box);
        }
        // Brings the pressed row into view: row 0 asks for 1, row 2 for 1 - 0.25 * 2 = 0.5, and
        // rows beyond 4 are held at 0 by ScrollTo.
        ScrollTo(1 - kScrollPerRow * float(btn.rowId));
        if (b) b->OpenEquipPanel(btn.type == EquippedWeapon());
    } else if (b) {
        b->ShakeErrorInVisible();
    }
    return "";
}

// Each call takes one step: steps 0 to 2 show a hint with its canvas raised to order 9, after
// hiding the one before and lowering it to 6, and step 3 hides the last and stores the tutorial as
// finished. The first call normally comes from opening the store and the others from presses,
// though closing and reopening also moves on a step. The step itself is not saved, so a new run
// that finds the tutorial unfinished begins again at the first hint.
void StoreWeapons::ShowTutorial() {
    if (IsWeaponTutorialFinish()) return;
    auto order = [this](size_t i, int o) {
        if (eng::ui::Canvas* c = canTut[i].get()) c->sortingOrder = sortingBase + o;
    };
    switch (tutTotStep) {
        case 0:
            order(0, 9);
            Show(tut[0], true);
            break;
        case 1:
            order(0, 6);
            Show(tut[0], false);
            order(1, 9);
            Show(tut[1], true);
            break;
        case 2:
            order(1, 6);
            Show(tut[1], false);
            order(2, 9);
            Show(tut[2], true);
            break;
        case 3:
            order(2, 6);
            Show(tut[2], false);
            keys::IsWeaponTutorialFinish.Set(true);
            break;
        default:
            break;
    }
    ++tutTotStep;
}

// ---- the equipped weapon ----

WeaponType StoreWeapons::EquippedWeapon() const {
    const int v = keys::CurrentWeapon.Get();
    return IsHandWeapon(v) ? WeaponType(v) : WeaponType::Rifle;
}

void StoreWeapons::Equip(WeaponType t) const { keys::CurrentWeapon.Set(int(t)); }

void StoreWeapons::EquipForceWeapon(WeaponType t, bool fireEvent) {
    eng::Log::Info("EquipOld2");
    Equip(t);
    if (fireEvent) SelectedWeapon();
}

// ---- queries ----

WeaponInfo* StoreWeapons::GetWeaponInfo(WeaponType t) const {
    // The drone kind has no entry here by rule, so it is turned away before the search; callers
    // must expect null for it.
    if (t == WeaponType::DroneWeapons) return nullptr;
    for (const auto& e : entries)
        if (WeaponInfo* w = e.get(); w && w->type == t) return w;
    return nullptr;
}

BtnStoreSkinWeapons* StoreWeapons::ButtonOf(WeaponType t) const {
    WeaponInfo* w = GetWeaponInfo(t);
    return w ? w->gameObject().GetComponent<BtnStoreSkinWeapons>() : nullptr;
}

// A weapon without an entry counts as locked, so callers need no check of their own.
bool StoreWeapons::IsUnlockWeapon(WeaponType t) const {
    const WeaponInfo* w = GetWeaponInfo(t);
    return w && w->isUnlock();
}

bool StoreWeapons::IsGolden(WeaponType t) const {
    const WeaponInfo* w = GetWeaponInfo(t);
    return w && w->isGolden();
}

bool StoreWeapons::PayPlaceUnlock(const WeaponInfo& w) {
    if (w.isVip) {
        RewardControl* r = StaticObjs::instance()->uiReward.get();
        return r && r->ShowReward(RewardType::Upgrade, 0);
    }
    Purse* purse = Purse::Current();
    // Having exactly the price is enough: at a cost of 30, a purse of 30 goes on to BuyWithGem,
    // while 29 opens the gems offer and pays nothing.
    if (!purse || purse->GetCurrentGem() < w.UnlockCost) {
        if (UiManager::Exists()) UiManager::instance()->OpenCloseAdGemsPanel(true);
        return false;
    }
    return purse->BuyWithGem(w.UnlockCost);
}

bool StoreWeapons::UnlockWeapon(WeaponType t) {
    if (!UnlockableFromPlace(t)) return false;
    WeaponInfo* w = GetWeaponInfo(t);
    // Nothing is charged for an entry the store does not show or already owns.
    if (!w || !w->isVisible() || w->isUnlock()) return false;
    // With a button present the whole unlock is left to it and its result is returned, so the
    // payment below is not made as well.
    if (BtnStoreSkinWeapons* b = w->gameObject().GetComponent<BtnStoreSkinWeapons>()) return b->UnlockWeapon();
    // Entries without a button (a scene without the store's screen) unlock the same way.
    if (!PayPlaceUnlock(*w)) return false;
    w->UnlockGun();
    // Stored before SelectedWeapon, which reads the equipped weapon back to decide which button to
    // mark.
    Equip(t);
    SelectedWeapon();
    RaiseReported(BtnStoreSkinWeapons::OnUnlockWeapon, "StoreWeapons.UnlockWeapon");
    return true;
}

// ---- reveals and grants ----

void StoreWeapons::OnWorldFinish(int id) { RevealUpTo(id); }

// Starts at 2 because world 1 reveals nothing: world 4 runs 2, 3 and 4, and world 9 stops after 6.
// The buttons are refreshed even when no world applies.
void StoreWeapons::RevealUpTo(int world) {
    for (int w = 2; w <= world && w <= kLastRevealWorld; ++w) RevealWorld(w);
    for (const auto& e : entries)
        if (WeaponInfo* w = e.get())
            if (auto* b = w->gameObject().GetComponent<BtnStoreSkinWeapons>()) b->ShowBtn();
}

void StoreWeapons::RevealWorld(int id) {
    auto reveal = [this](WeaponType t) {
        // Entries already visible are left alone, so going through the same worlds at every start
        // and every finished world is harmless.
        if (WeaponInfo* w = GetWeaponInfo(t); w && !w->isVisible()) w->SetIsVisible(true);
    };
    switch (id) {
        case 2:
            reveal(WeaponType::Uzi);
            reveal(WeaponType::Pistol);
            break;
        case 3:
            reveal(WeaponType::RocketLauncher);
            break;
        case 4:
            reveal(WeaponType::Katana);
            break;
        case 5:
            reveal(WeaponType::Hammer);
            break;
        case 6:
            reveal(WeaponType::Banana);
            break;
        default:
            break;
    }
}

void StoreWeapons::ShopGrant(WeaponType t) {
    WeaponInfo* w = GetWeaponInfo(t);
    if (!w) {
        Broken("StoreWeapons.ShopGrant", "no entry for " + std::string(ToString(t)));
        return;
    }
    // Both are needed: OnBtnClick opens the popup only for a visible entry, so a weapon unlocked
    // but still hidden could not be equipped from the grid.
    w->SetIsVisible(true);
    w->UnlockGun();
    if (auto* b = w->gameObject().GetComponent<BtnStoreSkinWeapons>()) b->ShowBtn();
}

void StoreWeapons::ShopWeaponsPack() {
    ShopGrant(WeaponType::Hammer);
    ShopGrant(WeaponType::LightSaber);
    ShopGrant(WeaponType::Flame);
}

}  // namespace game
