// Zombies on the real map 1 with its nav mesh: they walk to their gate, beat it down plank by plank
// at the gate's thresholds, pass once it is open and run for the hero.

#include <gtest/gtest.h>
#include <map>

#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "combat/ZombieDoor.h"
#include "content/DataPath.h"
#include "content/GameData.h"
#include "content/GameScene.h"
#include "core/StaticObjs.h"
#include "platform/nav/NavWorld.h"
#include "platform/ui/Services.h"
#include "player/GetNearEnemy.h"
#include "player/PlayerCollision.h"
#include "support/EngineFixture.h"

namespace {

class ZombieWalkTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        content::GameData data;
        std::string error;
        ASSERT_TRUE(content::LoadGameData(content::DataDir(), data, error)) << error;
        content::BuildGameScene(engine, data, {});
        Frames(3);
        // The map's nav mesh is built from its floor and walls.
        eng::NavWorld* nav = eng::NavWorld::Current();
        ASSERT_TRUE(nav && nav->activeSurface());
        ASSERT_GT(nav->lastBuild().triangles, 0);
    }
};

TEST_F(ZombieWalkTest, ZombiesBeatTheirGateDownPlankByPlankThenRunForTheHero) {
    game::StaticObjs* so = game::StaticObjs::instance();
    game::FightManager* fight = game::FightManager::Current();
    ASSERT_TRUE(fight);
    eng::Object* hero = so->player.get();
    ASSERT_TRUE(hero);
    // The hero neither shoots nor can be hurt here: only the zombies' own walk is watched.
    for (auto* f : hero->GetComponentsInChildren<game::GetNearEnemy>(true)) f->SetEnabled(false);
    for (auto* c : hero->GetComponentsInChildren<game::PlayerCollision>(true)) c->SetEnabled(false);
    fight->StartFight();

    struct Seen {
        int planks = 0;
        std::vector<int> healthAtBreak;
    };
    std::map<game::ZombieDoor*, Seen> seen;
    auto doors = scene.FindObjectsOfType<game::ZombieDoor>();
    ASSERT_GE(doors.size(), 2u);
    bool reachedHero = false;
    for (int frame = 0; frame < 60 * 60 && !reachedHero; ++frame) {
        Frames(1);
        for (auto* d : doors) {
            Seen& s = seen[d];
            if (d->brokenPlanks != s.planks) {
                EXPECT_EQ(d->brokenPlanks, s.planks + 1) << d->gameObject().name();
                s.planks = d->brokenPlanks;
                s.healthAtBreak.push_back(d->currentHealth);
            }
        }
        for (auto* z : scene.FindObjectsOfType<game::Zombie>())
            if (!z->IsInDoor() && eng::Vec3::Distance(z->transform().position(), hero->transform().position()) < 2.5f)
                reachedHero = true;
    }
    EXPECT_TRUE(reachedHero);
    int opened = 0;
    for (auto& [d, s] : seen) {
        if (!d->isBroken) continue;
        ++opened;
        // World 1, health 12: the planks go at 8, 3 and 0.
        EXPECT_EQ(s.healthAtBreak, (std::vector<int>{8, 3, 0})) << d->gameObject().name();
    }
    EXPECT_GE(opened, 1);
    EXPECT_TRUE(fight->isFight);
}

}  // namespace
