// The endless mode's power-up panel in the game scene: what each layout offers and when, caps,
// advert against free choices, one choice per panel, the revive choice that keeps a run going
// when every power-up is capped, the bound operations' refusals, and the floor on its grid.

#include <gtest/gtest.h>

#include <vector>

#include "combat/EndlessLevel.h"
#include "combat/FightManager.h"
#include "content/Game.h"
#include "flow/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

using C = EndlessChoice;

// Tests the endless power-up panel inside a real endless run, and the floor's grid stepping on its
// own. SetUp installs the game, starts the endless mode and lets 1.2 s pass, so each panel test
// begins in a running fight with every level at 1. A test opens a panel with ShowPanelLayout,
// waits 0.12 s when it needs the delayed choice, then presses through Call, a button or a screen
// click and reads the levels and wave number. PowerUpType events collect in raised, so a test can
// check that refused presses raised nothing.
class EndlessPanelTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Frames(1);
        GameManager::instance()->StartEndless();
        Seconds(1.2);
        fight = FightManager::Current();
        ASSERT_TRUE(fight && fight->isEndless && fight->isFight);
        el = EndlessLevel::instance();
        // The handler captures this and the event is a static member that outlives the fixture, so
        // the id must be kept for TearDown to remove.
        listener = EndlessLevel::OnEndlessLevelPowerup.Add([this](PowerUpType t) { raised.push_back(t); });
    }
    void TearDown() override {
        // Removed before the engine goes down, so nothing raised during the shutdown reaches this
        // fixture.
        EndlessLevel::OnEndlessLevelPowerup.Remove(listener);
        testing_support::EngineTest::TearDown();
    }
    // Maps a choice to its card on the live panel. Revive leaves the switch by break and shares
    // the final return, which gives every path a value. The pointer is borrowed from the level.
    eng::Object* Card(C c) {
        switch (c) {
            case C::Health:
                return el->panelHealth.get();
            case C::Speed:
                return el->panelSpeed.get();
            case C::FireRate:
                return el->panelFireRate.get();
            case C::Damage:
                return el->panelDamage.get();
            case C::Revive:
                break;
        }
        return el->panelRevive.get();
    }
    // Walks the choices by number, so the result is in enum order and not in the order the panel
    // offered them. Whole-vector comparisons such as {Damage, Revive} rely on this.
    std::vector<C> Offered() {
        std::vector<C> out;
        for (int i = 0; i < kEndlessChoiceCount; ++i)
            if (el->IsOffered(C(i))) out.push_back(C(i));
        return out;
    }
    // Separates two outcomes: an operation that fails outright (r.ok false) is a test failure
    // here, while one that runs but declines returns false. EXPECT_FALSE(Call(...)) therefore
    // means "accepted as a call, changed nothing". A missing value also counts as false.
    bool Call(const std::string& op, std::initializer_list<std::string> args = {}) {
        auto r = engine.bindings().Call(op, args);
        EXPECT_TRUE(r.ok) << r.error;
        return r.value && *r.value == "true";
    }

    FightManager* fight = nullptr;
    EndlessLevel* el = nullptr;
    std::vector<PowerUpType> raised;
    uint64_t listener = 0;
};

