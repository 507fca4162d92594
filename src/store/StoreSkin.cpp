#include "store/StoreSkin.h"

#include <exception>

#include "core/Invariant.h"
#include "core/Purse.h"
#include "platform/log/Log.h"
#include "store/PacksManager.h"
#include "store/StoreTables.h"
#include "ui/UiManager.h"

namespace game {

namespace {

// The trigger each carousel figure plays when its panel comes to rest (panel 0 plays none).
constexpr std::array<const char*, StoreSkin::kPanels> kPanelTriggers = {
    "",        "IsWon_1", "IsRambo",     "IsLooking_1", "IsWon_2",     "IsExser_1", "IsNinja",
    "IsRambo", "IsWon_2", "IsLooking_1", "IsWon_1",     "IsLooking_1", "IsNinja"};

}  // namespace

const std::array<SkinInfo, StoreSkin::kSkins>& StoreSkin::Skins() { return StoreTables::Get().skins; }

int StoreSkin::CurrentSkin() const {
    const int v = keys::CurrentSkin.Get();
    return v >= 0 && v <= kTankSkin ? v : kDefaultSkin;
}

void StoreSkin::SetCurrentSkin(int v) const {
    if (v < 0 || v > kTankSkin) {
        Broken("StoreSkin.SetCurrentSkin", "skin " + std::to_string(v) + " is no skin number");
        return;
    }
    keys::CurrentSkin.Set(v);
}

// A stored tank skin (the game quit in the tank) or a number that is no skin starts on the default:
// the skin worn before the tank is not known after a restart.
void StoreSkin::Awake() {
    MonoSingleton<StoreSkin>::Awake();
    const int stored = keys::CurrentSkin.Get();
    if (!IsSkin(stored)) {
        if (stored != kTankSkin)
            eng::Log::Warning("StoreSkin: stored skin " + std::to_string(stored) + " is no skin, the default is used");
        keys::CurrentSkin.Set(kDefaultSkin);
    }
}

// Leaving the scene or quitting in the tank stores the skin worn before it, or the default when none
// is known, so a restart never starts in the tank's number.
void StoreSkin::StoreSkinWornBeforeTank() const {
    if (CurrentSkin() == kTankSkin) SetCurrentSkin(IsSkin(oldSkin) ? oldSkin : kDefaultSkin);
}

void StoreSkin::OnDisable() { StoreSkinWornBeforeTank(); }

void StoreSkin::OnApplicationQuit() {
    MonoSingleton<StoreSkin>::OnApplicationQuit();
    StoreSkinWornBeforeTank();
}

// ---- the screen ----

void StoreSkin::BtnOpenStore() {
    if (storeShown) return;
    try {
        UiManager::instance()->OnOpenStore(false);
        storeShown = true;
        SelectedSkin();
        // The carousel opens resting on the worn character; a colour (or the tank) rests on panel 0
        // without choosing the default character over it.
        const int worn = CurrentSkin();
        carouselPanel = SkinPanel(worn);
        onBtnPanel = worn > kDefaultSkin;
        EndScroll();
    } catch (...) {
        Ignored("StoreSkin.BtnOpenStore");
    }
}

void StoreSkin::BtnCloseStore() {
    if (!storeShown) return;
    storeShown = false;
    UiManager::instance()->OnCloseStore(false);
}

void StoreSkin::SelectedSkin() { SelectSkin(CurrentSkin()); }

void StoreSkin::SelectSkin(int id) {
    if (!IsSkin(id)) return;
    txtSkinDetail = Skins()[size_t(id)].skinDetail;
    if (!IsUnlocked(id)) return;
    if (CurrentSkin() == kTankSkin) {
        RaiseReported(OnLeaveTank, "StoreSkin.SelectSkin");
        UnSelectTank();  // when no flow heard it
    }
    SetCurrentSkin(id);
    RaiseReported(OnCharacterChange, "StoreSkin.SelectSkin");
}

void StoreSkin::GoToPanel(int panel) {
    if (panel < 0 || panel >= kPanels || panel == carouselPanel) return;
    carouselPanel = panel;
    EndScroll();
}

void StoreSkin::EndScroll() {
    try {
        if (onBtnPanel) {
            onBtnPanel = false;
            currentId = carouselPanel;
            btnUnlockShown = IsSkin(CurrentSkin()) && !IsUnlocked(CurrentSkin());
            btnUnlockVIPShown = false;
            return;
        }
        currentId = carouselPanel;
        SetAnims(currentId);
        const int s = PanelSkin(currentId);
        if (IsUnlocked(s)) {
            btnUnlockShown = btnUnlockVIPShown = false;
            SelectSkin(s);
        } else if (IsVipSkin(s)) {
            btnUnlockVIPShown = true;
            btnUnlockShown = false;
        } else {
            btnUnlockShown = true;
            btnUnlockVIPShown = false;
        }
        txtSkinDetail = Skins()[size_t(s)].skinDetail;
    } catch (...) {
        Ignored("StoreSkin.EndScroll");
    }
}

void StoreSkin::CarouselCameToRest(int panel) {
    if (!storeShown || panel < 0 || panel >= kPanels || panel == carouselPanel) return;
    carouselPanel = panel;
    EndScroll();
}

void StoreSkin::SetAnims(int panel) {
    figureTrigger = panel >= 0 && panel < kPanels ? kPanelTriggers[size_t(panel)] : "";
}

void StoreSkin::BtnNext() {
    if (!storeShown) return;
    onBtnPanel = false;
    GoToPanel(carouselPanel + 1);
}

void StoreSkin::BtnBack() {
    if (!storeShown) return;
    onBtnPanel = false;
    GoToPanel(carouselPanel - 1);
}

void StoreSkin::GotoChar(int id) { GoToPanel(SkinPanel(id)); }

void StoreSkin::BtnCharSelect(int id) {
    if (!storeShown || !IsSkin(id)) return;
    if (id < kDefaultSkin) {
        GotoChar(id);
        SelectSkin(id);
        return;
    }
    if (!IsUnlocked(id)) return;
    SelectSkin(id);
    if (carouselPanel != 0) onBtnPanel = true;
    GoToPanel(0);
}

void StoreSkin::BtnBuySkin() {
    if (!storeShown || !btnUnlockShown) return;
    const int s = PanelSkin(currentId);
    if (IsVipSkin(s) || IsUnlocked(s)) return;
    const int price = SkinCost(s);
    Purse* purse = Purse::Current();
    if (!purse || purse->GetCurrentGem() < price) {
        UiManager::instance()->OpenCloseAdGemsPanel(true);
        return;
    }
    if (purse->BuyWithGem(price)) SkinUnlock();
}

void StoreSkin::SkinUnlock() {
    const int s = PanelSkin(currentId);
    btnUnlockShown = btnUnlockVIPShown = false;
    Unlock(s);
    SelectSkin(s);
}

void StoreSkin::BtnBuySkinVIP() {
    if (!storeShown || !btnUnlockVIPShown) return;
    BtnCloseStore();
    PacksManager::instance()->OpenVIPPanel(false, true);
}

// ---- grants ----

void StoreSkin::Unlock(int id) const {
    if (IsSkin(id)) Skins()[size_t(id)].SetUnlock(true);
}

void StoreSkin::UnlockPack(SkinPack pack) const {
    for (int id = 0; id < kSkins; ++id)
        if (Skins()[size_t(id)].pack == pack) Unlock(id);
}

void StoreSkin::UnlockColorSkin(int color) {
    if (color < 0 || color >= kColors) return;
    Unlock(kCharacters + color);
}

// ---- tank ----

// A listener that fails does not stop the skin change: it is reported and the next event is raised.
void StoreSkin::SelectTank() {
    if (CurrentSkin() == kTankSkin) return;
    oldSkin = CurrentSkin();
    SetCurrentSkin(kTankSkin);
    RaiseReported(OnSelectTank, "StoreSkin.SelectTank");
    RaiseReported(OnCharacterChange, "StoreSkin.SelectTank");
}

void StoreSkin::UnSelectTank() {
    if (CurrentSkin() != kTankSkin) return;
    SetCurrentSkin(IsSkin(oldSkin) ? oldSkin : kDefaultSkin);
    RaiseReported(OnUnSelectTank, "StoreSkin.UnSelectTank");
    RaiseReported(OnCharacterChange, "StoreSkin.UnSelectTank");
}

}  // namespace game
