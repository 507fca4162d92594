#pragma once
// The head-up interface of the world map, as the game's flow and fight call it: the states the
// interface shows (counters, the start-fight button, the repair button, the store cover) and its
// events. It holds states only; no panel, layout or animation is drawn from them.

#include <string>

#include "core/MonoSingleton.h"
#include "platform/events/Event.h"

namespace game {

class UiManager : public MonoSingleton<UiManager> {
public:
    // ---- run time ----
    bool storeOpen = false;            // a store or the settings screen covers the map
    bool AfterFightUiPending = false;  // the after-fight interface is owed once the store closes
    bool isDoorBroken = false;         // a door broke; enables the repair button

    // What the interface shows now.
    std::string txtCoins = "0", txtGem = "0", txtBlueCoin = "0", txtTotMoney;
    bool btnStartFightShown = false;
    // Set by the game's flow while a world change or an arena return is under way: the start
    // button stays hidden until it is over.
    bool placeChanging = false;
    bool btnRepairDoorsShown = false;
    bool btnAiPlayerShown = false;
    bool panelEndlessLevelShown = false;
    bool rewardMeterBonusShown = false;
    bool floatTankShown = false;
    bool barsInFight = false;
    float levelProgress = 0;
    int blinks = 0;

    // ---- events ----
    static inline eng::Event<> onStoreOpen;
    static inline eng::Event<> onStoreClose;
    static inline eng::Event<> onDoorRepairByGem;
    // The revive and retry the failed screen asks of the game's flow (Playerrevive(isExplosion),
    // LevelRetry of GameManager).
    static inline eng::Event<bool> onRevive;
    static inline eng::Event<> onRetry;
    static inline eng::Event<> onTankSelect;  // the tank offer was taken: the flow selects the tank

    // ---- calls from the game ----
    void SetCoins(int n) { txtCoins = std::to_string(n); }
    void SetGems(int n) { txtGem = std::to_string(n); }
    void SetBlueCoins(int n) { txtBlueCoin = std::to_string(n); }
    // The money counter; an actualMoney of -1 only counts the text up.
    void SetTextMoney(float money, float newMoney, float actualMoney);
    void FightLevelStart();
    void LevelProgress(float p) { levelProgress = p; }
    void HideShowBtnStartFight(bool val);
    void SetStartingBtns() {}
    void ActiveUiAfterFight(bool isVictory);
    void RepairBtnOff();
    void AllDoorsRepaired();
    void Blinker() { ++blinks; }
    void BtnPlayerRevive();
    void PlayerRevive();
    void BtnRetryLevel();
    void ShowRewardMeterBonusLevel(int coins, bool isBlue);
    void HideRewardMeterBonusLevel() { rewardMeterBonusShown = false; }
    void PanelEndlessBonusLevelResults() {}
    void ActiveDeActivePanelsOnBonusLevel(bool val) { barsInFight = !val; }
    void SetFloatTank(bool val) {
        if (val) floatTankShown = false;
    }
    void OnOpenStore(bool isLevelFail);
    void OnCloseStore(bool isLevelFail);
    void AiBtnSet(bool isAi) { btnAiPlayerShown = isAi; }
    // The tank offer of the base's tank area: an advert, then the tank a second later.
    void BtnTank();
    void BtnEndless() { panelEndlessLevelShown = true; }
    void BtnEndlessClose() { panelEndlessLevelShown = false; }

    std::string_view TypeName() const override { return "UiManager"; }
};

}  // namespace game