// No choice is taken between passes, so each ShowPanelLayout must also replace the panel left open
// by the pass before, delayed card included.
TEST_F(EndlessPanelTest, EachLayoutOffersTwoFreeChoicesAtOnceAndTheThirdATenthOfASecondLater) {
    struct Case {
        int layout;
        C first, second, delayed;
        bool delayedIsAdvert;
    };
    // Columns are the layout, the two free choices in the order they are offered, the delayed
    // choice, and whether that one costs an advert. Layouts 4 and 5 delay the revive choice, which
    // is free.
    const Case cases[] = {
        {0, C::FireRate, C::Damage, C::Health, true}, {1, C::Health, C::Damage, C::FireRate, true},
        {2, C::Health, C::Damage, C::Speed, true},    {3, C::Speed, C::Health, C::FireRate, true},
        {4, C::Health, C::Speed, C::Revive, false},   {5, C::Damage, C::FireRate, C::Revive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        el->ShowPanelLayout(c.layout);
        EXPECT_TRUE(el->IsPanelOpen());
        EXPECT_EQ(el->canvas->GetComponent<eng::ui::Canvas>()->sortingOrder, EndlessLevel::kCanvasOrderShown);
        // Read before any time passes, so a delayed choice shown too early would make this 3.
        EXPECT_EQ(Offered().size(), 2u);
        EXPECT_TRUE(el->IsOffered(c.first));
        EXPECT_TRUE(el->IsOffered(c.second));
        EXPECT_FALSE(el->IsAdvertChoice(c.first));
        // The free choice offered last moves to the front.
        EXPECT_LT(Card(c.second)->transform().GetSiblingIndex(), Card(c.first)->transform().GetSiblingIndex());
        EXPECT_EQ(Card(c.first)->GetComponent<eng::ui::Image>()->color(), el->colNormalPanel);
        // Slightly more than the 0.1 s delay, so the check does not sit on the exact frame of the
        // timer.
        Seconds(0.12);
        EXPECT_EQ(Offered().size(), 3u);
        EXPECT_TRUE(el->IsOffered(c.delayed));
        EXPECT_EQ(el->IsAdvertChoice(c.delayed), c.delayedIsAdvert);
        // The marker must exist on the revive card too, where it is switched off and not absent.
        eng::Transform* marker = Card(c.delayed)->transform().Find("AdMarker");
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->gameObject().activeSelf(), c.delayedIsAdvert);
        if (c.delayedIsAdvert) {
            EXPECT_EQ(Card(c.delayed)->GetComponent<eng::ui::Image>()->color(), el->colAdPanel);
        }
        EXPECT_EQ(Card(c.delayed)->transform().GetSiblingIndex(),
                  Card(c.delayed)->transform().parent()->childCount() - 1);
        // With two choices before it, the delayed one lights the glow.
        EXPECT_TRUE(el->endlessGlow[0]->activeSelf());
        // The count covers power-ups only: layout 0 gives 3 with its Health advert, layout 4 gives
        // 2 because the revive choice is left out.
        EXPECT_EQ(el->countPanelsUpgradeEndless, c.delayedIsAdvert ? 3 : 2);
    }
}

TEST_F(EndlessPanelTest, AFreeChoiceRaisesItsLevelStartsTheNextWaveAtOnceAndTakesNoSecondPress) {
    el->ShowPanelLayout(4);
    Seconds(0.12);
    int wave = fight->endlessLevelWaveNo;
    EXPECT_TRUE(Call("EndlessLevel.SetPower", {"Speed"}));
    EXPECT_EQ(el->currSpeed, 2);
    // Checked with no frame in between: a free choice starts the next wave inside the call itself.
    EXPECT_EQ(fight->endlessLevelWaveNo, wave + 1);
    EXPECT_FALSE(el->IsPanelShown());
    EXPECT_EQ(el->canvas->GetComponent<eng::ui::Canvas>()->sortingOrder, 0);
    // The same press again, another choice of the closed panel, the end: nothing.
    EXPECT_FALSE(Call("EndlessLevel.SetPower", {"Speed"}));
    EXPECT_FALSE(Call("EndlessLevel.SetPower", {"Health"}));
    EXPECT_FALSE(Call("EndlessLevel.SetPower", {"Revive"}));
    EXPECT_FALSE(Call("EndlessLevel.End"));
    EXPECT_EQ(el->currSpeed, 2);
    EXPECT_EQ(el->currHealth, 1);
    EXPECT_EQ(fight->endlessLevelWaveNo, wave + 1);
    EXPECT_TRUE(fight->isFight);
    // Comparing the whole list also shows that the refused calls above raised no event.
    EXPECT_EQ(raised, std::vector<PowerUpType>{PowerUpType::Speed});
}

TEST_F(EndlessPanelTest, TheCardsArePressedWhereTheyAreDrawn) {
    eng::ui::UiSystem* ui = engine.Find<eng::ui::UiSystem>();
    ASSERT_TRUE(ui);
    el->ShowPanelLayout(3);
    Seconds(0.12);
    // Layout 3 draws health, speed, then the fire-rate advert choice from left to right.
    eng::Vec2 health = ui->ScreenCenterOf(*Card(C::Health)->GetComponent<eng::ui::RectTransform>());
    eng::Vec2 speed = ui->ScreenCenterOf(*Card(C::Speed)->GetComponent<eng::ui::RectTransform>());
    eng::Vec2 fireRate = ui->ScreenCenterOf(*Card(C::FireRate)->GetComponent<eng::ui::RectTransform>());
    EXPECT_LT(health.x, speed.x);
    EXPECT_LT(speed.x, fireRate.x);
    // The three centres were measured while the panel was open. The clicks below reuse them after
    // it closes, to show that the same spots no longer respond.
    int wave = fight->endlessLevelWaveNo;
    EXPECT_TRUE(ui->ClickAt(speed));
    EXPECT_EQ(el->currSpeed, 2);
    EXPECT_FALSE(ui->ClickAt(speed));
    EXPECT_FALSE(ui->ClickAt(health));
    EXPECT_EQ(el->currSpeed, 2);
    EXPECT_EQ(el->currHealth, 1);
    EXPECT_EQ(fight->endlessLevelWaveNo, wave + 1);
}

