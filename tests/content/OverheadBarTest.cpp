// Widgets that stand over the world: the health bar over the hero (it follows the hero's head on
// screen while a fight runs, fills with the health left, marks the hits the hero can take, goes when
// the hero falls and between fights) and the tutorial's arrow over the area to build.

#include <gtest/gtest.h>

#include "combat/FightManager.h"
#include "combat/HealthSys.h"
#include "content/Game.h"
#include "content/OverheadBar.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"
#include "ui/Tutorial.h"

using namespace game;

namespace {

class OverheadBarTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Frames(2);
        hero = StaticObjs::instance()->player.get();
        ASSERT_TRUE(hero);
        health = hero->GetComponent<HealthSys>();
        bar = hero->GetComponent<content::OverheadBar>();
        ASSERT_TRUE(health && bar && bar->widget());
        body = &bar->widget()->transform().GetChild(0)->gameObject();
    }
    bool BarSeen() const { return body->activeSelf() && health->BarShown(); }
    eng::Object* hero = nullptr;
    HealthSys* health = nullptr;
    content::OverheadBar* bar = nullptr;
    eng::Object* body = nullptr;
};

TEST_F(OverheadBarTest, ShowsOverTheHeroOnlyWhileAFightRunsAndFillsWithTheHealthLeft) {
    EXPECT_FALSE(body->activeSelf()) << "no bar between fights";
    ASSERT_TRUE(health->imgHealthBar);
    EXPECT_FALSE(health->autoHideBar) << "the hero's bar stays for the whole fight";

    FightManager::Current()->StartFight();
    Frames(2);
    ASSERT_TRUE(BarSeen());
    // Over the hero's head: the widget's place is where the camera sees a point above the hero.
    eng::Camera* cam = eng::Camera::main();
    ASSERT_TRUE(cam);
    eng::Vec3 feet = cam->WorldToScreenPoint(hero->transform().position());
    eng::Vec3 head = cam->WorldToScreenPoint(hero->transform().position() + eng::Vec3{0, content::kOverheadBarHeight, 0});
    auto* rt = bar->widget()->GetComponent<eng::ui::RectTransform>();
    const eng::RenderWorld& rw = eng::RenderWorld::Of(engine);
    const float scale = rt->rootCanvas()->ScaleFor(float(rw.screenWidth), float(rw.screenHeight));
    eng::Vec2 at = rt->anchoredPosition() * scale + eng::Vec2{rw.screenWidth * 0.5f, rw.screenHeight * 0.5f};
    EXPECT_NEAR(at.x, head.x, 1.0f);
    EXPECT_NEAR(at.y, head.y, 1.0f);
    EXPECT_GT(at.y, feet.y) << "above the hero, not at its feet";

    // Health level 1: two hits, one mark between them; a hit halves the fill.
    EXPECT_TRUE(health->playerHealthBars[0]->activeSelf());
    EXPECT_EQ(health->playerHealthBars[0]->transform().childCount(), 1);
    for (size_t i = 1; i < health->playerHealthBars.size(); ++i) EXPECT_FALSE(health->playerHealthBars[i]->activeSelf());
    health->TakeDamage(10);
    Seconds(0.6);
    EXPECT_NEAR(health->imgHealthBar->fillAmount(), 0.5f, 0.01f);
    Seconds(2);
    EXPECT_TRUE(BarSeen()) << "not hidden 1.3 s after the hit: it stays while the fight runs";

    // The hero falls: the bar goes.
    health->TakeDamage(10);
    Frames(1);
    EXPECT_FALSE(health->BarShown());

    FightManager::Current()->StopFight(false);
    Frames(2);
    EXPECT_FALSE(body->activeSelf()) << "gone after the fight";
}

