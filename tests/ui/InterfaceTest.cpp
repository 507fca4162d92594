// The head-up interface in the game scene as the program builds it: which map buttons show by world
// and level, the start button's labels, the screens after a win and a death, and the guards that
// keep every button from acting out of turn or twice.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/FightManager.h"
#include "content/Game.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "platform/bindings/StateReport.h"
#include "platform/input/Input.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerMovements.h"
#include "support/EngineFixture.h"
#include "ui/BonusMeter.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

// The game scene with its interface, started on a world and level of the test's choosing.
class InterfaceTest : public testing_support::EngineTest {
protected:
    void Start(int world = 1, int level = 1, bool bonusDue = false) {
        auto& store = engine.store();
        store.SetInt("CurrentWorld", world);
        store.SetInt("CurrentWorldIndex", std::min(world, 5));
        store.SetInt("CurrentLevel", level);
        store.SetInt("CurrentLevelTotal", level);
        store.SetInt(keys::isBonusLevel.key(), bonusDue ? 1 : 0);
        // A player who has moved once: the tutorial no longer holds the start button back.
        if (pastFirstMove) {
            store.SetInt(keys::IsTutorialDragTextComplete.key(), 1);
            store.SetInt(keys::IsTutorialFinger.key(), 1);
        }
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Seconds(0.5);
    }
    bool pastFirstMove = true;
    UiManager& Ui() { return *UiManager::instance(); }
    nlohmann::json UiState() { return nlohmann::json::parse(eng::BuildState(engine).dump())["ui"]; }
    bool Shows(const std::string& name) { return UiState()["buttons"].contains(name); }
    bool PanelShown(const std::string& name) { return UiState()["panels"].contains(name); }
    // Presses the button of that name as a click does; false when none could be pressed.
    bool Press(const std::string& name) {
        for (eng::ui::Button* b : scene.FindObjectsOfType<eng::ui::Button>())
            if (b->gameObject().name() == name && b->Press()) return true;
        return false;
    }
    // Calls the bound operation as a script does; its result text, empty when it acted.
    std::string Call(const std::string& op) {
        eng::CallResult r = engine.bindings().Call(op);
        EXPECT_TRUE(r.ok) << op << ": " << r.error;
        return r.value.value_or("");
    }
    FightManager& Fight() { return *FightManager::Current(); }
    // The hero falls as its collision makes it fall when its health runs out.
    PlayerMovements* KillHero() {
        auto* hero = static_cast<PlayerMovements*>(StaticObjs::instance()->playerMovement.get());
        hero->Dead();
        HeroControl::playerDie.Raise();
        return hero;
    }
    // Starts a fight with the start button and lets the first zombies come out.
    void StartFight() {
        ASSERT_TRUE(Press("btnStartFight"));
        Seconds(2);
    }
    int Gems() { return keys::CurrentGem.Get(); }
    int Coins() { return engine.store().GetInt("CurrentCoin", 0); }
};

TEST_F(InterfaceTest, MapButtonsFollowTheWorldAndLevel) {
    struct Case {
        int world, level;
        std::vector<std::string> shown, hidden;
    };
    const Case cases[] = {
        {1, 3, {"btnStartFight", "btnSettings"}, {"btnShop", "btnStore", "BtnTasks", "btnAiPlayer", "BtnEndless", "PiggyOpen"}},
        {1, 5, {"btnShop", "btnStore"}, {"BtnTasks", "btnAiPlayer", "PiggyOpen"}},
        {1, 8, {"btnShop", "btnStore", "BtnTasks", "btnAiPlayer"}, {"PiggyOpen", "BtnEndless"}},
        {2, 2, {"btnShop", "btnStore", "BtnTasks"}, {"BtnEndless", "PiggyOpen"}},
        {2, 10, {"BtnEndless", "PiggyOpen"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level));
        Start(c.world, c.level);
        for (auto& n : c.shown) EXPECT_TRUE(Shows(n)) << n << " should show";
        for (auto& n : c.hidden) EXPECT_FALSE(Shows(n)) << n << " should be hidden";
        if (c.world == 2 && c.level == 2) {
            // The piggy bank in its locked look, the endless entry with its locked notice.
            EXPECT_TRUE(UiManager::Shown(Ui().btnPiggyBank));
            EXPECT_TRUE(PanelShown("panelEndless"));
        }
        scene.Clear();
    }
}