// An advert choice works in two steps: the press grants the level and requests the advert, and
// about a second later the panel hides and the next wave starts. Both steps must happen once even
// if the card is pressed again in between.
TEST_F(EndlessPanelTest, AnAdvertChoiceCountsOnceWhenPressedTwiceWithinItsSecond) {
    el->ShowPanelLayout(0);
    Seconds(0.12);
    ASSERT_TRUE(el->IsAdvertChoice(C::Health));
    int wave = fight->endlessLevelWaveNo;
    eng::ui::Button* card = Card(C::Health)->GetComponent<eng::ui::Button>();
    EXPECT_TRUE(card->Press());
    EXPECT_EQ(el->currHealth, 2);  // at once, the advert still playing
    EXPECT_EQ(el->advertsRequested, 1);
    EXPECT_EQ(el->canvas->GetComponent<eng::ui::Canvas>()->sortingOrder, 0);
    // The canvas order has already dropped to 0 while the panel still counts as shown, so the
    // sorting order alone does not tell whether the panel is gone.
    EXPECT_TRUE(el->IsPanelShown());
    Seconds(0.5);
    card->Press();  // the card is still on screen: a second press
    // A different, free choice is refused as well while the advert is pending.
    EXPECT_FALSE(Call("EndlessLevel.SetPower", {"FireRate"}));
    EXPECT_EQ(el->currHealth, 2);
    EXPECT_EQ(el->currFireRate, 1);
    EXPECT_EQ(el->advertsRequested, 1);
    EXPECT_EQ(fight->endlessLevelWaveNo, wave);
    // 0.5 + 0.6 = 1.1 s since the first press, just past the advert's second.
    Seconds(0.6);
    EXPECT_FALSE(el->IsPanelShown());
    EXPECT_EQ(fight->endlessLevelWaveNo, wave + 1);
    // Long enough for a second timer, had the repeated press started one, to add another wave.
    Seconds(2);
    EXPECT_EQ(fight->endlessLevelWaveNo, wave + 1);
    EXPECT_EQ(raised, std::vector<PowerUpType>{PowerUpType::Health});
}

TEST_F(EndlessPanelTest, TheReviveChoiceStartsTheNextWaveAndRaisesDamageWithoutALevel) {
    el->ShowPanelLayout(5);
    Seconds(0.12);
    int wave = fight->endlessLevelWaveNo;
    EXPECT_TRUE(Call("EndlessLevel.SetPower", {"Revive"}));
    EXPECT_EQ(fight->endlessLevelWaveNo, wave + 1);
    EXPECT_EQ(el->CurrDamage, 1);
    EXPECT_EQ(el->currFireRate, 1);
    // Listeners hear Damage for a revive choice although CurrDamage stays at 1, so the event alone
    // does not prove that a level was gained.
    EXPECT_EQ(raised, std::vector<PowerUpType>{PowerUpType::Damage});
}

TEST_F(EndlessPanelTest, CappedPowerUpsAreNotOfferedAndLevelsNeverPassTheirCaps) {
    // Fire rate one below its cap: its last level, then never again.
    el->currFireRate = el->currFireRateMax - 1;
    el->ShowPanelLayout(5);
    Seconds(0.12);
    EXPECT_TRUE(Call("EndlessLevel.SetPower", {"FireRate"}));
    EXPECT_EQ(el->currFireRate, el->currFireRateMax);
    el->ShowPanelLayout(5);
    Seconds(0.12);
    EXPECT_EQ(Offered(), (std::vector<C>{C::Damage, C::Revive}));
    // Only Damage is counted: fire rate is at its cap and the revive choice never adds to this
    // number.
    EXPECT_EQ(el->countPanelsUpgradeEndless, 1);
    EXPECT_FALSE(Call("EndlessLevel.SetPower", {"FireRate"}));
    EXPECT_EQ(el->currFireRate, el->currFireRateMax);
    // With one choice before it, the revive choice shows without the glow.
    EXPECT_FALSE(el->endlessGlow[0]->activeSelf());
}

