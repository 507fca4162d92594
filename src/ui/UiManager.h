#pragma once
// The head-up interface of the world map: the start-fight button and the buttons around it, the
// currency and money counters, the victory, failed, bonus-offer and endless-offer panels, the
// rewarded offers that float in after fights, the settings and the quick settings. It switches them
// as the game moves between building, fighting, results and store screens, and owns the events
// through which every store screen says it opened or closed.
//
// Every button operation checks that its panel is shown and its condition holds before it acts, so
// a second press, or a call out of turn from a script, never pays, charges or grants twice. Missing
// widgets are skipped: a scene without the interface still runs the same decisions.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/MonoSingleton.h"
#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/random/Random.h"
#include "platform/scene/Handle.h"
#include "platform/tween/Tween.h"

namespace eng::ui {
class Text;
class Image;
}  // namespace eng::ui

namespace game {

class LevelBars;
class BonusMeter;

// What a rewarded advert asked for by the interface pays.
enum class UiRewardKind { Upgrade, LevelCompleteCoinsBonus, BlueCoin, AdGem };

class UiManager : public MonoSingleton<UiManager> {
public:
    using ObjectRef = eng::Handle<eng::Object>;

    // ---- set in the scene ----
    std::vector<ObjectRef> allVisibleUi;  // head-up elements hidden during results
    ObjectRef btnStartFight;              // children: normal, boss and bonus label
    ObjectRef btnStartFight_Tutorial;
    ObjectRef btnSettings, btnShop, btnStore, btnPiggyBank, BtnTasks, btnAiPlayer, btnRepairDoors, btnBonusWeapon;
    ObjectRef panelEndless;  // child 0 the play button, child 1 the locked notice
    ObjectRef panelBlueCoin, panelStore, panelLevels;
    ObjectRef panelVictory;
    eng::Handle<eng::ui::Text> txtVictoryCurrentLevel;
    std::vector<ObjectRef> panelFailed;
    ObjectRef panelBonusLevel;
    ObjectRef bonusLevelPaidChoices, bonusLevelFreeChoice;  // of panelBonusLevel
    ObjectRef panelEndlessLevel;
    ObjectRef panelRewardMeterLevelComplete, panelRewardMeterBonusLevels;
    ObjectRef panelPiggyBank;
    eng::Handle<eng::ui::Image> imgPiggyFill;
    ObjectRef panelRewardFloatingCoins;
    eng::Handle<eng::ui::Text> txtRewardFloatingCoins;
    ObjectRef panelRewardFloatingTank, panelTodayOffer, panelAdsGem, panelSettings;
    ObjectRef settingBG, settingBtnVib, settingBtnVibOff, settingBtnSound, settingBtnSoundOff;
    eng::Handle<eng::ui::Text> txtCoinsLabel, txtGemLabel, txtBlueCoinLabel, txtTotMoneyLabel;
    ObjectRef txtAddMoney, moneyIcon;
    eng::Color colorMoneyDeduct = eng::Color::Rgb8(235, 70, 60);
    eng::Handle<LevelBars> levelBars;
    ObjectRef cam;
    ObjectRef blinker;
    ObjectRef notiColletMoney, notiRideReady;
    ObjectRef panelPaused;  // shown while the window has lost its focus

    // ---- run time ----
    bool storeOpen = false;            // a store or the settings screen covers the map
    bool AfterFightUiPending = false;  // the after-fight interface is owed once the store closes
    bool isDoorBroken = false;         // a door broke; enables the repair button
    int todayOfferLevelNo = 6;
    int randFloatReward = 0;
    bool isRevivePending = false;  // a revive waits for its second after the advert

    // What the counters and the main buttons show (kept with the widgets, for scenes without them).
    std::string txtCoins = "0", txtGem = "0", txtBlueCoin = "0", txtTotMoney;
    bool btnStartFightShown = false;
    // Set by the game's flow while a world change or an arena return is under way: the start
    // button stays hidden until it is over.
    bool placeChanging = false;
    bool btnRepairDoorsShown = false;
    bool btnAiPlayerShown = false;
    bool rewardMeterBonusShown = false;
    bool adGemsPanelShown = false;  // the offer of gems for an advert, opened when gems run short
    int blinks = 0;

    // ---- events ----
    static inline eng::Event<> onStoreOpen;
    static inline eng::Event<> onStoreClose;
    static inline eng::Event<> onDoorRepairByGem;
    // The revive and retry the failed screen asks of the game's flow (Playerrevive(isExplosion),
    // LevelRetry of GameManager).
    static inline eng::Event<bool> onRevive;
    static inline eng::Event<> onRetry;
    // Raised by the game's flow with the new CurrentWorld when a world is finished.
    static inline eng::Event<int> worldFinished;