TEST_F(OverheadBarTest, ThePartnerHasItsOwnBarWhichGoesWithIt) {
    FightManager::Current()->StartFight();
    FightManager::Current()->AddAi();
    Frames(2);
    eng::Object* partner = StaticObjs::instance()->aiPlayer.get();
    ASSERT_TRUE(partner);
    auto* partnerBar = partner->GetComponentInChildren<content::OverheadBar>();
    ASSERT_TRUE(partnerBar && partnerBar->isAi && partnerBar->widget());
    auto* partnerHealth = partnerBar->GetComponent<HealthSys>();
    ASSERT_TRUE(partnerHealth && partnerHealth->imgHealthBar);
    // Its frame is the second one: three hits of 34.
    EXPECT_TRUE(partnerHealth->playerHealthBars[1]->activeSelf());
    EXPECT_EQ(partnerHealth->playerHealthBars[1]->transform().childCount(), 2);
    EXPECT_TRUE(partnerBar->widget()->transform().GetChild(0)->gameObject().activeSelf());
    eng::Handle<eng::Object> widget = partnerBar->widget();
    scene.Destroy(partner);
    Frames(2);
    EXPECT_FALSE(widget) << "no bar left on screen for a partner that is gone";
}

TEST_F(OverheadBarTest, TheBossBarShowsWithEachHitAndGoesAfterwards) {
    FightManager::Current()->StartFight();
    eng::Object* boss = nullptr;
    {
        eng::Scene::BuildScope asleep(scene);
        boss = PoolManager::instance()->GetZombie(ZombieType::Boss)->GetBullet(false, true);
    }
    ASSERT_TRUE(boss);
    // Far beyond every shooter's reach: only the test's hits land.
    boss->transform().SetPosition(hero->transform().position() + eng::Vec3{0, 0, 120});
    boss->SetActive(true);
    Frames(2);
    auto* bossBar = boss->GetComponent<content::OverheadBar>();
    ASSERT_TRUE(bossBar && bossBar->isBoss && bossBar->widget());
    auto* bossHealth = boss->GetComponent<HealthSys>();
    EXPECT_TRUE(bossHealth->autoHideBar);
    // Its full health is shown as it comes, and goes 1.3 s later.
    Seconds(1.5);
    EXPECT_FALSE(bossHealth->BarShown()) << "no bar while nothing hits it";
    bossHealth->TakeDamage(bossHealth->maxHealth / 4);
    Seconds(0.6);
    EXPECT_TRUE(bossHealth->BarShown());
    EXPECT_NEAR(bossHealth->imgHealthBar->fillAmount(), 0.75f, 0.01f);
    Seconds(1);
    EXPECT_FALSE(bossHealth->BarShown()) << "gone 1.3 s after the last hit";
}

TEST_F(OverheadBarTest, TheBuildArrowShowsOverTheTutorialAreaWhileTheBuildHintShows) {
    eng::Object* hint = Tutorial::instance()->tutObj_3_Build.get();
    ASSERT_TRUE(hint);
    // The first map's arrow is the first made.
    eng::Object* arrow = scene.Find("TutorialArrow");
    ASSERT_TRUE(arrow) << "an arrow for the first map's tutorial area";
    eng::Object& body = arrow->transform().GetChild(0)->gameObject();
    EXPECT_FALSE(body.activeSelf());
    hint->SetActive(true);
    Frames(1);
    EXPECT_TRUE(body.activeSelf());
    hint->SetActive(false);
    Frames(1);
    EXPECT_FALSE(body.activeSelf());
}

TEST(OverheadBarHits, EachFrameMarksTheHitsItsHealthLevelTakes) {
    // The hits to fall at each health level, from the damage of one hit on 100 health.
    for (int level = 1; level <= 6; ++level) {
        const int damage = HealthSys::HeroDamage(level, false);
        EXPECT_EQ(content::OverheadBar::HitsForLevel(level), (100 + damage - 1) / damage) << level;
    }
    EXPECT_EQ(content::OverheadBar::HitsForLevel(0), 2);
    EXPECT_EQ(content::OverheadBar::HitsForLevel(7), 2);
}

}  // namespace
