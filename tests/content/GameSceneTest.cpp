// The game scene as the program builds it from data/: what is shown at start, where the doors
// stand, who is registered, and the state line and bound operations the scripts use.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "base/Guard.h"
#include "combat/FightManager.h"
#include "player/GetNearEnemy.h"
#include "combat/ZombieDoor.h"
#include "content/Game.h"
#include "content/GameScene.h"
#include "core/PoolManager.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/bindings/StateReport.h"
#include "platform/nav/Navigation.h"
#include "player/Bullet.h"
#include "player/PlayerMovements.h"
#include "player/WeaponsAction.h"
#include "support/EngineFixture.h"

using namespace game;

namespace {

// Installs the whole game from the data folder before each test, so the tests start from the same
// fresh scene. They drive it as a script would, through saved keys and bound operations, and read
// it back through the state line or the objects themselves.
class GameSceneTest : public testing_support::EngineTest {
protected:
    void SetUp() override { ASSERT_TRUE(content::InstallGame(engine, {})); }
    // The state is written out as text and parsed again, so the tests see it as a reader of the
    // state line does and not as the engine holds it.
    nlohmann::json State() { return nlohmann::json::parse(eng::BuildState(engine).dump()); }
    GameManager* gm() { return GameManager::instance(); }
};

TEST_F(GameSceneTest, StartsOnMapOneWithItsHeroAndFightControllerRegistered) {
    Frames(1);
    ASSERT_EQ(gm()->worldsLvl.size(), 5u);
    // Index 0 is map 1, the only one of the five that is shown at the start.
    for (int m = 0; m < 5; ++m) EXPECT_EQ(gm()->worldsLvl[size_t(m)]->activeSelf(), m == 0);
    EXPECT_FALSE(gm()->bonusLvl->activeSelf());
    EXPECT_FALSE(gm()->endlessLvl->activeSelf());
    StaticObjs* so = StaticObjs::instance();
    ASSERT_TRUE(so->player);
    // Being registered is not enough: the hero and the fight controller must be the ones under map
    // 1, not those of a hidden map.
    EXPECT_TRUE(so->player->transform().IsChildOf(gm()->worldsLvl[0]->transform()));
    ASSERT_TRUE(so->fightManager);
    EXPECT_TRUE(so->fightManager->transform().IsChildOf(gm()->worldsLvl[0]->transform()));
    EXPECT_EQ(game::FightManager::Current()->zombiesPerlevel.size(), 10u);
    EXPECT_TRUE(PoolManager::instance()->GetZombie(ZombieType::Boss));
    // Gem is a zombie type that is never spawned, so the pool has nothing to give for it.
    EXPECT_FALSE(PoolManager::instance()->GetZombie(ZombieType::Gem));
    EXPECT_TRUE(gm()->worldsLvl[0]->GetComponent<eng::NavMeshSurface>());
}

TEST_F(GameSceneTest, EveryDoorStandsInTheBaseWallFacingIn) {
    for (size_t m = 0; m < 5; ++m) {
        eng::Object* map = gm()->worldsLvl[m].get();
        // The true includes inactive objects. Without it the doors of maps 2 to 5 would not be
        // found, because those maps are hidden.
        auto doors = map->GetComponentsInChildren<ZombieDoor>(true);
        EXPECT_GE(doors.size(), m == 0 ? 2u : 3u) << map->name();
        for (ZombieDoor* d : doors) {
            eng::Vec3 p = d->transform().position();
            eng::Vec3 in = d->transform().forward();
            // The vector from the door to the origin stands for inwards, so this relies on the
            // maps being centred there. Above 0.7 means within about 45 degrees, which leaves room
            // for a door off the middle of its wall: at (-10, 0, 2) facing +x the result is about
            // 0.98.
            EXPECT_GT(eng::Vec3::Dot(in, eng::Vec3{-p.x, 0, -p.z}.Normalized()), 0.7f)
                << d->gameObject().name() << " of " << map->name() << " faces into the base";
            ASSERT_FALSE(d->zombieSpawnPoints.empty());
            for (auto& sp : d->zombieSpawnPoints) {
                eng::Vec3 s = sp->transform().position();
                // The larger of |x| and |z| measures how far out a point is in a square base. With
                // a door at 10 along x, a spawn point at 14 passes and one at 9 would be inside.
                EXPECT_GT(std::max(std::fabs(s.x), std::fabs(s.z)), std::max(std::fabs(p.x), std::fabs(p.z)))
                    << "zombies appear outside the wall";
            }
        }
    }
}

TEST_F(GameSceneTest, StateDescribesProgressPlaceFightBalancesAndDoors) {
    Frames(2);
    // Parsed once, so the checks below describe one and the same moment.
    nlohmann::json s = State();
    EXPECT_EQ(s["progress"]["world"], 1);
    EXPECT_EQ(s["progress"]["map"], 1);
    EXPECT_EQ(s["progress"]["level"], 1);
    EXPECT_EQ(s["progress"]["totalLevel"], 1);
    EXPECT_EQ(s["progress"]["bonusDue"], false);
    EXPECT_EQ(s["place"]["kind"], "map");
    EXPECT_EQ(s["place"]["map"], 1);
    EXPECT_EQ(s["fight"]["running"], false);
    EXPECT_EQ(s["balances"]["coins"], 0);
    EXPECT_EQ(s["balances"]["money"], 15000.0);
    ASSERT_EQ(s["doors"].size(), 2u);
    EXPECT_EQ(s["doors"][0]["health"], 12);
    EXPECT_EQ(s["doors"][0]["brokenPlanks"], 0);
    EXPECT_EQ(s["hero"]["registered"], true);
}

TEST_F(GameSceneTest, BoundOperationsReachTheCurrentPlace) {
    Frames(1);
    auto& b = engine.bindings();
    for (const char* name : {"FightManager.StartFight", "GameManager.StartBonusLevel", "GameManager.StartEndless",
                             "GameManager.LevelRetry", "GameManager.DebugNextWorld", "GameManager.DebugKillThemAll"})
        EXPECT_TRUE(b.Has(name)) << name;
    ASSERT_TRUE(b.Call("FightManager.StartFight").ok);
    Frames(1);
    EXPECT_EQ(State()["fight"]["running"], true);
    ASSERT_TRUE(b.Call("GameManager.LevelRetry").ok);
    // No frame runs between the retry and this check, so the retry itself has to stop the fight.
    EXPECT_EQ(State()["fight"]["running"], false);
    // The call must report failure for a text it cannot read as its argument, instead of running
    // with some default.
    EXPECT_FALSE(b.Call("GameManager.Playerrevive", {"maybe"}).ok) << "a malformed argument is refused";

    // The saved keys are set before the call so that the bonus level finds a player who has
    // reached world 2 with a bonus level due.
    keys::CurrentWorld.Set(2);
    keys::isBonusLevel.Set(true);
    ASSERT_TRUE(b.Call("GameManager.StartBonusLevel").ok);
    // Gives the bonus level time to open and start its fight, which the state read next must show
    // as running.
    Seconds(0.6f);
    nlohmann::json s = State();
    EXPECT_EQ(s["place"]["kind"], "bonus");
    EXPECT_EQ(s["fight"]["running"], true);
    EXPECT_EQ(s["doors"].size(), 3u);
}

TEST_F(GameSceneTest, TheEndlessArenaCountsDownBeforeTheHeroMovesAndTheFirstZombieComes) {
    Frames(1);
    keys::CurrentWorld.Set(2);
    ASSERT_TRUE(engine.bindings().Call("GameManager.StartEndless").ok);
    // The fight starts 1 s after the button; the count-down's four images take 0.57 s each (each
    // wait ends on the frame after it, so 0.583 s at 60 frames a second).
    Seconds(0.9f);
    FightManager* fm = FightManager::Current();
    ASSERT_TRUE(fm && fm->isEndless);
    ASSERT_EQ(fm->countStart.size(), 4u);
    // -1 means not seen yet, so each time is recorded once, at the first frame where its condition
    // holds.
    double started = -1, moved = -1, firstZombie = -1;
    std::vector<int> shown;  // which image shows, frame by frame, when it changes
    // Five seconds of frames, enough for the last event, expected 3.28 s after the fight starts.
    for (int i = 0; i < 60 * 5; ++i) {
        int now = -1;
        for (int k = 0; k < 4; ++k)
            if (fm->countStart[size_t(k)]->activeInHierarchy()) now = k;
        // Only changes are kept, and -1 stands for no image. The expected list therefore proves
        // the order and also that the images follow without a gap, since an empty frame between
        // two of them would add another -1.
        if (shown.empty() || shown.back() != now) shown.push_back(now);
        if (started < 0 && fm->isFight) started = engine.time().time;
        auto* pm = static_cast<PlayerMovements*>(StaticObjs::instance()->playerMovement.get());
        if (moved < 0 && started >= 0 && pm && pm->isMove) moved = engine.time().time;
        if (firstZombie < 0 && !fm->currentEnemiesWave.empty()) firstZombie = engine.time().time;
        Frames(1);
    }
    ASSERT_GE(started, 0);
    EXPECT_EQ(shown, (std::vector<int>{-1, 0, 1, 2, 3, -1}));
    // Four images of 0.57 s make 2.28 s. With each wait rounded up to a whole frame it is nearer
    // 2.33 s, and the tolerance of 0.08 covers that. The first zombie follows one second later.
    EXPECT_NEAR(moved - started, 2.28, 0.08) << "the hero moves once the count-down is over";
    EXPECT_NEAR(firstZombie - started, 3.28, 0.08);
}

TEST_F(GameSceneTest, TheTankFiresAShellASecondFromItsTurretFacingTheTarget) {
    Frames(1);
    StaticObjs* so = StaticObjs::instance();
    ASSERT_TRUE(so->tank) << "the hero's tank registers with its place";
    ASSERT_TRUE(so->tank->spawnPoint);
    EXPECT_FALSE(so->tank->transform().GetChild(0)->gameObject().activeSelf()) << "hidden outside tank mode";
    keys::CurrentLevel.Set(9);  // enough zombies to fire at for a while
    // Tank mode is chosen before the fight starts; one frame later the tank's body must be
    // showing.
    ASSERT_TRUE(engine.bindings().Call("GameManager.TankSelect").ok);
    ASSERT_TRUE(engine.bindings().Call("FightManager.StartFight").ok);
    Frames(1);
    EXPECT_TRUE(so->tank->transform().GetChild(0)->gameObject().activeInHierarchy());

    auto* gun = so->player->GetComponent<WeaponsAction>();
    ASSERT_TRUE(gun);
    // The spawn point sits at the barrel's mouth under the turret, so its parent is the part that
    // turns.
    eng::Transform& turret = *so->tank->spawnPoint->transform().parent();
    std::vector<double> shellTimes;
    int shells = gun->TankShellsFired();
    float worstAim = 0;
    // After a change of target the turret may still finish its turn to the old one before it starts
    // its turn to the new one: it is judged once it has had both turns' time.
    const eng::Object* lastTarget = nullptr;
    double targetSince = 0;
    // Stops after five shells, or after nine seconds if the tank fires fewer.
    for (int i = 0; i < 60 * 9 && shellTimes.size() < 5; ++i) {
        Frames(1);
        if (auto* h = static_cast<PlayerMovements*>(so->playerMovement.get()); h && h->target.get() != lastTarget) {
            lastTarget = h->target.get();
            targetSince = engine.time().time;
        }
        // The counter has not moved, so no shell left in this frame and there is nothing to judge.
        if (gun->TankShellsFired() == shells) continue;
        shells = gun->TankShellsFired();
        shellTimes.push_back(engine.time().time);
        // The shell just made is a rocket of the hero's, leaving the barrel's mouth.
        Bullet* shell = nullptr;
        // The new shell is picked out as a rocket, not an effect shell, within 1 unit of the
        // barrel's mouth. An earlier shell that has flown further off is not mistaken for it.
        for (Bullet* b : scene.FindObjectsOfType<Bullet>())
            if (!b->isFxShell && b->bulletType == WeaponType::RocketLauncher &&
                eng::Vec3::Distance(b->transform().position(), so->tank->spawnPoint->transform().position()) < 1.0f)
                shell = b;
        ASSERT_TRUE(shell) << "shell " << shells;
        EXPECT_EQ(shell->bulletProvider, BulletProvider::Player);
        auto* hero = static_cast<PlayerMovements*>(so->playerMovement.get());
        // The first shell is not judged, nor is one fired within two turret turns of a change of
        // target.
        if (shellTimes.size() >= 2 && hero->target && engine.time().time - targetSince > 2 * PlayerMovements::kFaceTurret) {
            eng::Vec3 to = hero->target->transform().position() - turret.position();
            // Heights are dropped so that only the heading counts; the target's height differing
            // from the turret's would otherwise add to the angle.
            to.y = 0;
            eng::Vec3 fwd = turret.forward();
            fwd.y = 0;
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // gives NaN, hence the clamp.
            float deg =
                std::acos(std::clamp(eng::Vec3::Dot(to.Normalized(), fwd.Normalized()), -1.0f, 1.0f)) * eng::kRad2Deg;
            worstAim = std::max(worstAim, deg);
        }
    }
    // Three shells give at least two intervals to compare.
    ASSERT_GE(shellTimes.size(), 3u) << "the tank fires while it has a target";
    for (size_t i = 1; i < shellTimes.size(); ++i)
        EXPECT_NEAR(shellTimes[i] - shellTimes[i - 1], 1.0, 0.05) << "shell " << i;
    EXPECT_LT(worstAim, 20.0f) << "the turret faces the target";
}

TEST_F(GameSceneTest, GuardsShootTheZombiesOfAMapTwoFight) {
    // The keys are changed after the install but before the first frame, and the check that map 2
    // is active shows that this is early enough.
    keys::CurrentWorld.Set(2);
    keys::CurrentWorldIndex.Set(2);
    // The hero holds a sword, so what dies far from it is the guards' doing.
    keys::CurrentWeapon.Set(int(WeaponType::Katana));
    Frames(1);
    eng::Object* map = gm()->worldsLvl[1].get();
    ASSERT_TRUE(map->activeSelf());
    auto guards = map->GetComponentsInChildren<Guard>();
    ASSERT_EQ(guards.size(), 2u);
    ASSERT_TRUE(engine.bindings().Call("FightManager.StartFight").ok);
    bool aimed = false, hit = false;
    for (int i = 0; i < 60 * 20; ++i) {
        Frames(1);
        // Inactive bullets are searched too, since a bullet that has hit may already be hidden by
        // the time the frame ends.
        for (Bullet* b : scene.FindObjectsOfType<Bullet>(true))
            hit = hit || (b->bulletProvider == BulletProvider::Guard && b->isHit);
        for (Guard* g : guards) {
            if (!g->isTarget || !g->target) continue;
            // Both sides are squared distances, which saves a square root: an offset of (3, 0, 4)
            // gives 25. kRangeDefault must be read as a squared range here.
            const float d2 = (g->target->transform().position() - g->transform().position()).LengthSquared();
            EXPECT_LT(d2, GetNearEnemy::kRangeDefault) << "a guard's target is in its range";
            eng::Vec3 to = g->target->transform().position() - g->transform().position();
            to.y = 0;
            // Within about 18 degrees of the target. Targets closer than 1 unit are left out, as
            // their direction says little about aiming.
            if (to.LengthSquared() > 1 && eng::Vec3::Dot(to.Normalized(), g->transform().forward()) > 0.95f)
                aimed = true;
        }
    }
    int rounds = 0;
    for (Guard* g : guards) rounds += static_cast<WeaponsAction*>(g->weapons.get())->RoundsFired();
    EXPECT_GT(rounds, 10);
    EXPECT_TRUE(hit) << "guard bullets hit zombies";
    EXPECT_TRUE(aimed) << "a guard turns to its target";
    nlohmann::json s = State();
    ASSERT_EQ(s["guards"].size(), 2u);
    EXPECT_EQ(s["guards"][0]["post"], "GuardPost_1");
    // The state line has to agree with the count taken from the weapons above.
    EXPECT_GT(s["guards"][0]["rounds"].get<int>() + s["guards"][1]["rounds"].get<int>(), 10);
}

// Uses a bare engine and not the fixture, whose set-up would already have installed the game from
// good data.
TEST(GameSceneData, BadDataBuildsNothingAndSaysWhy) {
    eng::Engine engine;
    // The variable must be set before the install reads it. It is removed right after the call,
    // before the checks, so that later tests in this process use the normal data folder.
    setenv("GATEHOLD_DATA", "/nonexistent-gatehold-data", 1);
    eng::LogCapture cap;
    bool ok = content::InstallGame(engine, {});
    unsetenv("GATEHOLD_DATA");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(cap.Contains("data: zombies.json: cannot be read from /nonexistent-gatehold-data"));
    // The data is refused before the scene is touched, so a failed install leaves no half-built
    // game behind.
    EXPECT_EQ(engine.scene().ObjectCount(), 0u);
}

}  // namespace
