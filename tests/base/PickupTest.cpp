// Pickups: they jump out, fly to the hero and pay their one unit once, collected within 3 of the
// hero or on reaching the point above it, wherever the hero stands.

#include <gtest/gtest.h>

#include "base/Pickup.h"
#include "base/ResourceManager.h"
#include "core/SavedKeys.h"
#include "platform/ui/Services.h"
#include "support/GameSceneFixture.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

class PickupTest : public testing_support::GameSceneTest {
protected:
    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        eng::Scene::BuildScope build(scene);
        AddZombiePools({});
        AddManagers<UiManager, SoundManager, ResourceManager>();
        hero = &scene.CreateObject("Player");
        so->player = hero;
    }
    // Drops one pickup of the pool at `at` and steps until it is gone; the seconds it took.
    double DropAndCollect(BulletsPool& pool, eng::Vec3 at) {
        eng::Object* p = pool.GetBullet(true, true);
        p->transform().SetPosition(at);
        const double start = engine.time().time;
        for (int f = 0; f < 60 * 20 && p->activeSelf(); ++f) Frames(1);
        return p->activeSelf() ? -1 : engine.time().time - start;
    }
    eng::Object* hero = nullptr;
};

TEST_F(PickupTest, APickupFliesToTheHeroAndPaysOnceWhereverTheHeroStands) {
    struct Case {
        const char* what;
        eng::Vec3 hero, drop;
        double atMost;  // seconds
    };
    const Case cases[] = {
        {"dropped next to the hero: collected as its jump ends", {0, 0, 0}, {0.5f, 0, 0.5f}, 1.25},
        {"across the base", {0, 0, 0}, {12, 0, -9}, 3.5},
        {"far from the origin", {40000.3f, 0, -52000.7f}, {40006.1f, 0, -52004.9f}, 3.5},
        {"the hero on a raised floor", {3, 2.3f, 4}, {9, 0, -4}, 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->transform().SetPosition(c.hero);
        const int before = keys::CurrentCoin.Get();
        const double took = DropAndCollect(*pools->coinCoin, c.drop);
        EXPECT_GE(took, 0) << "collected, not hovering";
        EXPECT_LE(took, c.atMost);
        Frames(2);
        EXPECT_EQ(keys::CurrentCoin.Get() - before, 1);
    }
}

TEST_F(PickupTest, EachKindPaysItsOwnCurrency) {
    DropAndCollect(*pools->coinGem, {1, 0, 1});
    DropAndCollect(*pools->coinBlue, {1, 0, 1});
    EXPECT_EQ(keys::CurrentGem.Get(), 1);
    EXPECT_EQ(keys::CurrentBlueCoin.Get(), 1);
    EXPECT_EQ(keys::CurrentCoin.Get(), 0);
}

}  // namespace