TEST_F(EndlessPanelTest, WhenEveryPowerUpOfALayoutIsCappedTheReviveChoiceLetsTheRunGoOn) {
    el->currHealth = el->currHealthMAx;
    el->currSpeed = el->currSpeedMax;
    el->currFireRate = el->currFireRateMax;
    el->CurrDamage = el->CurrDamageMax;
    // Each pass takes the revive choice, which closes the panel and starts a wave, so the next
    // layout opens on a clean state.
    for (int layout = 0; layout < EndlessLevel::kLayoutCount; ++layout) {
        SCOPED_TRACE(layout);
        el->ShowPanelLayout(layout);
        // The revive choice also waits for the delay, so for the first tenth of a second the panel
        // offers nothing.
        EXPECT_TRUE(Offered().empty());
        Seconds(0.12);
        // This holds for layouts 0 to 3 too, where the revive choice stands in for a capped advert
        // choice.
        EXPECT_EQ(Offered(), std::vector<C>{C::Revive});
        EXPECT_EQ(el->countPanelsUpgradeEndless, 0);
        int wave = fight->endlessLevelWaveNo;
        EXPECT_FALSE(Call("EndlessLevel.SetPower", {"Health"}));
        EXPECT_TRUE(Call("EndlessLevel.SetPower", {"Revive"}));
        EXPECT_EQ(fight->endlessLevelWaveNo, wave + 1);
    }
    EXPECT_EQ(el->currHealth, el->currHealthMAx);
    EXPECT_EQ(el->CurrDamage, el->CurrDamageMax);
}

// The panel closes before the 0.1 s delay has run out, so the delayed offer must not appear on a
// closed panel or become selectable.
TEST_F(EndlessPanelTest, ChoicesTakenBeforeTheDelayedOneLeaveItUnoffered) {
    el->ShowPanelLayout(1);
    EXPECT_TRUE(Call("EndlessLevel.SetPower", {"Damage"}));
    Seconds(0.12);
    EXPECT_TRUE(Offered().empty());
    EXPECT_FALSE(Call("EndlessLevel.SetPower", {"FireRate"}));
    EXPECT_EQ(el->currFireRate, 1);
    EXPECT_FALSE(el->IsPanelShown());
}

TEST_F(EndlessPanelTest, CallsWithoutAnOpenPanelDoNothingAndBadTypesAreRefused) {
    int wave = fight->endlessLevelWaveNo;
    for (const char* t : {"Health", "Speed", "FireRate", "Damage", "Revive"})
        EXPECT_FALSE(Call("EndlessLevel.SetPower", {t})) << t;
    EXPECT_FALSE(Call("EndlessLevel.End"));
    EXPECT_EQ(fight->endlessLevelWaveNo, wave);
    EXPECT_TRUE(fight->isFight);
    EXPECT_TRUE(raised.empty());
    // Goes to the bindings directly because Call would report the expected failure as a test
    // failure. The error must name the rejected argument.
    auto r = engine.bindings().Call("EndlessLevel.SetPower", {"Armour"});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Armour"), std::string::npos);
}

TEST_F(EndlessPanelTest, TheBoundNextWaveActsOnlyInThePanelsPlace) {
    Seconds(4);  // the first wave is coming
    int wave = fight->endlessLevelWaveNo;
    // Kept to show that a refused call does not deal the current wave anew.
    int dealt = fight->bonusEnemyCount;
    EXPECT_FALSE(Call("FightManager.EndlessWaveStartAgain"));
    EXPECT_EQ(fight->endlessLevelWaveNo, wave);
    EXPECT_EQ(fight->bonusEnemyCount, dealt);
    el->ShowPanelLayout(0);
    // With a panel open the call replaces the choice: the wave advances and the panel closes, but
    // no level rises and no event is raised.
    EXPECT_TRUE(Call("FightManager.EndlessWaveStartAgain"));
    EXPECT_EQ(fight->endlessLevelWaveNo, wave + 1);
    EXPECT_FALSE(el->IsPanelShown());
    EXPECT_FALSE(Call("FightManager.EndlessWaveStartAgain"));
    EXPECT_FALSE(Call("EndlessLevel.SetPower", {"FireRate"}));
    EXPECT_EQ(fight->endlessLevelWaveNo, wave + 1);
    EXPECT_EQ(el->currFireRate, 1);
    EXPECT_TRUE(raised.empty());
}