TEST_F(InterfaceTest, AClickOnTheStartButtonStartsTheFightAndASecondClickThereFindsNothing) {
    Start();
    auto* uiSystem = eng::ui::UiSystem::Of(engine);
    ASSERT_TRUE(uiSystem);
    auto* rect = Ui().btnStartFight->GetComponent<eng::ui::RectTransform>();
    const eng::Vec2 at = uiSystem->ScreenCenterOf(*rect);
    EXPECT_TRUE(uiSystem->ClickAt(at));
    EXPECT_TRUE(Fight().isFight);
    // The button has gone; a second click at the same place finds nothing to press.
    Frames(1);
    EXPECT_FALSE(uiSystem->ClickAt(at));
}

TEST_F(InterfaceTest, PausedShowsWhileTheWindowHasLostItsFocus) {
    Start();
    auto* input = engine.Find<eng::InputSystem>();
    input->Push(eng::InputEvent::Of(eng::InputEvent::Type::FocusLost));
    Frames(1);
    EXPECT_TRUE(PanelShown("panelPaused"));
    input->Push(eng::InputEvent::Of(eng::InputEvent::Type::FocusGained));
    Frames(1);
    EXPECT_FALSE(PanelShown("panelPaused"));
}

TEST_F(InterfaceTest, StartLabelIsBonusWhenDueElseBossOnEveryTenthLevel) {
    struct Case {
        int world, level;
        bool bonusDue;
        const char* label;
    } const cases[] = {{1, 1, false, "normal"}, {1, 10, false, "boss"}, {2, 20, false, "boss"},
                       {2, 4, true, "bonus"},   {2, 10, true, "bonus"}, {3, 7, false, "normal"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level));
        Start(c.world, c.level, c.bonusDue);
        EXPECT_EQ(UiState()["startLabel"], c.label);
        scene.Clear();
    }
}

TEST_F(InterfaceTest, StartButtonStartsOneFightAndHidesUntilTheVictoryIsOver) {
    Start();
    ASSERT_TRUE(Press("btnStartFight"));
    EXPECT_TRUE(Fight().isFight);
    EXPECT_FALSE(Press("btnStartFight"));
    Seconds(2);
    EXPECT_EQ(Call("UiManager.BtnStartFight"), "did nothing: the start button is not shown");
    EXPECT_EQ(UiState()["startLabel"], "");
    Fight().KillAllEnemies();
    Seconds(1.5);
    EXPECT_FALSE(Fight().isFight);
    EXPECT_TRUE(PanelShown("panelVictory"));
    EXPECT_EQ(UiState()["afterFight"], "victory");
    EXPECT_FALSE(Shows("btnStartFight"));
    Seconds(2.5);
    EXPECT_FALSE(PanelShown("panelVictory"));
    EXPECT_EQ(UiState()["afterFight"], "");
    EXPECT_TRUE(Shows("btnStartFight"));
    EXPECT_EQ(keys::IsTutorialBtnFightComplete.Get(), true);
}

TEST_F(InterfaceTest, FailedScreenComesThreeSecondsAfterTheFallAndReviveActsOnce) {
    Start(1, 10);
    StartFight();
    auto* hero = KillHero();
    Seconds(1);
    EXPECT_FALSE(PanelShown("panelFailed"));
    Seconds(2.2);
    ASSERT_TRUE(PanelShown("panelFailed"));
    int revives = 0;
    auto sub = UiManager::onRevive.Add([&](bool) { ++revives; });
    // A double tap: the second press finds the revive already on its way.
    ASSERT_TRUE(Press("BtnPlayerRevive"));
    EXPECT_EQ(Call("UiManager.BtnPlayerRevive"), "did nothing: a revive is already on its way");
    EXPECT_EQ(Call("UiManager.BtnRetryLevel"), "did nothing: a revive is on its way");
    Seconds(1.5);
    UiManager::onRevive.Remove(sub);
    EXPECT_EQ(revives, 1);
    EXPECT_FALSE(hero->isDead);
    EXPECT_FALSE(PanelShown("panelFailed"));
    EXPECT_EQ(Call("UiManager.BtnPlayerRevive"), "did nothing: the failed screen is not shown");
}

TEST_F(InterfaceTest, AFightWonWhileTheHeroIsDownShowsNoFailedScreenLater) {
    Start(1, 10);
    StartFight();
    KillHero();
    Seconds(0.5);
    // Guards, the drone or traps finish the fight before the failed screen's three seconds.
    Fight().KillAllEnemies();
    Seconds(4);
    EXPECT_FALSE(PanelShown("panelFailed"));
    EXPECT_FALSE(Ui().FailedScreenShown());
}

