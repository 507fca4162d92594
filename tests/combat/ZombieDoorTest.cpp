// Zombie doors: gate blows by world, planks and debris, the four repairs, door levels and looks,
// spawning from the pools, the trigger rules, and disabling a door in the middle of a fight.

#include <gtest/gtest.h>

#include "CombatScene.h"
#include "base/UpgradeGun.h"
#include "core/SavedKeys.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "player/PlayerMovements.h"

namespace {

using combat_test::CombatTest;
using game::ZombieDoor;
using game::ZombieType;

class DoorTest : public CombatTest {
protected:
    ZombieDoor& Door(int i = 0) { return *doorList[size_t(i)]; }
    bool PlankShown(ZombieDoor& d, int i) { return d.gatesWood[size_t(i)]->activeSelf(); }
    int DebrisPieces() const {
        int n = 0;
        for (auto& o : scene.Objects())
            if (!o->IsDestroyPending() && o->name() == "DoorDebris") ++n;
        return n;
    }
    int SoftPulses() {
        int n = 0;
        for (auto& p : engine.Find<eng::HapticsService>()->record()) n += p.kind == eng::HapticKind::SoftImpact;
        return n;
    }
    double LastSoftPulseTime() {
        double t = -1;
        for (auto& p : engine.Find<eng::HapticsService>()->record())
            if (p.kind == eng::HapticKind::SoftImpact) t = p.time;
        return t;
    }
};

TEST_F(DoorTest, GatePlanksBreakAtTheirThresholdsByWorld) {
    struct Case {
        int world;
        int gateHealth;
        int blows[3];  // the blow that breaks plank 0, 1 and 2
        int opensAt;   // the blow that opens the gate
    };
    const Case cases[] = {
        {1, 12, {4, 9, 12}, 12},                            // one a blow: health 8, 3, 0
        {2, 12, {4, 9, 12}, 12}, {3, 12, {2, 5, 6}, 6},     // two a blow from world 3: health 8, 2, 0
        {7, 12, {2, 5, 6}, 6},   {1, 19, {6, 14, 19}, 19},  // door level 6: 13.3, 5.7 and 0.95
    };
    Build({.doors = 1});
    Frames(2);
    ZombieDoor& d = Door();
    for (const Case& c : cases) {
        game::keys::CurrentWorld.Set(c.world);
        ZombieDoor::SetGateHealth(c.gateHealth);
        d.repairActive = true;
        d.brokenPlanks = 3;  // whole again
        d.DoorRepair(true);
        Seconds(0.5);
        int brokeAt[3] = {0, 0, 0}, openedAt = 0;
        for (int blow = 1; blow <= 25; ++blow) {
            int before = d.brokenPlanks;
            d.HitGate();
            if (d.brokenPlanks != before) brokeAt[d.brokenPlanks - 1] = blow;
            if (d.isBroken && !openedAt) openedAt = blow;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(brokeAt[i], c.blows[i]) << "world " << c.world << " plank " << i;
        EXPECT_EQ(openedAt, c.opensAt) << "world " << c.world;
        EXPECT_TRUE(d.isDoorBroken());
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(PlankShown(d, i));
    }
    EXPECT_TRUE(game::UiManager::instance()->isDoorBroken);
}

TEST_F(DoorTest, EachBrokenPlankThrowsTwoPiecesOfDebrisThatShrinkAway) {
    Build({.doors = 1});
    Frames(2);
    ZombieDoor& d = Door();
    for (int i = 0; i < 4; ++i) d.HitGate();
    EXPECT_EQ(d.brokenPlanks, 1);
    EXPECT_EQ(DebrisPieces(), 1);
    Seconds(0.05);
    EXPECT_EQ(DebrisPieces(), 2);  // the second 0.01 s later
    Seconds(6.0);
    EXPECT_EQ(DebrisPieces(), 0);
    // A blow on an open gate does nothing.
    for (int i = 0; i < 20; ++i) d.HitGate();
    int health = d.currentHealth;
    d.HitGate();
    EXPECT_EQ(d.currentHealth, health);
}

TEST_F(DoorTest, RepairRegrowsTheLastBrokenPlankFirstAndRepairAllOnlyVibrates) {
    Build({.doors = 2});
    Frames(2);
    ZombieDoor& d = Door(0);
    for (int i = 0; i < 12; ++i) d.HitGate();
    ASSERT_EQ(d.brokenPlanks, 3);
    for (int i = 0; i < 4; ++i) Door(1).HitGate();
    int repairs = 0;
    uint64_t l = ZombieDoor::OnDoorRepair.Add([&] { ++repairs; });

    // The paid repair-all: every door repairs quietly, and the button is left to its caller.
    auto* ui = game::UiManager::instance();
    ui->btnRepairDoorsShown = true;
    double start = engine.time().unscaledTime;
    ui->onDoorRepairByGem.Raise();
    EXPECT_EQ(repairs, 2);
    EXPECT_TRUE(ui->btnRepairDoorsShown);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(PlankShown(d, i));
    Frames(1);
    EXPECT_NEAR(d.gatesWood[0]->transform().localScale().x, 0.0f, 1e-6);  // plank 0 waits 0.27 s
    EXPECT_GT(d.gatesWood[2]->transform().localScale().x, 0.0f);          // plank 2 grows at once
    Seconds(0.15);
    EXPECT_GT(d.gatesWood[1]->transform().localScale().x, 0.0f);
    EXPECT_NEAR(d.gatesWood[0]->transform().localScale().x, 0.0f, 1e-6);
    Seconds(0.4);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.gatesWood[size_t(i)]->transform().localScale().x, 1.0f, 1e-4);
    EXPECT_EQ(SoftPulses(), 4);  // three planks here, one at the other door
    EXPECT_NEAR(LastSoftPulseTime() - start, 0.27, 0.04);
    EXPECT_EQ(d.currentHealth, ZombieDoor::GateHealth());
    EXPECT_FALSE(d.isBroken);
    EXPECT_FALSE(d.repairActive);

    // A repair asked for when none is allowed does nothing; one from the spot after the fight's end does.
    d.DoorRepair(false);
    EXPECT_EQ(repairs, 2);
    for (int i = 0; i < 4; ++i) d.HitGate();
    for (int i = 0; i < 4; ++i) Door(1).HitGate();
    ui->btnRepairDoorsShown = true;
    fight->isFight = true;
    game::FightManager::FightEnd.Raise(false);
    fight->isFight = false;
    EXPECT_TRUE(d.repairActive);
    EXPECT_TRUE(d.repairIcon->activeSelf());
    d.DoorRepair(false);
    EXPECT_FALSE(d.repairIcon->activeSelf());
    EXPECT_TRUE(ui->btnRepairDoorsShown);  // the other door is still broken
    Door(1).DoorRepair(false);
    EXPECT_FALSE(ui->btnRepairDoorsShown);
    EXPECT_EQ(repairs, 4);
    ZombieDoor::OnDoorRepair.Remove(l);
}

TEST_F(DoorTest, TheIntrosEndRepairsEveryDoorThroughTheGateRepairEvent) {
    Build({.doors = 2});
    game::keys::isIntroCompleted.Set(false);
    Frames(2);
    // GameManager stores the intro as completed when it wakes; the doors read it 0.1 s later.
    game::keys::isIntroCompleted.Set(false);
    Seconds(0.2);
    for (auto* d : doorList) {
        EXPECT_TRUE(d->isBroken);
        EXPECT_EQ(d->brokenPlanks, 3);
        EXPECT_FALSE(d->block->activeSelf());
    }
    game::keys::isIntroCompleted.Set(true);
    game::PlayerMovements::gateRepair.Raise();
    for (auto* d : doorList) {
        EXPECT_FALSE(d->isBroken);
        EXPECT_EQ(d->brokenPlanks, 0);
        EXPECT_TRUE(d->block->activeSelf());
    }
}

TEST_F(DoorTest, DoorLevelsSetTheGateHealthAndTheLook) {
    Build({.doors = 1});
    Frames(2);
    ZombieDoor& d = Door();
    auto shownLook = [&] {
        int shown = -1;
        for (size_t i = 0; i < d.doorLevelsDesign.size(); ++i)
            if (d.doorLevelsDesign[i]->activeSelf()) shown = int(i) + 1;
        return shown;
    };
    EXPECT_EQ(ZombieDoor::GateHealth(), 12);  // a fresh game
    EXPECT_EQ(shownLook(), 1);
    struct Case {
        float level;
        int health;  // stored after the upgrade
        int look;
    };
    const Case cases[] = {{2, 15, 2},
                          {3, 16, 3},
                          {4, 17, 4},
                          {5, 18, 5},
                          {6, 19, 6},
                          // outside 2..6, or not a whole level: nothing written, nothing repaired
                          {7, 19, 6},
                          {2.5f, 19, 6},
                          {1, 19, 6}};
    for (const Case& c : cases) {
        while (d.brokenPlanks == 0) d.HitGate();
        game::UpgradeGun::instance()->SetCurrentLevelDoors(c.level);
        game::UpgradeGun::OnDoorsUpgrade.Raise();
        EXPECT_EQ(ZombieDoor::GateHealth(), c.health) << "level " << c.level;
        EXPECT_EQ(shownLook(), c.look) << "level " << c.level;
        bool applied = c.level >= 2 && c.level <= 6 && c.level == float(int(c.level));
        EXPECT_EQ(d.brokenPlanks, applied ? 0 : 1) << "level " << c.level;
        d.repairActive = true;
        d.DoorRepair(true);
    }
    // A door enabled again starts with a whole gate at the stored health.
    for (int i = 0; i < 6; ++i) d.HitGate();
    d.gameObject().SetActive(false);
    d.gameObject().SetActive(true);
    EXPECT_EQ(d.currentHealth, 19);
    EXPECT_EQ(d.brokenPlanks, 0);
}

TEST_F(DoorTest, AnEmptyBatchCreatesNothingAndEndsTheSpawnRoutine) {
    Build({.levels = {Normals(0)}, .doors = 1});
    Frames(2);
    fight->StartFight();
    EXPECT_TRUE(Door().IsSpawning());
    Seconds(0.37 + 0.5 + 0.17 + 0.1);
    EXPECT_FALSE(Door().IsSpawning());
    EXPECT_TRUE(AllZombies().empty());
    EXPECT_EQ(pools->zombiePools[size_t(game::ZombieType::Normal)]->CreatedCount(), 0u);
}

TEST_F(DoorTest, ZombiesAreMadeAsleepBehindTheDoorThenLetOutOneByOne) {
    Build({.levels = {Normals(4)}, .doors = 1});
    Frames(2);
    ZombieDoor& d = Door();
    fight->StartFight();
    // One made a frame; the first comes out 0.17 s after the last was made.
    for (int f = 0; f < 120 && d.zombies.size() < 4; ++f) Frames(1);
    ASSERT_EQ(d.zombies.size(), 4u);
    EXPECT_TRUE(d.zombiesOut.empty());
    for (auto& h : d.zombies) {
        EXPECT_FALSE(h->activeSelf());
        EXPECT_TRUE(h->GetComponent<game::Zombie>()->isInPool);  // never woken yet
        EXPECT_EQ(h->transform().parent(), &pools->zombiePools[size_t(game::ZombieType::Normal)]->transform());
        // At a spawn point behind the gate.
        EXPECT_LT(d.transform().InverseTransformPoint(h->transform().position()).z, -5.0f);
    }
    EXPECT_EQ(fight->currentEnemiesWave.size(), 4u);
    int outBefore = 0;
    for (int step = 0; step < 40 && d.zombiesOut.size() < 4; ++step) {
        Seconds(0.1);
        EXPECT_LE(int(d.zombiesOut.size()), outBefore + 1);  // never two in one 0.1 s step
        outBefore = int(d.zombiesOut.size());
    }
    EXPECT_EQ(d.zombiesOut.size(), 4u);
    for (auto& h : d.zombiesOut) {
        auto* z = h->GetComponent<game::Zombie>();
        EXPECT_TRUE(h->activeSelf());
        EXPECT_FALSE(z->isInPool);
        EXPECT_EQ(z->door.get(), &d);
        EXPECT_EQ(z->DoorId, ZombieDoor::IdOf(d.gameObject()));
    }
}

TEST_F(DoorTest, OnlyZombiesOnTheirLayerWithTheirTagStartBeatingTheGate) {
    Build({.doors = 1});
    Frames(2);
    ZombieDoor& d = Door();
    game::Zombie& z = Spawn(ZombieType::Normal, {0, 0, -20});
    z.SetTarget(&d.gameObject(), d.gateObstacle.get());
    Frames(1);
    auto* capsule = z.GetComponent<eng::CapsuleCollider>();
    auto* laser = z.laserCollider->GetComponent<eng::CapsuleCollider>();

    d.OnTriggerEnter(*laser);  // the laser's target layer
    EXPECT_NE(z.anim->currentClip(), 0);
    z.gameObject().SetTag("Untagged");
    d.OnTriggerEnter(*capsule);
    EXPECT_NE(z.anim->currentClip(), 0);
    z.gameObject().SetTag("Zombie");
    d.OnTriggerEnter(*capsule);
    EXPECT_EQ(z.anim->currentClip(), 0);
    EXPECT_FLOAT_EQ(z.anim->speed, 1.0f);
    // Staying inside a standing gate changes nothing; once it is open it sends the zombie on.
    d.OnTriggerStay(*capsule);
    EXPECT_TRUE(z.IsInDoor());
    while (!d.isBroken) d.HitGate();
    d.OnTriggerStay(*capsule);
    EXPECT_FALSE(z.IsInDoor());
    EXPECT_EQ(z.anim->currentClip(), 1);
    EXPECT_FLOAT_EQ(z.anim->speed, z.animDefaultSpeed);
    // And a zombie entering an open gate does not stop to beat it.
    game::Zombie& other = Spawn(ZombieType::Normal, {3, 0, -20});
    Frames(1);
    d.OnTriggerEnter(*other.GetComponent<eng::CapsuleCollider>());
    EXPECT_NE(other.anim->currentClip(), 0);
}

TEST_F(DoorTest, TheTriggerVolumeSeesAZombieWalkIntoTheApproach) {
    Build({.doors = 1});
    Frames(2);
    ZombieDoor& d = Door();
    eng::Vec3 outside = d.transform().TransformPoint({0, 0, -8});
    game::Zombie& z = Spawn(ZombieType::Normal, outside);
    z.SetTarget(&d.gameObject(), d.gateObstacle.get());
    // Moved by the test, not by its agent.
    z.SetEnabled(false);
    z.agent->SetEnabled(false);
    Frames(3);
    EXPECT_NE(z.anim->currentClip(), 0);
    z.transform().SetPosition(d.transform().TransformPoint({0, 0, -1}));
    Frames(3);
    EXPECT_EQ(z.anim->currentClip(), 0);
}

TEST_F(DoorTest, DisablingADoorMidFightSendsItsHiddenAndLivingZombiesAtTheHero) {
    Build({.levels = {Normals(8)}, .doors = 1});
    Frames(2);
    ZombieDoor& d = Door();
    fight->StartFight();
    Seconds(1.6);
    ASSERT_EQ(d.zombies.size(), 8u);
    ASSERT_GT(d.zombiesOut.size(), 0u);
    ASSERT_LT(d.zombiesOut.size(), 8u);
    std::vector<eng::Handle<eng::Object>> all = d.zombies;
    d.gameObject().SetActive(false);
    for (auto& h : all) {
        ASSERT_TRUE(h);
        auto* z = h->GetComponent<game::Zombie>();
        EXPECT_TRUE(h->activeSelf());
        EXPECT_FALSE(z->IsInDoor());
        EXPECT_EQ(z->anim->currentClip(), 1);
    }
    EXPECT_TRUE(d.zombies.empty());
    EXPECT_TRUE(d.zombiesOut.empty());
    EXPECT_FALSE(d.IsSpawning());
}

}  // namespace