TEST_F(EndlessPanelTest, AStoreOverThePanelHidesItAndItsChoicesUntilItCloses) {
    el->ShowPanelLayout(4);
    Seconds(0.12);
    UiManager::onStoreOpen.Raise();
    EXPECT_FALSE(el->canvas->activeSelf());
    EXPECT_FALSE(Call("EndlessLevel.SetPower", {"Health"}));
    EXPECT_FALSE(Call("EndlessLevel.End"));
    EXPECT_EQ(el->currHealth, 1);
    UiManager::onStoreClose.Raise();
    // The same panel returns with its offers intact, and the presses refused while it was hidden
    // have not used up its one choice.
    EXPECT_TRUE(el->IsPanelOpen());
    EXPECT_TRUE(Call("EndlessLevel.SetPower", {"Health"}));
    EXPECT_EQ(el->currHealth, 2);
}

TEST_F(EndlessPanelTest, LeavingTheArenaWithThePanelOpenClosesIt) {
    el->ShowPanelLayout(1);
    Seconds(0.12);
    // Not through the bound result button, which acts only while the result card shows.
    FightManager::Current()->EndEndlesslevel();
    Frames(2);
    EXPECT_FALSE(el->IsPanelShown());
    EXPECT_FALSE(Call("EndlessLevel.SetPower", {"FireRate"}));
    EXPECT_EQ(el->currFireRate, 1);
    // Gives the exit time to finish, and shows that nothing still pending brings the panel back.
    Seconds(2);
    EXPECT_FALSE(GameManager::instance()->isEndless);
    EXPECT_FALSE(el->IsPanelShown());
}

TEST_F(EndlessPanelTest, EndingTheRunFromThePanelShowsTheResultOnce) {
    el->ShowPanelLayout(2);
    EXPECT_TRUE(Call("EndlessLevel.End"));
    EXPECT_FALSE(el->IsPanelShown());
    EXPECT_FALSE(fight->isFight);
    EXPECT_TRUE(fight->isResultEndless);
    EXPECT_FALSE(Call("EndlessLevel.End"));
    EXPECT_FALSE(Call("EndlessLevel.SetPower", {"Health"}));
    // The run ended before the delayed choice was due. This passes its 0.1 s mark to show that it
    // stays away.
    Seconds(0.2);
    EXPECT_TRUE(Offered().empty());
    EXPECT_EQ(el->currHealth, 1);
}

// Each of x and z is divided by the step, rounded and multiplied back: -6 / 10 = -0.6 gives -10,
// 15 / 10 = 1.5 gives 20, and 25 / 10 = 2.5 also gives 20. The height is the last argument,
// whatever the target's own y is.
TEST(EndlessPlainTest, TheFloorStepsToTheGridPointUnderItsTarget) {
    struct Case {
        eng::Vec3 at;
        float x, z;
    };
    // Halves go to the even multiple.
    const Case cases[] = {{{14, 3, -6}, 10, -10}, {{15, 0, 25}, 20, 20}, {{-5, 0, 5}, 0, 0}, {{4.9f, 0, 35.1f}, 0, 40}};
    for (const Case& c : cases) {
        eng::Vec3 p = EndlessPlain::GridPoint(c.at, 10, -1);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.at.x;
        EXPECT_FLOAT_EQ(p.z, c.z) << c.at.z;
        EXPECT_FLOAT_EQ(p.y, -1);
    }
}

class EndlessPlainFrameTest : public testing_support::EngineTest {};

// The hero at x = 20 stands on a grid point with a snap of 10, so the floor's goal is 20
// throughout. Half of what remains is covered per frame: 0 to 10, then 10 to 15.
TEST_F(EndlessPlainFrameTest, AtATenthOfNormalSpeedTheFloorCoversHalfTheWayEachFrame) {
    eng::Object& hero = scene.CreateObject("Hero");
    hero.transform().SetPosition({20, 0, 0});
    eng::Object& floor = scene.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponentWith<EndlessPlain>([&](EndlessPlain& p) {
        p.target = &hero;
        p.snap = 10;
    });
    eng::Time::SetTimeScale(0.1f);
    Frames(1);
    EXPECT_NEAR(floor.transform().position().x, 10, 1e-4);
    Frames(1);
    EXPECT_NEAR(floor.transform().position().x, 15, 1e-4);
    // The floor keeps its own height and does not take the hero's y of 0.
    EXPECT_FLOAT_EQ(floor.transform().position().y, -0.5f);
    // At normal speed one frame covers the whole remaining distance, here the last 5 units,
    // without overshooting.
    eng::Time::SetTimeScale(1);
    Frames(1);
    EXPECT_NEAR(floor.transform().position().x, 20, 1e-4);
}

}  // namespace
