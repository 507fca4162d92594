// The first fight of the game on the real scene: zombies beat each gate down one plank at a time at
// 70, 30 and 5 percent of its health, the debug kill ends it, and the level is won one second after
// the last kill.

#include <gtest/gtest.h>
#include <map>

#include "combat/FightManager.h"
#include "combat/ZombieDoor.h"
#include "content/Game.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "support/EngineFixture.h"

using namespace game;

namespace {

class FirstFight : public testing_support::EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(content::InstallGame(engine, {}));
        // A sword only reaches zombies at the hero's feet, and the map's guard post is taken away
        // (its gun reaches the north gate): the gates are left to the zombies.
        ASSERT_TRUE(engine.bindings().Call("WeaponsManager.SetCurrentWeapon", {"Katana"}).ok);
        eng::Transform* guards = GameManager::instance()->worldsLvl[0]->transform().Find("Guards");
        ASSERT_TRUE(guards);
        guards->gameObject().SetActive(false);
        Frames(1);
        fight = FightManager::Current();
        ASSERT_TRUE(fight);
        doors = GameManager::instance()->worldsLvl[0]->GetComponentsInChildren<ZombieDoor>();
        ASSERT_EQ(doors.size(), 2u);
    }
    FightManager* fight = nullptr;
    std::vector<ZombieDoor*> doors;
};

TEST_F(FirstFight, GatesBreakPlankByPlankAtTheirThresholdsAndTheWinFollowsTheLastKill) {
    fight->StartFight();
    // (health at which each plank went) per door, and every health the gate passed through.
    std::map<ZombieDoor*, std::vector<int>> plankAt, healths;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        Frames(1);
        for (ZombieDoor* d : doors) {
            int h = d->currentHealth;
            auto& seen = healths[d];
            if (seen.empty() || seen.back() != h) seen.push_back(h);
            while (int(plankAt[d].size()) < d->brokenPlanks) plankAt[d].push_back(h);
            int planksShown = 0;
            for (auto& p : d->gatesWood) planksShown += p->activeSelf() ? 1 : 0;
            ASSERT_EQ(planksShown, 3 - d->brokenPlanks) << "each broken plank is hidden";
            ASSERT_EQ(d->isBroken, h <= 0);
        }
        // Every door that was dealt zombies goes down; one dealt none stays whole.
        bool allDown = frame > 120;
        for (ZombieDoor* d : doors) allDown &= d->isBroken || d->zombies.empty();
        if (allDown) break;
    }
    int beaten = 0;
    for (ZombieDoor* d : doors) {
        SCOPED_TRACE(d->gameObject().name());
        if (d->zombies.empty()) {
            EXPECT_EQ(healths[d], std::vector<int>{12});
            continue;
        }
        ++beaten;
        EXPECT_EQ(plankAt[d], (std::vector<int>{8, 3, 0})) << "planks go at 70, 30 and 5 percent of 12";
        std::vector<int> expected;
        for (int h = 12; h >= 0; --h) expected.push_back(h);
        EXPECT_EQ(healths[d], expected) << "in world 1 each blow costs one";
    }
    EXPECT_GE(beaten, 1);
    EXPECT_TRUE(fight->isFight);
    EXPECT_EQ(fight->LiveEnemies(), 4);

    GameManager::instance()->DebugKillThemAll();
    EXPECT_EQ(fight->LiveEnemies(), 0);
    int framesToWin = 0;
    while (fight->isFight && framesToWin < 600) {
        Frames(1);
        ++framesToWin;
    }
    EXPECT_NEAR(framesToWin / 60.0, 1.0, 1.5 / 60.0) << "won one second after the last kill";
    EXPECT_EQ(keys::CurrentLevel.Get(), 2);
    EXPECT_EQ(keys::CurrentLevelTotal.Get(), 2);
    EXPECT_EQ(keys::CurrentWorld.Get(), 1);
}

}  // namespace