TEST_F(InterfaceTest, AFightWonUnderTheFailedScreenTakesItDownAndGivesTheMapBack) {
    Start(1, 6);
    StartFight();
    KillHero();
    Seconds(3.5);
    ASSERT_TRUE(Ui().FailedScreenShown());
    // Guards, the drone or traps finish the fight after the failed screen came.
    Fight().KillAllEnemies();
    Seconds(4);
    EXPECT_FALSE(Ui().FailedScreenShown());
    EXPECT_FALSE(Press("BtnRetryLevel")) << "the retry belongs to a fight that was won";
    EXPECT_FALSE(Press("BtnPlayerRevive"));
    EXPECT_EQ(keys::CurrentLevel.Get(), 7);
    EXPECT_TRUE(PanelShown("panelLevels")) << "the failure's cover is lifted";
    EXPECT_TRUE(Shows("btnStartFight"));
}

TEST_F(InterfaceTest, RetryRestoresTheStartButtonOnTheSameLevel) {
    Start(1, 2);
    StartFight();
    KillHero();
    Seconds(3.5);
    ASSERT_TRUE(Press("BtnRetryLevel"));
    EXPECT_FALSE(Press("BtnRetryLevel"));
    Seconds(1);
    EXPECT_FALSE(Fight().isFight);
    EXPECT_EQ(keys::CurrentLevel.Get(), 2);
    // World 1's level 2 lost: the build hint holds the hero for a moment, then lets it and the
    // start button go.
    Seconds(0.5);
    EXPECT_TRUE(Tutorial::instance()->HeroFrozen());
    EXPECT_FALSE(Shows("btnStartFight"));
    Seconds(2);
    EXPECT_FALSE(Tutorial::instance()->HeroFrozen());
    EXPECT_TRUE(Shows("btnStartFight"));
}

TEST_F(InterfaceTest, AFightEndingUnderAStoreWaitsForTheStoreToClose) {
    Start(2, 6);
    StartFight();
    Ui().OnOpenStore(false);
    Frames(2);
    Fight().KillAllEnemies();
    Seconds(4);
    EXPECT_EQ(UiState()["afterFight"], "store");
    EXPECT_FALSE(PanelShown("panelRewardMeterLevelComplete"));
    EXPECT_FALSE(PanelShown("panelPiggyBank"));
    Ui().OnCloseStore(false);
    Frames(3);
    EXPECT_EQ(UiState()["afterFight"], "");
    // The after-fight step now: the meter at once, or the piggy bank first when gems were won.
    EXPECT_TRUE(PanelShown("panelRewardMeterLevelComplete") || PanelShown("panelPiggyBank"));
    EXPECT_TRUE(Shows("btnStartFight"));
}

TEST_F(InterfaceTest, BonusOfferChargesOnceAndOnlyWhileShown) {
    Start(2, 4, true);
    engine.store().SetInt("CurrentGem", 25);
    keys::IsBonusLevelDefault.Set(true);
    EXPECT_EQ(Call("UiManager.BtnBonusLvlWithGem"), "did nothing: the paid bonus choices are not shown");
    EXPECT_EQ(Gems(), 25);
    ASSERT_TRUE(Press("btnStartFight"));
    EXPECT_TRUE(PanelShown("panelBonusLevel"));
    EXPECT_FALSE(Shows("BtnBonusLvlFirstTime"));
    ASSERT_TRUE(Press("BtnBonusLvlWithGem"));
    EXPECT_FALSE(Press("BtnBonusLvlWithGem"));
    EXPECT_EQ(Call("UiManager.BtnBonusLvlWithGem"), "did nothing: the paid bonus choices are not shown");
    EXPECT_EQ(Gems(), 15);
}

TEST_F(InterfaceTest, FirstBonusLevelIsFreeOnceThenPaid) {
    Start(2, 4, true);
    ASSERT_TRUE(Press("btnStartFight"));
    EXPECT_TRUE(Shows("BtnBonusLvlFirstTime"));
    EXPECT_FALSE(Shows("BtnBonusLvlWithGem"));
    ASSERT_TRUE(Press("BtnBonusLvlFirstTime"));
    EXPECT_EQ(Call("UiManager.BtnBonusLvlFirstTime"), "did nothing: the free bonus choice is not shown");
    EXPECT_TRUE(keys::IsBonusLevelDefault.Get());
}

