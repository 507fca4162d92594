// Health of the hero, the AI partner and zombies: the per-level damage tables, clamping, the bar,
// the endless health power-up and the tank countdown.

#include <gtest/gtest.h>

#include "base/UpgradeGun.h"
#include "combat/EndlessLevel.h"
#include "combat/FightManager.h"
#include "combat/HealthSys.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/ui/Services.h"
#include "platform/ui/Widgets.h"
#include "player/PlayerMovements.h"
#include "store/StoreSkin.h"
#include "support/GameSceneFixture.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

// Checks how hits, enabling and power-ups change health for three HealthSys objects that share a
// scene: hero, AI partner and zombie. SetUp builds the managers first, then a hero with a fill
// image and six bar frames, and leaves the tests to run the first frame. The tests set a level
// through the saved keys or EndlessLevel, call TakeDamage or raise an event, then read the health,
// the bar or the GameManager flags. Timed behaviour is checked just before and just after its
// moment, so the waits within a test add up and their order matters.
class Health : public testing_support::GameSceneTest {
protected:
    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        eng::Scene::BuildScope build(scene);
        AddManagers<StaticObjs, UiManager, StoreSkin, SoundManager, UpgradeGun, EndlessLevel, GameManager>();
        gm = managers->GetComponent<GameManager>();
        AddFight(nullptr, [](FightManager& f) { f.zombiesPerlevel.assign(10, ZombiesLevel{}); });

        eng::Object& heroObj = scene.CreateObject("Player");
        movement = &heroObj.AddComponent<PlayerMovements>();
        eng::Object& bar = scene.CreateObject("HealthBar", &heroObj.transform());
        fill = &scene.CreateObject("Fill", &bar.transform()).AddComponent<eng::ui::Image>();
        // The frame at index i stands for health level i + 1, so level 5 is expected to show
        // frames[4].
        for (int i = 0; i < 6; ++i)
            frames.push_back(&scene.CreateObject("Frame" + std::to_string(i + 1), &bar.transform()));
        hero = &heroObj.AddComponentWith<HealthSys>([&](HealthSys& h) {
            h.isPlayer = true;
            h.imgHealthBar = fill;
            for (auto* f : frames) h.playerHealthBars.push_back(f);
        });
        ai = &scene.CreateObject("AiPlayer").AddComponentWith<HealthSys>([](HealthSys& h) { h.isAi = true; });
        zombie =
            &scene.CreateObject("ZombieNormal").AddComponentWith<HealthSys>([](HealthSys& h) { h.maxHealth = 150; });
    }
    // Refills first, so a run doesn't depend on the one before. The cap of 100 hits ends the loop
    // even if a hit costs nothing, and the test then fails on the count instead of hanging.
    int HitsToDie(HealthSys& h) {
        h.FullHealth();
        int hits = 0;
        while (h.GetCurrentHealth() > 0 && hits < 100) {
            h.TakeDamage(1);
            ++hits;
        }
        return hits;
    }
    // Reads the own flag of the bar object, the parent of the fill image, so switching the hero
    // off doesn't by itself change the answer.
    bool BarShown() const { return fill->transform().parent()->gameObject().activeSelf(); }

    PlayerMovements* movement = nullptr;
    eng::ui::Image* fill = nullptr;
    std::vector<eng::Object*> frames;
    HealthSys* hero = nullptr;
    HealthSys* ai = nullptr;
    HealthSys* zombie = nullptr;
};

