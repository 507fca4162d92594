/*
 * Switches the interface's objects on and off as fights, deaths, stores and button presses come
 * in. Fight and death events start delayed steps, several of which check the state again when they
 * run, because a store, a new fight or a revive may have come in between. A button method first
 * checks that its button or panel is shown, then acts and returns true, or leaves a reason in why
 * and returns false. Work beyond the interface goes out through the optional functions in links.
 * The storeOpen and AfterFightUiPending flags and the stored wait handles decide whether a step
 * runs now, later or not at all.
 */
#include "ui/UiManager.h"

#include "core/ExtensionMethods.h"
#include "core/FightControl.h"
#include "core/HeroControl.h"
#include "core/OrvaneMethods.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/ui/Widgets.h"
#include "ui/BonusMeter.h"
#include "ui/BrioGameEvents.h"
#include "ui/LevelBars.h"
#include "ui/SoundManager.h"
#include "ui/Tutorial.h"

namespace game {

namespace {

using eng::tween::Ease;

// An unset reference is skipped, so an interface built without some of its objects still runs. The
// start, repair and partner buttons therefore keep a separate flag beside their object.
void Show(const UiManager::ObjectRef& o, bool on) {
    if (o) o->SetActive(on);
}

// May be null; the helpers below then answer that no fight and no arena is running.
FightControl* Fight() { return StaticObjs::instance()->fightManager.get(); }
bool Fighting() {
    FightControl* fm = Fight();
    return fm && fm->isFight;
}
// Reads the fight controller's own flags, whereas EndlessMode asks a link and BonusDue reads a
// saved key, so the three need not agree at a given moment.
bool InArena() {
    FightControl* fm = Fight();
    return fm && (fm->isBonusLevel || fm->isEndless);
}
bool HeroDead() {
    HeroControl* pm = StaticObjs::instance()->playerMovement.get();
    return pm && pm->isDead;
}
// Asks a link of the layers above; unset, a query answers false or 0 and an action does nothing.
template <class R, class... A>
R Ask(const std::function<R(A...)>& f, A... a) {
    // A is deduced from the function and from the arguments alike, so the argument types must
    // match the link's parameters exactly. R() is valid for void too, which lets one template
    // serve queries and actions.
    if (f) return f(a...);
    return R();
}
// Goes through the singleton, so the helpers built on it may run only while a UiManager exists.
const UiManager::Links& Links() { return UiManager::instance()->links; }
int World() { return keys::CurrentWorld.Get(); }
int Level() { return keys::CurrentLevel.Get(); }
bool BonusDue() { return keys::isBonusLevel.Get(); }
bool EndlessMode() { return Ask(Links().isEndless); }
BonusMeter* MeterOf(const UiManager::ObjectRef& panel) { return panel ? panel->GetComponent<BonusMeter>() : nullptr; }

const SavedFlag kAiFirstUse{"IsOpenContentbtnAiPlayer", false};
const SavedFlag kHammerUnlocked{"isUnlockWeaponInfoHammer", false};

}  // namespace

// Gives the caller something to assign to even when the scene has no UiManager. That spare is
// shared and blanked on each such call, so nothing written to it lasts.
UiManager::Links& UiManager::LinksIn(eng::Scene& scene) {
    if (UiManager* ui = scene.FindObjectOfType<UiManager>(true)) return ui->links;
    static Links spare;
    spare = Links{};
    return spare;
}

// Needs the object and its parents to be active, so a choice inside a closed panel counts as
// hidden and its press is refused.
bool UiManager::Shown(const ObjectRef& o) { return o && o->activeInHierarchy(); }

// Returns false so that a button method can refuse in one statement. The reason stays until the
// next refusal or until the caller clears it.
bool UiManager::Refuse(std::string reason) {
    why = std::move(reason);
    return false;
}

// ---------------------------------------------------------------- lifecycle

void UiManager::OnEnable() {
    // Each handler added here is removed in OnDisable, and the two lists must stay in step, or an
    // event would call into a disabled interface.
    FightControl::FightStart.Add(this, &UiManager::OnFightStart);
    FightControl::FightEnd.Add(this, &UiManager::OnFightEnd);
    HeroControl::playerDie.Add(this, &UiManager::OnPlayerDie);
    // Goes through the normal checks a moment later, so a tutorial, store or fight present by then
    // can still hold the button back.
    ExtensionMethods::Wait(
        *this, [this] { HideShowBtnStartFight(true); }, 0.01f);
    // Losing the focus shows the paused panel and regaining it hides it. Without an engine or an
    // input system the panel is simply not driven from here.
    if (eng::Engine* e = gameObject().scene().engine())
        if (auto* input = e->Find<eng::InputSystem>())
            focusSub_ = input->focusChanged.Add([this](bool focused) { SetPaused(!focused); });
}

void UiManager::OnDisable() {
    if (eng::Engine* e = gameObject().scene().engine())
        if (auto* input = e->Find<eng::InputSystem>(); input && focusSub_) input->focusChanged.Remove(focusSub_);
    // Zero means not subscribed, so a later disable does not try to remove the same subscription
    // again.
    focusSub_ = 0;
    FightControl::FightStart.Remove(this, &UiManager::OnFightStart);
    FightControl::FightEnd.Remove(this, &UiManager::OnFightEnd);
    HeroControl::playerDie.Remove(this, &UiManager::OnPlayerDie);
}

void UiManager::Start() {
    // Derived from the current seed, so the same seed repeats the same offers as long as the draws
    // come in the same order. An added draw shifts all later ones.
    rng_.Seed(eng::Random::CurrentSeed() ^ 0x5549u);
    ExtensionMethods::Wait(
        *this, [this] { SetStartingBtns(); }, 0.15f);
    // Drawn once and compared with the saved level in OnFightEnd, so the chest offer stays tied to
    // one level until Start runs again.
    todayOfferLevelNo = rng_.Range(6, 9);
}

// ---------------------------------------------------------------- counters

void UiManager::SetCoins(int n) {
    // The text is kept even when there is no label, because the state report reads it from here.
    txtCoins = std::to_string(n);
    if (txtCoinsLabel) txtCoinsLabel->SetText(txtCoins);
}

void UiManager::SetGems(int n) {
    txtGem = std::to_string(n);
    if (txtGemLabel) txtGemLabel->SetText(txtGem);
}

void UiManager::SetBlueCoins(int n) {
    txtBlueCoin = std::to_string(n);
    if (txtBlueCoinLabel) txtBlueCoinLabel->SetText(txtBlueCoin);
}

// Counts the label from one amount to the other and then runs the action. Without a label nothing
// is animated and the action runs at once, so callers can rely on it either way.
void UiManager::TextCounter(eng::ui::Text* txt, float from, float to, float time, std::function<void()> action,
                            std::string addInText) {
    auto format = [addInText](float v) {
        return addInText + OrvaneMethods::GetSmallCurrency(v, MidpointRounding::ToEven, false, 3).Text();
    };
    // Holds the final amount from the first moment, while the label is still on its way there.
    txtTotMoney = format(to);
    if (!txt) {
        if (action) action();
        return;
    }
    // The label may be destroyed while the tween runs, so the callbacks hold a handle and test it
    // before each write.
    eng::Handle<eng::ui::Text> target = txt;
    eng::tween::Float(from, to, time, [target, format](float v) {
        if (target) target->SetText(format(v));
    })
        .SetTarget(*txt)
        .OnComplete([target, format, to, action] {
            if (target) target->SetText(format(to));
            if (action) action();
        });
}

// The last argument is the signed change to float beside the counter, and -1 stands for no
// floating text. Without a template object the counter also runs alone.
void UiManager::SetTextMoney(float money, float newMoney, float actualMoney) {
    if (actualMoney == -1) {
        TextCounter(txtTotMoneyLabel.get(), money, newMoney, 0.6f, {}, "$");
        return;
    }
    if (!txtAddMoney) {
        TextCounter(txtTotMoneyLabel.get(), money, newMoney, 0.6f, {}, "$");
        return;
    }
    // A floating "+12 $" rises from the counter, then the counter counts.
    eng::Object& tpl = *txtAddMoney;
    auto* tplRect = tpl.GetComponent<eng::ui::RectTransform>();
    auto* tplText = tpl.GetComponent<eng::ui::Text>();
    // Created under the template's own parent, so the anchors and position copied below place it
    // exactly where the template sits.
    eng::Object& copy = eng::ui::CreateWidget(gameObject().scene(), "txtAddMoneyCopy", tpl.transform().parent());
    auto* rect = copy.GetComponent<eng::ui::RectTransform>();
    if (tplRect) {
        rect->SetAnchors(tplRect->anchorMin, tplRect->anchorMax);
        rect->pivot = tplRect->pivot;
        rect->sizeDelta = tplRect->sizeDelta;
        rect->SetAnchoredPosition(tplRect->anchoredPosition());
    }
    copy.transform().SetLocalScale(tpl.transform().localScale());
    auto& text = copy.AddComponent<eng::ui::Text>();
    if (tplText) {
        text.fontSize = tplText->fontSize;
        text.bold = tplText->bold;
        text.SetColor(tplText->color());
    }
    // Has to follow the copying of the template's colour, which would otherwise replace the
    // deduction colour.
    if (actualMoney < 0) text.SetColor(colorMoneyDeduct);
    text.SetText(std::string(actualMoney > 0 ? "+" : "-") +
                 OrvaneMethods::GetSmallCurrency(std::fabs(actualMoney), MidpointRounding::AwayFromZero, false, 2)
                     .Text() +
                 " $");
    copy.SetActive(true);
    eng::Handle<eng::Object> copyRef = &copy;
    // Read after the copy has been placed, since the end height is relative to it: a local y of
    // 200 moves to 130.
    float rise = copy.transform().localPosition().y - 70;
    // The count begins only when this move ends, so txtTotMoney keeps its old text for those 0.75
    // s.
    eng::tween::LocalMoveY(copy.transform(), rise, 0.75f)
        .SetEase(Ease::InQuint)
        .OnComplete([this, copyRef, money, newMoney] {
            TextCounter(txtTotMoneyLabel.get(), money, newMoney, 0.6f, {}, "$");
            if (copyRef) gameObject().scene().Destroy(copyRef.get());
            // A shake still running is left alone, so payments in quick succession do not pile
            // several shakes onto the icon's scale.
            if (moneyIcon && !twMoneyIcon.IsActive())
                twMoneyIcon = eng::tween::ShakeScale(moneyIcon->transform(), 0.15f, 0.15f, 2, 90, true)
                                  .SetLoops(5, eng::tween::LoopType::Yoyo);
        });
}

// ---------------------------------------------------------------- map buttons

void UiManager::SetStartingBtns() {
    // While an endless result is up, the buttons are left exactly as they are.
    if (Ask(links.isResultEndless)) return;
    const int W = World(), L = Level();
    const bool fighting = Fighting();
    // Stands only for world 1 up to level 7, where the method returns early; otherwise the store
    // button is shown further down. At world 1, level 5 outside a fight the store and the shop
    // show, while the tasks and the partner stay hidden.
    Show(btnStore, W == 1 && L > 3);
    if (W > 1) {
        Show(btnPiggyBank, true);
        if (btnPiggyBank && btnPiggyBank->transform().childCount() >= 2) {
            // Child 0 is the open form and child 1 the locked one. World 2 shows the lock at level
            // 2 and the open form from level 3.
            bool locked = W == 2 && L < 3;
            btnPiggyBank->transform().GetChild(0)->gameObject().SetActive(!locked);
            btnPiggyBank->transform().GetChild(1)->gameObject().SetActive(locked);
        }
        if (EndlessMode() || fighting || storeOpen) {
            Show(panelEndless, false);
        } else {
            Show(panelEndless, true);
            if (panelEndless && panelEndless->transform().childCount() >= 2) {
                // World 2 opens the entry at level 10, later worlds at once. BtnEndless tests
                // child 0, so the order of the children matters.
                bool open = W != 2 || L > 9;
                panelEndless->transform().GetChild(0)->gameObject().SetActive(open);
                panelEndless->transform().GetChild(1)->gameObject().SetActive(!open);
            }
        }
    } else {
        Show(panelEndless, false);
        Show(btnPiggyBank, false);
    }
    // In world 2 it appears from level 11, from world 3 on at every level.
    Show(panelBlueCoin, (W > 1 && L > 10) || W > 2);
    if (W == 1 && L < 5)
        Show(btnShop, false);
    else if (!fighting)
        Show(btnShop, true);
    if (W == 1 && L < 8) {
        Show(BtnTasks, false);
        AiBtnSet(false);
        return;
    }
    Show(btnStore, true);
    if (!fighting) Show(BtnTasks, true);
    // With the partner already in play the button is left as it is, not hidden.
    if (!Ask(links.isAiPlayer)) AiBtnSet(true);
}

// Showing is a request that a fight, an arena, a store, a place change or the tutorial can hold
// back. Hiding goes through unconditionally and takes the quick settings, the tutorial's button
// and the floating offers with it.
void UiManager::HideShowBtnStartFight(bool val) {
    if (!val && (EndlessMode() || BonusDue())) Show(panelEndless, false);
    // Under a store the button waits for the store's closing, which shows it.
    if (val && (InArena() || Fighting() || placeChanging || storeOpen)) return;
    // Until the player has moved once, the tutorial keeps the start button back.
    if (val && Tutorial::Exists() && !Tutorial::instance()->IsTutorialFingerComplete()) return;
    // The build hint after a fight shows the button itself when it releases the hero.
    if (val && Tutorial::Exists() && Tutorial::instance()->HoldsFightButton()) return;
    btnStartFightShown = val;
    Show(btnStartFight, val);
    if (val) {
        // The label is the index of the child to show: 0 normal, 1 boss, 2 bonus. A due bonus wins
        // over a boss, so level 20 gives 2 with a bonus due and 1 without.
        int label = BonusDue() ? 2 : 0;
        if (!BonusDue() && (Level() == 10 || Level() == 20 || Level() == 30)) label = 1;
        if (btnStartFight)
            for (int i = 0; i < btnStartFight->transform().childCount() && i < 3; ++i)
                btnStartFight->transform().GetChild(i)->gameObject().SetActive(i == label);
        Show(btnSettings, true);
    } else {
        Show(btnSettings, false);
        Show(settingBG, false);
        Show(btnStartFight_Tutorial, false);
        if (Tutorial::Exists()) Tutorial::instance()->FinishTutorial_2_BtnFight();
        HideFloatingOffers();
    }
}

// Reads back the child chosen in HideShowBtnStartFight, so the names must keep the same order as
// its label numbers. Without a button object only the flag is known, and "normal" is reported.
std::string UiManager::StartLabel() const {
    if (!btnStartFight) return btnStartFightShown ? "normal" : "";
    if (!Shown(btnStartFight)) return "";
    static const char* names[3] = {"normal", "boss", "bonus"};
    for (int i = 0; i < btnStartFight->transform().childCount() && i < 3; ++i)
        if (btnStartFight->transform().GetChild(i)->gameObject().activeSelf()) return names[i];
    return "";
}

// Skips every hold in HideShowBtnStartFight and leaves the label and the settings button
// untouched.
void UiManager::StartBtnForce(bool val) { Show(btnStartFight, val), btnStartFightShown = val; }

// The flag lets BtnOnAiPlayer accept a press when the interface has no such button object.
void UiManager::AiBtnSet(bool isAi) {
    btnAiPlayerShown = isAi;
    Show(btnAiPlayer, isAi);
}

void UiManager::MainCamActive(bool isActive) { Show(cam, isActive); }

void UiManager::HideFloatingOffers() {
    Show(panelRewardFloatingCoins, false);
    Show(panelRewardFloatingTank, false);
}

void UiManager::Blinker() {
    ++blinks;
    Show(blinker, true);
    ExtensionMethods::Wait(
        *this, [this] { Show(blinker, false); }, 0.51f);
}

void UiManager::SetPaused(bool paused) { Show(panelPaused, paused); }

// ---------------------------------------------------------------- the start button and the bonus offer

bool UiManager::BtnStartFight() {
    // The object's visibility decides when there is one, and the flag stands in for it when there
    // is none.
    if (btnStartFight ? !Shown(btnStartFight) : !btnStartFightShown) return Refuse("the start button is not shown");
    FightControl* fm = Fight();
    if (!fm) return Refuse("no fight controller is active");
    if (fm->isFight) return Refuse("a fight is already running");
    // With a bonus due the press only opens the offer and still counts as a success; the level
    // starts from one of the offer's choices.
    if (BonusDue()) {
        Show(panelBonusLevel, true);
        // Becomes true when the free choice is first taken, so the first offer is free and later
        // ones ask for gems or an advert.
        bool paid = keys::IsBonusLevelDefault.Get();
        Show(bonusLevelPaidChoices, paid);
        Show(bonusLevelFreeChoice, !paid);
        return true;
    }
    HideShowBtnStartFight(false);
    fm->StartFight();
    return true;
}

// The common end of the three accepting choices; the level itself is started by the link.
void UiManager::StartBonusLevel() {
    bonusStartPending_ = false;
    Show(panelBonusLevel, false);
    Blinker();
    Ask(links.startBonusLevel);
}

bool UiManager::BtnBonusLvlFirstTime() {
    if (!Shown(bonusLevelFreeChoice) || bonusStartPending_) return Refuse("the free bonus choice is not shown");
    keys::IsBonusLevelDefault.Set(true);
    StartBonusLevel();
    return true;
}

bool UiManager::BtnBonusLvlWithGem() {
    if (!Shown(bonusLevelPaidChoices) || bonusStartPending_) return Refuse("the paid bonus choices are not shown");
    // Comes last among the checks because it spends the gems. An unset link answers false, so the
    // press is then refused.
    if (!Ask(links.buyWithGem, 10)) return Refuse("10 gems are needed");
    StartBonusLevel();
    return true;
}

bool UiManager::BtnBonusLvlWithAd() {
    if (!Shown(bonusLevelPaidChoices) || bonusStartPending_) return Refuse("the paid bonus choices are not shown");
    if (!RequestReward(UiRewardKind::Upgrade, 0)) return Refuse("no advert is ready");
    Show(panelBonusLevel, false);
    // Turns away the other choices during the one second wait, when a second press would start the
    // level twice.
    bonusStartPending_ = true;
    ExtensionMethods::Wait(
        *this, [this] { StartBonusLevel(); }, 1);
    return true;
}

bool UiManager::BtnBonusLvlNoBonus() {
    if (!Shown(panelBonusLevel) || bonusStartPending_) return Refuse("the bonus offer is not shown");
    Show(panelBonusLevel, false);
    // The bonus must be cleared before the start button is pressed below, or that press would open
    // the offer again. When the link is set, it takes over the saved key's update.
    if (links.setBonusDue)
        links.setBonusDue(false);
    else
        keys::isBonusLevel.Set(false);
    // BtnStartFight refuses a hidden button, so it is shown first, with its label chosen anew now
    // that the bonus is gone. A refusal from there is passed on with its reason.
    HideShowBtnStartFight(true);
    return BtnStartFight();
}

// ---------------------------------------------------------------- fight events

void UiManager::OnFightStart(bool) {
    // A fight started from elsewhere than the button (a console or script call) puts the button
    // away as a press would.
    if (btnStartFightShown || Shown(btnStartFight)) HideShowBtnStartFight(false);
    Show(panelRewardMeterLevelComplete, false);
    Show(panelPiggyBank, false);
    Show(btnRepairDoors, false);
    btnRepairDoorsShown = false;
    Show(panelEndless, false);
    Show(BtnTasks, false);
    Show(btnPiggyBank, false);
    Show(panelBonusLevel, false);
    if (!EndlessMode()) Show(btnShop, false);
    const int total = keys::CurrentLevelTotal.Get();
    // The weapon is offered only outside world 1, before the hammer is unlocked, at totals
    // divisible by 3 (12 but not 13), and then only on a draw of 0. The draw stands last, so the
    // generator advances only when the other conditions hold.
    if (World() == 1 || kHammerUnlocked.Get() || total % 3 != 0 || rng_.Range(0, 2) != 0) return;
    Show(btnBonusWeapon, true);
    ExtensionMethods::Wait(
        *this, [this] { Show(btnBonusWeapon, false); }, 3);
}

// The limits are level 10 for map 1, level 20 for maps 2 to 4 and level 30 for the others: map 3
// is unfinished at level 20 and finished at 21. An unset link counts as map 1.
bool UiManager::WorldFinished() const {
    int map = links.worldIndex ? links.worldIndex() : 1;
    int L = Level();
    if (map == 1) return L > 10;
    if (map >= 2 && map <= 4) return L > 20;
    return L > 30;
}

void UiManager::OnFightEnd(bool isWin) {
    // The hero's fall no longer leads to the failed screen once the fight is over.
    if (failedScreenWait_) StopCoroutine(failedScreenWait_);
    failedScreenWait_ = 0;
    // Won while the failed screen showed (the guards finished the fight over the fallen hero): its
    // retry and revive belong to a fight that is over.
    if (isWin && FailedScreenShown()) {
        ShowHideLevelFailedUi(false, 0);
        // The failure's cover hid the level bars' panel, which the after-fight interface leaves as
        // it finds it.
        Show(panelLevels, true);
    }
    // An endless result ends the work here, so no victory panel, after-fight wait or offer
    // follows.
    if (Ask(links.isResultEndless)) return;
    // The saved total is one ahead of the level named here, so a total of 13 reads "Level 12".
    if (txtVictoryCurrentLevel)
        txtVictoryCurrentLevel->SetText("Level " + std::to_string(keys::CurrentLevelTotal.Get() - 1));
    if (levelBars) levelBars->HideAll();
    ExtensionMethods::SetActiveAll(allVisibleUi, false);
    if (panelVictory) {
        // An earlier shrink may still be running or may have left the panel at scale 0, so it is
        // stopped and the scale restored before the panel is shown.
        twPanelVictory.Kill();
        panelVictory->transform().SetLocalScale({1, 1, 1});
        if (isWin && !EndlessMode()) Show(panelVictory, true);
        // The shrink ends 2 s after the fight (1.75 + 0.25), just before the after-fight step at
        // 2.25 s hides the panel.
        twPanelVictory = eng::tween::Scale(panelVictory->transform(), 0.0f, 0.25f).SetDelay(1.75f).SetEase(Ease::Linear);
    }
    afterFightWon_ = isWin;
    // Under an open store the step only leaves a mark, which OnCloseStore picks up. After a loss
    // without a store it does nothing, since retry and revive bring the interface back through
    // OnCloseStore.
    auto step = [this, isWin] {
        afterFightWait_ = 0;
        if (storeOpen)
            AfterFightUiPending = true;
        else if (isWin)
            ActiveUiAfterFight(true);
    };
    // Keeps a single after-fight step outstanding when one fight's end follows closely on another.
    if (afterFightWait_) StopCoroutine(afterFightWait_);
    // A finished world waits only 0.1 s and skips the chest and coin offers below.
    if (WorldFinished()) {
        afterFightWait_ = ExtensionMethods::Wait(*this, step, 0.1f);
        return;
    }
    afterFightWait_ = ExtensionMethods::Wait(*this, step, isWin ? 2.25f : 0.5f);
    if (Level() == todayOfferLevelNo) Show(panelTodayOffer, true);
    PrepareFloatingCoins();
}

// A step postponed by a store is named before one still waiting on its timer; an empty text means
// that nothing is due.
std::string UiManager::PendingAfterFight() const {
    if (AfterFightUiPending) return "store";
    if (afterFightWait_) return afterFightWon_ ? "victory" : "failure";
    return "";
}

void UiManager::ShowLevelCompleteMeter() {
    if (BonusMeter* m = MeterOf(panelRewardMeterLevelComplete))
        m->ShowMeter(Ask(links.levelCoins), false);
    else
        Show(panelRewardMeterLevelComplete, true);
}

// Brings the hidden interface back, either from the after-fight wait or from OnCloseStore. Rewards
// follow only after a victory.
void UiManager::ActiveUiAfterFight(bool isVictory) {
    FightControl* fm = Fight();
    if (WorldFinished() && fm && !fm->isBonusLevel && !fm->isEndless) {
        Show(panelVictory, false);
        ExtensionMethods::SetActiveAll(allVisibleUi, true);
        if (levelBars) {
            levelBars->ShowAll();
            levelBars->EndAction();
        }
        SetStartingBtns();
        // This branch does not pass through HideShowBtnStartFight, which normally picks the label,
        // so the normal one is set here.
        if (btnStartFight)
            for (int i = 0; i < btnStartFight->transform().childCount() && i < 3; ++i)
                btnStartFight->transform().GetChild(i)->gameObject().SetActive(i == 0);
        return;
    }
    if (storeOpen) {
        AfterFightUiPending = true;
        return;
    }
    Show(panelVictory, false);
    ExtensionMethods::SetActiveAll(allVisibleUi, true);
    if (levelBars) {
        levelBars->ShowAll();
        // After a revive the fight may still be running, and the bars then return to their fight
        // state instead of the finished one.
        if (isVictory || !Fighting())
            levelBars->EndAction();
        else
            levelBars->StartAction();
    }
    HideShowBtnStartFight(true);
    DoorRepairCheck();
    SetStartingBtns();
    const int W = World(), L = Level();
    // World 1 gives its first meter at level 5; arena rounds and losses give none.
    if (InArena() || !isVictory || storeOpen || (W == 1 && L <= 4)) return;
    const int gems = fm ? fm->CurrentLvlTotGems : 0;
    // The level limits match those that unlock the piggy bank in SetStartingBtns.
    if (gems >= 1 && (W >= 3 || (W == 2 && L >= 3))) {
        Show(panelPiggyBank, true);
        if (imgPiggyFill) {
            int total = keys::TotGemsPiggy.Get();
            // With 20 gems in the bank, 5 of them from this level, the bar starts at 15/20 = 0.75
            // and fills to 1. The lower bound of 1 prevents a division by zero for an empty bank.
            float before = float(std::max(0, total - gems)), full = float(std::max(total, 1));
            imgPiggyFill->SetFillAmount(before / full);
            eng::Handle<eng::ui::Image> fill = imgPiggyFill;
            eng::tween::FillAmount([fill] { return fill ? fill->fillAmount() : 0.0f; },
                                   [fill](float f) {
                                       if (fill) fill->SetFillAmount(f);
                                   },
                                   float(total) / full, 1.27f)
                .SetEase(Ease::Linear)
                .SetTarget(*imgPiggyFill);
        }
        // The fill ends at 1.27 s, the panel closes at 1.37 s and the meter follows at 1.7 s, so
        // the two rewards do not overlap.
        ExtensionMethods::Wait(
            *this, [this] { Show(panelPiggyBank, false); }, 1.37f);
        ExtensionMethods::Wait(
            *this,
            [this] {
                // A fight or a store may have begun during the wait, and the meter would then
                // appear over it.
                if (!Fighting() && !storeOpen) ShowLevelCompleteMeter();
            },
            1.7f);
    } else if (!storeOpen) {
        ShowLevelCompleteMeter();
    }
}

void UiManager::PrepareFloatingCoins() {
    // The former offer is withdrawn first; an amount of 0 means that no offer stands, and
    // BtnFloatReward refuses on it.
    Show(panelRewardFloatingCoins, false);
    randFloatReward = 0;
    if (HeroDead() || World() == 1) return;
    ExtensionMethods::Wait(
        *this,
        [this] {
            // Tested when the 1 to 3 s are over, as each of these can change in the meantime.
            if (EndlessMode() || BonusDue() || HeroDead() || storeOpen) return;
            // Scales with the world: a draw of 120 in world 3 offers 360. The amount is stored
            // because BtnFloatReward pays exactly what the label promised.
            randFloatReward = rng_.Range(105, 257) * World();
            if (txtRewardFloatingCoins) txtRewardFloatingCoins->SetText("+" + std::to_string(randFloatReward));
            Show(panelRewardFloatingCoins, true);
        },
        rng_.Range(1.0f, 3.0f));
}

// Arena rounds run without the level bars, so they are hidden there rather than started.
void UiManager::FightLevelStart() {
    if (!levelBars) return;
    if (InArena())
        levelBars->HideAll();
    else
        levelBars->StartAction();
}

void UiManager::LevelProgress(float p) {
    if (levelBars) levelBars->LevelProgress(p);
}

void UiManager::ShowRewardMeterBonusLevel(int coins, bool isBlue) {
    // Recorded apart from the panel, so the state is known even when the interface has none.
    rewardMeterBonusShown = true;
    if (BonusMeter* m = MeterOf(panelRewardMeterBonusLevels))
        m->ShowMeter(coins, isBlue);
    else
        Show(panelRewardMeterBonusLevels, true);
}

void UiManager::HideRewardMeterBonusLevel() {
    rewardMeterBonusShown = false;
    if (BonusMeter* m = MeterOf(panelRewardMeterBonusLevels))
        m->HideMeter();
    else
        Show(panelRewardMeterBonusLevels, false);
}

void UiManager::PanelEndlessBonusLevelResults() {
    if (!InArena()) return;
    for (auto* o : {&btnStore, &BtnTasks, &panelEndless, &btnShop, &btnPiggyBank}) Show(*o, false);
    AiBtnSet(false);
    HideFloatingOffers();
}

void UiManager::ActiveDeActivePanelsOnBonusLevel(bool val) {
    Show(BtnTasks, val);
    if (val && levelBars) levelBars->EndAction();
}

// Only true has an effect, and it hides the tank offer; false leaves the panel as it is.
void UiManager::SetFloatTank(bool val) {
    if (val) Show(panelRewardFloatingTank, false);
}

// ---------------------------------------------------------------- doors

void UiManager::DoorRepairCheck() {
    // In world 1 the offer starts at level 3. It also needs a broken door, no running fight and at
    // least one gem.
    bool on = (Level() > 2 || World() != 1) && !Fighting() && keys::CurrentGem.Get() > 0 &&
              isDoorBroken;
    btnRepairDoorsShown = on;
    Show(btnRepairDoors, on);
}

// Raises the repair event without charging a gem, unlike BtnDoorRepair.
void UiManager::RepairBtnOff() {
    SetStartingBtns();
    btnRepairDoorsShown = false;
    Show(btnRepairDoors, false);
    isDoorBroken = false;
    onDoorRepairByGem.Raise();
}

// Clears the button and the broken mark without raising the repair event, so its listeners are not
// called.
void UiManager::AllDoorsRepaired() {
    btnRepairDoorsShown = false;
    Show(btnRepairDoors, false);
    isDoorBroken = false;
}

bool UiManager::BtnDoorRepair() {
    if (btnRepairDoors ? !Shown(btnRepairDoors) : !btnRepairDoorsShown) return Refuse("the repair button is not shown");
    if (!isDoorBroken) return Refuse("no door is broken");
    // The gem is taken here, after the other checks. When that fails, the gems offer opens
    // although the press itself counts as refused.
    if (!Ask(links.buyWithGem, 1)) {
        OpenCloseAdGemsPanel(true);
        return Refuse("a gem is needed; the advert-for-gems offer opens");
    }
    btnRepairDoorsShown = false;
    Show(btnRepairDoors, false);
    isDoorBroken = false;
    // Raised after the button and the broken mark are cleared, so a listener already finds the
    // doors counted as whole.
    onDoorRepairByGem.Raise();
    SoundManager::instance()->DoorRepairAll();
    return true;
}

void UiManager::OpenCloseAdGemsPanel(bool val) {
    adGemsPanelShown = val;
    Show(panelAdsGem, val);
}

bool UiManager::BtnAdGem() {
    if (!Shown(panelAdsGem)) return Refuse("the gems offer is not shown");
    // The answer is not looked at, so the offer closes whether or not the request was granted.
    RequestReward(UiRewardKind::AdGem, 10);
    Show(panelAdsGem, false);
    return true;
}

bool UiManager::BtnAdGemNoThanks() {
    if (!Shown(panelAdsGem)) return Refuse("the gems offer is not shown");
    Show(panelAdsGem, false);
    return true;
}

// ---------------------------------------------------------------- store cover

void UiManager::OnOpenStore(bool isLevelFail) {
    // Serves a real store and, with isLevelFail true, the cover behind the failed screen. The
    // cover leaves storeOpen, the sound and the camera alone.
    Show(btnBonusWeapon, false);
    HideFloatingOffers();
    if (!isLevelFail) {
        storeOpen = true;
        SoundManager::instance()->Mute();
        Show(cam, false);
    }
    ExtensionMethods::Wait(
        *this,
        [this, isLevelFail] {
            Show(panelStore, false);
            Show(panelLevels, false);
            HideShowBtnStartFight(false);
            btnRepairDoorsShown = false;
            for (auto* o : {&btnRepairDoors, &panelEndless, &btnShop, &btnSettings, &btnPiggyBank, &panelPiggyBank})
                Show(*o, false);
            AiBtnSet(false);
            if (BonusMeter* m = MeterOf(panelRewardMeterLevelComplete))
                m->HideMeter();
            else
                Show(panelRewardMeterLevelComplete, false);
            // Raised once the map's panels are put away, and only for a real store.
            if (!isLevelFail) onStoreOpen.Raise();
        },
        0.011f);
    SoundManager::instance()->BGMainMenu();
}

void UiManager::OnCloseStore(bool isLevelFail) {
    if (Fighting())
        SoundManager::instance()->BGFight();
    else
        ExtensionMethods::Wait(
            *this, [] { SoundManager::instance()->BGNormal(); }, 0.1f);
    // Cleared before the delayed part below, because HideShowBtnStartFight refuses to show the
    // button while it is set.
    storeOpen = false;
    if (!isLevelFail) {
        SoundManager::instance()->UnMute();
        Show(cam, true);
    }
    ExtensionMethods::Wait(
        *this,
        [this, isLevelFail] {
            Show(panelStore, true);
            Show(panelLevels, true);
            HideShowBtnStartFight(true);
            DoorRepairCheck();
            SetStartingBtns();
            if (!Fighting()) Show(btnSettings, true);
            // Runs the step that the store held back. After a failure it runs with isVictory
            // false, which restores the interface without rewards. The mark is cleared first,
            // since ActiveUiAfterFight may set it again under a new store.
            if (AfterFightUiPending || isLevelFail) {
                AfterFightUiPending = false;
                ActiveUiAfterFight(!isLevelFail);
            }
            if (!isLevelFail) onStoreClose.Raise();
        },
        0.01f);
}

// ---------------------------------------------------------------- death, revive, retry

void UiManager::OnPlayerDie() {
    // Endless rounds have their own game over. Otherwise the failed screen follows after 3 s,
    // while the map's buttons are covered almost at once.
    if (EndlessMode() && Fight()) {
        Ask(links.endlessGameOver);
    } else {
        ShowHideLevelFailedUi(true, 3);
        OnOpenStore(true);
    }
    HideFloatingOffers();
}

// The levelFailed link is told right away, not when the screen appears. A new call cancels a
// waiting one, so hiding also stops a failed screen that has not shown yet.
void UiManager::ShowHideLevelFailedUi(bool value, float time) {
    if (value) {
        Ask(links.levelFailed);
    }
    if (failedScreenWait_) StopCoroutine(failedScreenWait_);
    failedScreenWait_ = 0;
    auto apply = [this, value] {
        failedScreenWait_ = 0;
        // Guards, the drone or traps may have won the fight meanwhile, or a revive come first.
        if (value && (!HeroDead() || !Fighting())) return;
        ExtensionMethods::SetActiveAll(panelFailed, value);
        if (value) BrioGameEvents::instance()->Haptic(HapticKind::Failure);
    };
    // With no delay the change is made within this call, so the caller's next step already finds
    // the screen switched.
    if (time <= 0)
        apply();
    else
        failedScreenWait_ = ExtensionMethods::Wait(*this, apply, time);
}

bool UiManager::FailedScreenShown() const {
    for (auto& p : panelFailed)
        if (Shown(p)) return true;
    return false;
}

bool UiManager::BtnPlayerRevive() {
    if (isRevivePending) return Refuse("a revive is already on its way");
    // The failed screen's button, or the endless game over's revive offer.
    if (!FailedScreenShown() && !EndlessMode()) return Refuse("the failed screen is not shown");
    // Refuses a second revive and a retry until PlayerRevive has run.
    isRevivePending = true;
    RequestReward(UiRewardKind::Upgrade, 0);
    // The revive goes ahead after its second whether or not an advert could be shown.
    ExtensionMethods::Wait(
        *this, [this] { PlayerRevive(); }, 1, true);
    return true;
}

// The failed screen and its cover are taken away before the event is raised; the pending mark goes
// first, so a later death can be revived again.
void UiManager::PlayerRevive() {
    isRevivePending = false;
    ShowHideLevelFailedUi(false, 0);
    OnCloseStore(true);
    onRevive.Raise(true);
}

// Follows the same order as PlayerRevive, but at once and without an advert.
bool UiManager::BtnRetryLevel() {
    if (!FailedScreenShown()) return Refuse("the failed screen is not shown");
    if (isRevivePending) return Refuse("a revive is on its way");
    ShowHideLevelFailedUi(false, 0);
    OnCloseStore(true);
    onRetry.Raise();
    return true;
}

// ---------------------------------------------------------------- offers

bool UiManager::RequestReward(UiRewardKind kind, int amount) {
    // An installed handler alone decides the answer. Without one the request counts as granted,
    // and the amount is paid directly, except for Upgrade, where the caller delivers the reward
    // itself.
    if (rewardRequest) return rewardRequest(kind, amount);
    if (kind != UiRewardKind::Upgrade && links.pay) links.pay(kind, amount);
    return true;
}

bool UiManager::BtnFloatReward() {
    if (!Shown(panelRewardFloatingCoins) || randFloatReward <= 0) return Refuse("the coin offer is not shown");
    if (!RequestReward(UiRewardKind::Upgrade, 0)) return Refuse("no advert is ready");
    Show(panelRewardFloatingCoins, false);
    int coins = randFloatReward;
    // Emptied before the payment, so one offer pays once.
    randFloatReward = 0;
    if (links.pay) links.pay(UiRewardKind::LevelCompleteCoinsBonus, coins);
    return true;
}

// Pays 100 coins times the world number, at least 100, so world 3 pays 300.
bool UiManager::OpenChestBoxWithAd() {
    if (!Shown(panelTodayOffer)) return Refuse("the chest offer is not shown");
    if (!RequestReward(UiRewardKind::Upgrade, 0)) return Refuse("no advert is ready");
    Show(panelTodayOffer, false);
    // The chest itself (its screen and its pay-out) belongs to the chests; a plain chest pays coins.
    if (links.pay) links.pay(UiRewardKind::LevelCompleteCoinsBonus, 100 * std::max(1, World()));
    return true;
}

bool UiManager::BtnTodayOfferClose() {
    if (!Shown(panelTodayOffer)) return Refuse("the chest offer is not shown");
    Show(panelTodayOffer, false);
    return true;
}

bool UiManager::BtnOnAiPlayer() {
    if (btnAiPlayer ? !Shown(btnAiPlayer) : !btnAiPlayerShown) return Refuse("the partner button is not shown");
    if (Ask(links.isAiPlayer)) return Refuse("the partner is already in play");
    // Marked as in play at once, although the partner may arrive a second later, so another press
    // in between can be refused.
    Ask(links.setAiPlayer, true);
    // The first use is free: the partner comes immediately and no reward is requested. The saved
    // flag sends later uses through the request below.
    if (!kAiFirstUse.Get()) {
        AiBtnSet(false);
        Ask(links.addAi);
        kAiFirstUse.Set(true);
        return true;
    }
    RequestReward(UiRewardKind::Upgrade, 0);
    AiBtnSet(false);
    ExtensionMethods::Wait(
        *this,
        [this] { Ask(links.addAi); },
        1);
    return true;
}

// Requires the open form, child 0, to be visible, so the locked entry of world 2 below level 10
// refuses the press.
bool UiManager::BtnEndless() {
    if (!panelEndless || !Shown(panelEndless) || panelEndless->transform().childCount() < 1 ||
        !panelEndless->transform().GetChild(0)->gameObject().activeInHierarchy())
        return Refuse("the endless entry is not open");
    Show(panelEndlessLevel, true);
    return true;
}

bool UiManager::BtnEndlessClose() {
    // An interface without this panel accepts the press and changes nothing.
    if (panelEndlessLevel && !Shown(panelEndlessLevel)) return Refuse("the endless offer is not shown");
    Show(panelEndlessLevel, false);
    return true;
}

bool UiManager::BtnEndlessPlay() {
    if (!Shown(panelEndlessLevel)) return Refuse("the endless offer is not shown");
    // The offer may still be open when a fight begins, so a running fight is tested separately.
    if (Fighting()) return Refuse("a fight is running");
    Show(panelEndlessLevel, false);
    Ask(links.startEndless);
    return true;
}

bool UiManager::BtnBonusWeapon() {
    if (!Shown(btnBonusWeapon)) return Refuse("the bonus weapon offer is not shown");
    RequestReward(UiRewardKind::Upgrade, 0);
    Show(btnBonusWeapon, false);
    // The weapon follows a second later and does not depend on the answer to the reward request.
    ExtensionMethods::Wait(
        *this,
        [this] { Ask(links.bonusWeapon); },
        1);
    return true;
}

bool UiManager::BtnTank() {
    if (!Shown(panelRewardFloatingTank)) return Refuse("the tank offer is not shown");
    Show(panelRewardFloatingTank, false);
    RequestReward(UiRewardKind::Upgrade, 0);
    ExtensionMethods::Wait(
        *this,
        [this] { Ask(links.tankSelect); },
        1);
    return true;
}

// ---------------------------------------------------------------- settings

bool UiManager::btnOpenSettings() {
    if (Shown(panelSettings)) return Refuse("the settings are already open");
    if (settingBG && !Shown(settingBG)) return Refuse("the quick settings are not shown");
    if (storeOpen) return Refuse("a store covers the map");
    // The settings borrow the store's flag, so the start button, the meter and the after-fight
    // step are held back while they are open.
    storeOpen = true;
    Show(settingBG, false);
    Show(panelSettings, true);
    return true;
}

bool UiManager::BtnCloseSettings() {
    if (!Shown(panelSettings)) return Refuse("the settings are not open");
    storeOpen = false;
    Show(panelSettings, false);
    return true;
}

bool UiManager::BtnSettings() {
    if (btnSettings && !Shown(btnSettings)) return Refuse("the settings button is not shown");
    // The same button closes the quick settings again, together with their four switches.
    if (Shown(settingBG)) {
        for (auto* o : {&settingBG, &settingBtnVib, &settingBtnVibOff, &settingBtnSound, &settingBtnSoundOff})
            Show(*o, false);
        return true;
    }
    // Read from the saved keys at each opening, so changes made elsewhere show up here.
    bool vib = keys::IsHaptic.Get(), sound = keys::IsSound.Get();
    Show(settingBtnVib, vib);
    Show(settingBtnVibOff, !vib);
    Show(settingBtnSound, sound);
    Show(settingBtnSoundOff, !sound);
    Show(settingBG, true);
    return true;
}

// Each switch pictures the present state, so pressing the one for on turns vibration off and puts
// its counterpart in its place.
bool UiManager::BtnSettingVib() {
    if (!Shown(settingBtnVib)) return Refuse("vibration is not shown as on");
    keys::IsHaptic.Set(false);
    Show(settingBtnVib, false);
    Show(settingBtnVibOff, true);
    return true;
}

bool UiManager::BtnSettingVibOff() {
    if (!Shown(settingBtnVibOff)) return Refuse("vibration is not shown as off");
    keys::IsHaptic.Set(true);
    Show(settingBtnVibOff, false);
    Show(settingBtnVib, true);
    return true;
}

bool UiManager::BtnSettingSound() {
    if (!Shown(settingBtnSound)) return Refuse("sound is not shown as on");
    keys::IsSound.Set(false);
    Show(settingBtnSound, false);
    Show(settingBtnSoundOff, true);
    return true;
}

bool UiManager::BtnSettingSoundOff() {
    if (!Shown(settingBtnSoundOff)) return Refuse("sound is not shown as off");
    keys::IsSound.Set(true);
    Show(settingBtnSoundOff, false);
    Show(settingBtnSound, true);
    return true;
}

// ---------------------------------------------------------------- notices

namespace {
void Notice(const UiManager::ObjectRef& noti, eng::tween::Tween& tw) {
    if (!noti || tw.IsActive()) return;
    noti->SetActive(true);
    eng::Handle<eng::Object> ref = noti;
    auto seq = eng::tween::NewSequence();
    seq.Append(eng::tween::Scale(noti->transform(), 0.085f, 0.5f).SetEase(Ease::OutQuint))
        .AppendInterval(0.25f)
        .Append(eng::tween::Scale(noti->transform(), 0.0f, 0.5f).SetEase(Ease::OutQuint))
        .AppendCallback([ref] {
            if (ref) ref->SetActive(false);
        });
    // Storing the sequence is what lets the check at the top recognise a notice that is still
    // running.
    tw = seq;
}
}  // namespace

// Each notice has its own tween, so one does not block the other.
void UiManager::NotiFyCollectMoney() { Notice(notiColletMoney, twNotiCollectMoney); }
void UiManager::NotiFyRideReady() { Notice(notiRideReady, twNotiRideReady); }

}  // namespace game
