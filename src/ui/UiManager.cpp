#include "ui/UiManager.h"

#include "core/ExtensionMethods.h"
#include "core/FightControl.h"
#include "core/OrvaneMethods.h"
#include "core/StaticObjs.h"
#include "ui/SoundManager.h"

namespace game {

void UiManager::SetTextMoney(float, float newMoney, float) {
    txtTotMoney = "$" + OrvaneMethods::GetSmallCurrency(newMoney, MidpointRounding::ToEven, false, 3).Text();
}

void UiManager::FightLevelStart() {
    FightControl* fm = StaticObjs::instance()->fightManager.get();
    barsInFight = !(fm && (fm->isBonusLevel || fm->isEndless));
}

void UiManager::HideShowBtnStartFight(bool val) {
    if (val) {
        FightControl* fm = StaticObjs::instance()->fightManager.get();
        if (fm && (fm->isBonusLevel || fm->isEndless || fm->isFight)) return;
        // The world change shows it again once it is over.
        if (placeChanging) return;
    }
    btnStartFightShown = val;
}

void UiManager::ActiveUiAfterFight(bool) {
    if (storeOpen) {
        AfterFightUiPending = true;
        return;
    }
    HideShowBtnStartFight(true);
    SetStartingBtns();
}

void UiManager::RepairBtnOff() {
    SetStartingBtns();
    btnRepairDoorsShown = false;
    isDoorBroken = false;
    onDoorRepairByGem.Raise();
}

void UiManager::AllDoorsRepaired() {
    btnRepairDoorsShown = false;
    isDoorBroken = false;
}

void UiManager::BtnPlayerRevive() {
    // The advert is not requested: the revive goes ahead after its second, as it does when none is
    // ready.
    ExtensionMethods::Wait(
        *this, [this] { PlayerRevive(); }, 1, true);
}

void UiManager::PlayerRevive() {
    OnCloseStore(true);
    onRevive.Raise(true);
}

void UiManager::BtnRetryLevel() {
    OnCloseStore(true);
    onRetry.Raise();
}

void UiManager::BtnTank() {
    floatTankShown = false;
    if (RewardControl* r = StaticObjs::instance()->uiReward.get()) r->ShowReward(RewardType::Upgrade, 0);
    ExtensionMethods::Wait(
        *this, [] { onTankSelect.Raise(); }, 1);
}

void UiManager::ShowRewardMeterBonusLevel(int, bool) { rewardMeterBonusShown = true; }

void UiManager::OnOpenStore(bool isLevelFail) {
    floatTankShown = false;
    if (!isLevelFail) {
        storeOpen = true;
        SoundManager::instance()->Mute();
    }
    ExtensionMethods::Wait(
        *this,
        [this, isLevelFail] {
            HideShowBtnStartFight(false);
            btnRepairDoorsShown = false;
            btnAiPlayerShown = false;
            if (!isLevelFail) onStoreOpen.Raise();
        },
        0.011f);
    SoundManager::instance()->BGMainMenu();
}

void UiManager::OnCloseStore(bool isLevelFail) {
    FightControl* fm = StaticObjs::instance()->fightManager.get();
    if (fm && fm->isFight)
        SoundManager::instance()->BGFight();
    else
        ExtensionMethods::Wait(
            *this, [] { SoundManager::instance()->BGNormal(); }, 0.1f);
    storeOpen = false;
    if (!isLevelFail) SoundManager::instance()->UnMute();
    ExtensionMethods::Wait(
        *this,
        [this, isLevelFail] {
            HideShowBtnStartFight(true);
            SetStartingBtns();
            if (AfterFightUiPending || isLevelFail) {
                AfterFightUiPending = false;
                ActiveUiAfterFight(!isLevelFail);
            }
            if (!isLevelFail) onStoreClose.Raise();
        },
        0.01f);
}

}  // namespace game