TEST_F(Health, HeroHitsToDieFollowTheHealthLevelInBothModes) {
    Frames(1);
    struct Case {
        float level;
        int normalHits, endlessHits;
    };
    // Levels 7 and 2.5 are expected to cost as much as level 1. Level 2 is the row where the modes
    // differ: from 100, three equal hits need at least 34 each, while four mean less than 34.
    const Case cases[] = {{1, 2, 2}, {2, 3, 4}, {3, 4, 4}, {4, 5, 5}, {5, 6, 6}, {6, 8, 8}, {7, 2, 2}, {2.5f, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        keys::CurrentLevelHealth.Set(c.level);
        gm->isEndless = false;
        EXPECT_EQ(HitsToDie(*hero), c.normalHits);
        // currHealth is set from a whole number, so 2.5 would be cut to 2 and test another level;
        // that row and level 7 are checked in normal mode alone.
        if (c.level == float(int(c.level)) && c.level <= 6) {
            gm->isEndless = true;
            EndlessLevel::instance()->currHealth = int(c.level);
            EXPECT_EQ(HitsToDie(*hero), c.endlessHits);
        }
    }
    gm->isEndless = false;
}

TEST_F(Health, HeroDamageIgnoresWhatTheAttackerSends) {
    Frames(1);
    keys::CurrentLevelHealth.Set(3);
    EXPECT_EQ(hero->TakeDamage(1000), 75);
    EXPECT_EQ(hero->TakeDamage(-40), 50) << "even a negative hit costs the table's share";
}

// The stored level 6 lets the hero last eight hits, yet the partner still loses 34 a hit, in
// endless mode too: 100, 66, 32, then 0 and not -2.
TEST_F(Health, AiPartnerAlwaysTakesThirtyFour) {
    Frames(1);
    keys::CurrentLevelHealth.Set(6);
    EXPECT_EQ(ai->TakeDamage(1), 66);
    gm->isEndless = true;
    EXPECT_EQ(ai->TakeDamage(500), 32);
    EXPECT_EQ(ai->TakeDamage(5), 0);
    EXPECT_EQ(ai->TakeDamage(5), 0) << "health stays at zero";
}

TEST_F(Health, ZombieTakesItsDamageClampedAndIgnoresNegativeHits) {
    Frames(1);
    EXPECT_EQ(zombie->GetCurrentHealth(), 150) << "a zombie comes alive at full health";
    EXPECT_EQ(zombie->TakeDamage(-20), 150);
    EXPECT_EQ(zombie->TakeDamage(40), 110);
    EXPECT_EQ(zombie->TakeDamage(1000), 0);
    zombie->SetHealth(3700);
    EXPECT_EQ(zombie->maxHealth, 3700);
    // Brings the zombie down to 3000, so that reading 3700 after the toggle proves a refill and
    // not just an untouched value.
    zombie->TakeDamage(700);
    zombie->gameObject().SetActive(false);
    zombie->gameObject().SetActive(true);
    EXPECT_EQ(zombie->GetCurrentHealth(), 3700) << "enabling restores a zombie's health";
}

TEST_F(Health, BarShowsOnAHitFollowsTheHealthAndHidesAfterwards) {
    Frames(1);
    hero->ShowHideBar(false);
    keys::CurrentLevelHealth.Set(4);
    hero->TakeDamage(1);
    EXPECT_TRUE(BarShown());
    // Level 4 costs 20 a hit, so the fill should have reached 0.8 by now. With the next wait, 1.4
    // s have passed since the hit, beyond the 1.3 s hide delay.
    Seconds(0.6f);
    EXPECT_NEAR(fill->fillAmount(), 0.8f, 1e-3f);
    Seconds(0.8f);
    EXPECT_FALSE(BarShown()) << "hidden 1.3 s after the last change";
    hero->TakeDamage(1);
    Seconds(1.0f);
    hero->TakeDamage(1);
    // Two seconds after the earlier hit but one second after the latest, so the bar would be gone
    // if the hide still counted from the earlier one.
    Seconds(1.0f);
    EXPECT_TRUE(BarShown()) << "each change restarts the hide";
    // Three hits have left 40, so two of these empty the bar and the other three land at zero
    // health. No time passes before the check.
    for (int i = 0; i < 5; ++i) hero->TakeDamage(1);
    EXPECT_FALSE(BarShown()) << "an empty bar is hidden at once";
}

TEST_F(Health, BarFrameFollowsTheHealthLevel) {
    // Stored before the first frame, so the right frame must appear without a call from the test;
    // the later change to 9 is followed by an explicit PlayerHealthBarSet.
    keys::CurrentLevelHealth.Set(5);
    Frames(1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(frames[size_t(i)]->activeSelf(), i == 4);
    keys::CurrentLevelHealth.Set(9);
    hero->PlayerHealthBarSet();
    for (auto* f : frames) EXPECT_FALSE(f->activeSelf()) << "no frame for a level outside 1..6";
}

TEST_F(Health, EndlessHealthPowerUpRaisesWhatIsLeft) {
    Frames(1);
    gm->isEndless = true;
    EndlessLevel::instance()->currHealth = 2;
    // Health is written directly to fix the starting point: 50 rises to 66 at endless level 2, a
    // full 100 stays 100, and a Damage power-up leaves 40 alone.
    hero->currentHealth = 50;
    EndlessLevel::OnEndlessLevelPowerup.Raise(PowerUpType::Health);
    EXPECT_EQ(hero->currentHealth, 66);
    EXPECT_NEAR(fill->fillAmount(), 0.66f, 1e-4f);
    hero->currentHealth = 100;
    EndlessLevel::OnEndlessLevelPowerup.Raise(PowerUpType::Health);
    EXPECT_EQ(hero->currentHealth, 100);
    hero->currentHealth = 40;
    EndlessLevel::OnEndlessLevelPowerup.Raise(PowerUpType::Damage);
    EXPECT_EQ(hero->currentHealth, 40);
}

TEST_F(Health, TankMakesTheHeroInvulnerableUntilItsCountdownRunsOut) {
    Frames(1);
    fight->StartFight();
    std::vector<bool> revives;
    uint64_t id = GameManager::OnPlayerRevive.Add([&](bool explosion) { revives.push_back(explosion); });
    gm->TankSelect();
    // For a tank the returned 1 is not the remaining health, which stays at 100.
    EXPECT_EQ(hero->TakeDamage(50), 1);
    EXPECT_EQ(hero->currentHealth, 100);
    Seconds(0.7f + 5.5f);
    EXPECT_NEAR(hero->BarFill(), 0.5f, 0.02f) << "the bar drains linearly over 11 s after 0.7 s";
    for (auto* f : frames) EXPECT_FALSE(f->activeSelf());
    // This brings the total to 11.65 s, just short of the end at 0.7 + 11 = 11.7 s; the next 0.1 s
    // crosses it.
    Seconds(5.45f);
    EXPECT_TRUE(gm->isTank);
    Seconds(0.1f);
    EXPECT_FALSE(gm->isTank) << "the tank is left when the countdown ends";
    EXPECT_TRUE(movement->isDead || !revives.empty());
    Seconds(0.15f);
    EXPECT_EQ(revives, std::vector<bool>{true}) << "then the hero is revived";
    EXPECT_EQ(hero->currentHealth, 100);
    // The listener holds a reference to the local vector and the event is static, so it must be
    // removed before the test returns.
    GameManager::OnPlayerRevive.Remove(id);
    fight->StopFight(false);
}

TEST_F(Health, TankCountdownWaitsForAFightAndStopsWhenTheTankIsLeft) {
    Frames(1);
    gm->TankSelect();
    // Longer than the whole 11.7 s countdown, so one running outside a fight would have ended the
    // tank by now.
    Seconds(13);
    EXPECT_TRUE(gm->isTank) << "no countdown between fights";
    fight->StartFight();
    Seconds(3);
    EXPECT_TRUE(hero->TankCounting());
    gm->TankDestroy();
    EXPECT_FALSE(hero->TankCounting());
    // With the 3 s already counted this makes 13 s, enough for a countdown that had not been
    // stopped to run out and kill the hero.
    Seconds(10);
    EXPECT_FALSE(movement->isDead);
    fight->StopFight(false);
}

TEST_F(Health, BonusLevelRestoresTheHeroWhenEnabled) {
    Frames(1);
    hero->TakeDamage(1);
    hero->gameObject().SetActive(false);
    hero->gameObject().SetActive(true);
    EXPECT_EQ(hero->currentHealth, 50) << "a normal level keeps the hero's health";
    keys::isBonusLevel.Set(true);
    hero->gameObject().SetActive(false);
    hero->gameObject().SetActive(true);
    EXPECT_EQ(hero->currentHealth, 100);
}

}  // namespace