TEST_F(InterfaceTest, OutOfTurnCallsNeitherPayNorRepair) {
    Start(2, 4);
    engine.store().SetInt("CurrentGem", 5);
    const int coins = Coins();
    struct Case {
        const char* op;
        const char* why;
    } const cases[] = {
        {"UiManager.BtnFloatReward", "the coin offer is not shown"},
        {"UiManager.BtnDoorRepair", "the repair button is not shown"},
        {"UiManager.OpenChestBoxWithAd", "the chest offer is not shown"},
        {"UiManager.BtnAdGem", "the gems offer is not shown"},
        {"UiManager.BtnBonusWeapon", "the bonus weapon offer is not shown"},
        {"UiManager.BtnTank", "the tank offer is not shown"},
        {"UiManager.BtnEndlessPlay", "the endless offer is not shown"},
        {"UiManager.BtnCloseSettings", "the settings are not open"},
        {"UiManager.btnOpenSettings", "the quick settings are not shown"},
        {"UiManager.BtnSettingSound", "sound is not shown as on"},
        {"UiManager.BtnEndlessClose", "the endless offer is not shown"},
        {"UiManager.BtnBonusLvlNoBonus", "the bonus offer is not shown"},
        {"UiManager.BtnRetryLevel", "the failed screen is not shown"},
        {"UiManager.BtnEndless", "the endless entry is not open"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.op), std::string("did nothing: ") + c.why) << c.op;
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Gems(), 5);
    // A shown repair button with no broken door behind it charges nothing either.
    Ui().StartBtnForce(true);
    Ui().isDoorBroken = false;
    Ui().btnRepairDoors->SetActive(true);
    EXPECT_EQ(Call("UiManager.BtnDoorRepair"), "did nothing: no door is broken");
    EXPECT_EQ(Gems(), 5);
}

TEST_F(InterfaceTest, FloatingCoinOfferPaysOnceAndClears) {
    Start(3, 6);
    // A won fight prepares the offer one to three seconds later.
    StartFight();
    Fight().KillAllEnemies();
    Seconds(5);
    ASSERT_TRUE(PanelShown("panelRewardFloatingCoins"));
    const int offer = Ui().randFloatReward;
    EXPECT_GE(offer, 315);
    EXPECT_LE(offer, 768);
    const int before = Coins();
    ASSERT_TRUE(Press("panelRewardFloatingCoins"));
    EXPECT_EQ(Coins(), before + offer);
    EXPECT_EQ(Ui().randFloatReward, 0);
    EXPECT_EQ(Call("UiManager.BtnFloatReward"), "did nothing: the coin offer is not shown");
    EXPECT_EQ(Coins(), before + offer);
}

TEST_F(InterfaceTest, MeterPaysTheAmountItShowsOnce) {
    Start(2, 6);
    auto* meter = Ui().panelRewardMeterLevelComplete->GetComponent<BonusMeter>();
    Seconds(2.5);  // the rewarded advert the meter pays through has loaded
    meter->ShowMeter(33, false);
    Frames(20);
    const int shown = meter->Amount();
    const std::string text = "+" + std::to_string(shown);
    EXPECT_EQ(UiState()["meter"]["amount"], shown);
    const int before = Coins();
    ASSERT_TRUE(Press("BtnMeterClaim"));
    Seconds(1.1);  // the advert pays a second after it shows
    EXPECT_EQ(Coins(), before + shown);
    EXPECT_FALSE(Press("BtnMeterClaim"));
    eng::CallResult again = engine.bindings().Call("BonusMeter.GetBonus", {"panelRewardMeterLevelComplete"});
    EXPECT_EQ(again.value.value_or(""), "did nothing: the meter is not shown");
    EXPECT_EQ(Coins(), before + shown);
}

TEST_F(InterfaceTest, QuickSettingsSwitchSoundAndVibrationAndReadAnyNonZeroAsOn) {
    engine.store().SetInt("IsSound", 2);
    engine.store().SetInt("IsHaptic", 0);
    Start();
    ASSERT_TRUE(Press("btnSettings"));
    EXPECT_TRUE(Shows("settingBtnSound"));
    EXPECT_FALSE(Shows("settingBtnSoundOff"));
    EXPECT_TRUE(Shows("settingBtnVibOff"));
    ASSERT_TRUE(Press("settingBtnSound"));
    EXPECT_FALSE(keys::IsSound.Get());
    EXPECT_FALSE(Press("settingBtnSound"));
    ASSERT_TRUE(Press("settingBtnSoundOff"));
    EXPECT_TRUE(keys::IsSound.Get());
    ASSERT_TRUE(Press("settingBtnVibOff"));
    EXPECT_TRUE(keys::IsHaptic.Get());
    // The full settings screen covers the map until it is closed.
    ASSERT_TRUE(Press("btnOpenSettings"));
    EXPECT_TRUE(UiState()["storeOpen"]);
    ASSERT_TRUE(Press("BtnCloseSettings"));
    EXPECT_FALSE(UiState()["storeOpen"]);
    EXPECT_FALSE(Press("BtnCloseSettings"));
}

}  // namespace