    // What the interface asks of the layers above it: the game's flow, the currencies, the fight
    // and the hero's weapons. Each subsystem's installer sets its part; an unset query answers
    // false or 0 and an unset action does nothing.
    struct Links {
        std::function<bool()> isEndless, isAiPlayer, isResultEndless, isDebug;
        std::function<float()> levelProgress;  // the current fight's, 0..1
        std::function<int()> zombiesLeft;      // of the current fight
        std::function<std::pair<int, int>()> heroHealth;  // now and at most
        std::function<int()> worldIndex;  // the map shown, 1..5
        std::function<void(bool)> setAiPlayer, setBonusDue;
        std::function<void()> levelFailed, startBonusLevel, startEndless, tankSelect;
        std::function<void()> addAi, endlessGameOver, bonusWeapon;
        std::function<bool(int)> buyWithGem;
        std::function<int()> gems, levelCoins;
        std::function<void(UiRewardKind, int)> pay;
    };
    Links links;
    // The links of the scene's interface while the scene is still being built (its objects are held
    // back until then, so instance() cannot see them); a scene without one gets a spare set.
    static Links& LinksIn(eng::Scene& scene);

    // How a rewarded advert is asked for: true when one is shown (its reward then comes from the
    // advert). Unset, every request is granted at once and the interface pays the reward itself.
    static inline std::function<bool(UiRewardKind kind, int amount)> rewardRequest;

    // ---- calls from the game ----
    void SetCoins(int n);
    void SetGems(int n);
    void SetBlueCoins(int n);
    // The money counter; an actualMoney of -1 only counts the text up.
    void SetTextMoney(float money, float newMoney, float actualMoney);
    void FightLevelStart();
    void LevelProgress(float p);
    void HideShowBtnStartFight(bool val);
    void SetStartingBtns();
    void ActiveUiAfterFight(bool isVictory);
    void RepairBtnOff();
    void AllDoorsRepaired();
    void Blinker();
    void PlayerRevive();
    void ShowRewardMeterBonusLevel(int coins, bool isBlue);
    void HideRewardMeterBonusLevel();
    void PanelEndlessBonusLevelResults();
    void ActiveDeActivePanelsOnBonusLevel(bool val);
    void SetFloatTank(bool val);
    void OnOpenStore(bool isLevelFail);
    void OnCloseStore(bool isLevelFail);
    void OpenCloseAdGemsPanel(bool val);
    void ShowHideLevelFailedUi(bool value, float time);
    void MainCamActive(bool isActive);
    void StartBtnForce(bool val);
    void AiBtnSet(bool isAi);
    void NotiFyCollectMoney();
    void NotiFyRideReady();
    void SetPaused(bool paused);

    // ---- buttons ----
    // Each returns false, with the reason in `why`, when it did nothing.
    bool BtnStartFight();
    bool BtnRetryLevel();
    bool BtnPlayerRevive();  // also the endless revive offer
    bool BtnBonusLvlWithGem();
    bool BtnBonusLvlWithAd();
    bool BtnBonusLvlFirstTime();
    bool BtnBonusLvlNoBonus();
    bool OpenChestBoxWithAd();
    bool BtnTodayOfferClose();
    bool BtnAdGem();
    bool BtnAdGemNoThanks();
    bool BtnFloatReward();
    bool BtnDoorRepair();
    bool BtnOnAiPlayer();
    bool BtnEndless();
    bool BtnEndlessClose();
    bool BtnEndlessPlay();  // the endless offer's play button
    bool BtnBonusWeapon();
    bool BtnTank();
    bool btnOpenSettings();
    bool BtnCloseSettings();
    bool BtnSettings();
    bool BtnSettingVib();
    bool BtnSettingVibOff();
    bool BtnSettingSound();
    bool BtnSettingSoundOff();
    std::string why;

    // Asks for a rewarded advert that pays `amount` of the kind (the reward meters).
    bool RequestRewardFor(UiRewardKind kind, int amount) { return RequestReward(kind, amount); }

    // ---- what shows ----
    static bool Shown(const ObjectRef& o);
    bool FailedScreenShown() const;
    bool WorldFinished() const;
    // The start button's label now: "normal", "boss", "bonus", or "" when hidden.
    std::string StartLabel() const;
    // The pending after-fight step: "", "victory", "failure", "store" (owed until the store closes).
    std::string PendingAfterFight() const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    std::string_view TypeName() const override { return "UiManager"; }

private:
    void OnFightStart(bool);
    void OnFightEnd(bool isWin);
    void OnPlayerDie();
    void StartBonusLevel();
    void DoorRepairCheck();
    void PrepareFloatingCoins();
    void HideFloatingOffers();
    void ShowLevelCompleteMeter();
    void TextCounter(eng::ui::Text* txt, float from, float to, float time, std::function<void()> action,
                     std::string addInText);
    bool Refuse(std::string reason);
    bool RequestReward(UiRewardKind kind, int amount);
    void WithSound();

    // The interface's own draws (offer levels, floating rewards): showing the interface never
    // changes a fight's random numbers.
    eng::Rng rng_;
    uint64_t focusSub_ = 0;
    uint64_t failedScreenWait_ = 0;  // the failed screen's pending show
    uint64_t afterFightWait_ = 0;
    bool afterFightWon_ = false;
    bool bonusStartPending_ = false;
    bool floatingRewardPending_ = false;
    eng::tween::Tween twMoneyIcon, twNotiCollectMoney, twNotiRideReady, twPanelVictory;
};

}  // namespace game
