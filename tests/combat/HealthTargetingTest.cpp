// The nearest-enemy finder of every shooter: ranges by shooter and weapon, ties, hidden zombies, and
// the search's rhythm through the fight, the hero's death and a revive.

#include <gtest/gtest.h>
#include <cmath>

#include "base/Guard.h"
#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "content/GameData.h"
#include "content/ZombiePrefabs.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/ui/Services.h"
#include "player/DroneFollow.h"
#include "player/GetNearEnemy.h"
#include "player/PlayerCollision.h"
#include "player/PlayerMovements.h"
#include "player/WeaponsManager.h"
#include "store/StoreSkin.h"
#include "support/GameSceneFixture.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

// Checks which zombie a GetNearEnemy picks and when it looks for one. Enemy places an object and
// registers it in the fight's current wave, and Closest runs one search over that wave from a
// chosen point, without timers. The later tests instead let frames run and read the target that
// the finder hands to PlayerMovements or Guard, driven by the start and end of the fight, the
// hero's death and a revive. Those steps depend on elapsed time, so the waits in a test build on
// one another.
class Targeting : public testing_support::GameSceneTest {
protected:
    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        eng::Scene::BuildScope build(scene);
        AddManagers<StaticObjs, UiManager, StoreSkin, SoundManager, WeaponsManager, GameManager>();
        AddFight(nullptr, [](FightManager& f) { f.zombiesPerlevel.assign(10, ZombiesLevel{}); });
        eng::Object& heroObj = scene.CreateObject("Player");
        movement = &heroObj.AddComponent<PlayerMovements>();
        finder = &heroObj.AddComponentWith<GetNearEnemy>([&](GetNearEnemy& f) { f.playerMovements = movement; });
        guardObj = &scene.CreateObject("Guard");
        // Far from the hero at the origin, so a zombie near the guard is out of the hero's reach:
        // at x = 35 it is 5 from the guard, but 35 squared is 1225, above the hero's 599.
        guardObj->transform().SetPosition({40, 0, 0});
        guard = &guardObj->AddComponent<Guard>();
        // Kept inactive so that a test can add and fill in the guard's finder before switching it
        // on.
        guardObj->SetActive(false);
    }
    // Makes a plain object without adding a Zombie component; being registered and active is
    // enough for it to be targeted.
    eng::Object& Enemy(eng::Vec3 at, const char* name = "ZombieNormal") {
        eng::Object& z = scene.CreateObject(name);
        z.transform().SetPosition(at);
        fight->AddEnemy(&z);
        return z;
    }
    eng::Transform* Closest(const GetNearEnemy& f, const eng::Transform& from) const {
        return f.GetClosestEnemy(fight->currentEnemiesWave, from);
    }
    PlayerMovements* movement = nullptr;
    GetNearEnemy* finder = nullptr;
    eng::Object* guardObj = nullptr;
    Guard* guard = nullptr;
};

TEST_F(Targeting, EachShooterReachesJustInsideItsRangeAndNoFurther) {
    Frames(1);
    struct Case {
        const char* what;
        bool isAi, isDrone, isGuard;
        WeaponType weapon;
        float squared;
    };
    // Ranges are squared distances: 157 is about 12.53 units and 599 about 24.47. Flame shortens
    // the hero's reach, while the AI partner and the guard keep 599 with the same weapon selected.
    const Case cases[] = {
        {"hero, rifle", false, false, false, WeaponType::Rifle, 599},
        {"hero, katana", false, false, false, WeaponType::Katana, 599},
        {"hero, hammer", false, false, false, WeaponType::Hammer, 699},
        {"hero, banana", false, false, false, WeaponType::Banana, 699},
        {"hero, flame", false, false, false, WeaponType::Flame, 157},
        {"AI partner, flame selected", true, false, false, WeaponType::Flame, 599},
        {"drone", false, true, false, WeaponType::Rifle, 899},
        {"guard", false, false, true, WeaponType::Flame, 599},
    };
    eng::Object& near = Enemy({0, 0, 0});
    eng::Object& origin = scene.CreateObject("Origin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WeaponsManager::instance()->SetCurrentWeapon(c.weapon);
        // A bare finder, not attached to an object: the range needs just its three flags and the
        // weapon selected in WeaponsManager.
        GetNearEnemy f;
        f.isAi = c.isAi;
        f.isDrone = c.isDrone;
        f.isGuard = c.isGuard;
        EXPECT_FLOAT_EQ(f.SquaredRange(), c.squared);
        float limit = std::sqrt(c.squared);
        // One hundredth of a unit inside the limit along x, then the same amount outside along z.
        // For flame that is about 12.52, found, and 12.54, not found.
        origin.transform().SetPosition({limit - 0.01f, 0, 0});
        EXPECT_EQ(Closest(f, origin.transform()), &near.transform());
        origin.transform().SetPosition({0, 0, limit + 0.01f});
        EXPECT_EQ(Closest(f, origin.transform()), nullptr);
    }
}

TEST_F(Targeting, NearestWinsAndTiesGoToTheFirstRegistered) {
    Frames(1);
    // The distances are 10, 5, 5 and 6 in order of registration. The farthest comes first, so
    // order alone can't win; it decides just between the two at 5.
    Enemy({10, 0, 0});
    eng::Object& first = Enemy({0, 0, 5});
    eng::Object& tie = Enemy({5, 0, 0});
    Enemy({0, 0, -6});
    eng::Object& origin = scene.CreateObject("Origin");
    EXPECT_EQ(Closest(*finder, origin.transform()), &first.transform());
    fight->RemoveEnemy(&first);
    EXPECT_EQ(Closest(*finder, origin.transform()), &tie.transform());
}

TEST_F(Targeting, HiddenDeadAndDestroyedZombiesAreNeverTargeted) {
    Frames(1);
    // The rejected zombies stand at 1, 2 and 3 and the valid one at 4, so wrongly accepting any of
    // them would change the answer.
    eng::Object& hidden = Enemy({1, 0, 0});
    hidden.SetActive(false);
    eng::Object& gone = Enemy({2, 0, 0});
    eng::Object& dead =
        scene.Instantiate(content::ZombiePrefab(content::InstallShippedZombieKinds()[ZombieType::Normal]), {3, 0, 0},
                          eng::Quat::Identity());
    Frames(1);
    fight->AddEnemy(&dead);
    // Set after a frame has run and the zombie has joined the wave, so the search itself has to
    // skip it while it is still active and listed.
    dead.GetComponent<Zombie>()->IsDead = true;
    eng::Object& far = Enemy({4, 0, 0});
    // Destroyed without a RemoveEnemy call from the test, so the search must cope with a
    // registered zombie that no longer exists.
    scene.DestroyImmediate(&gone);
    eng::Object& origin = scene.CreateObject("Origin");
    EXPECT_EQ(Closest(*finder, origin.transform()), &far.transform());
}

TEST_F(Targeting, HeroSearchRunsFromFightStartAndKeepsItsTargetBetweenSearches) {
    Frames(1);
    eng::Object& a = Enemy({3, 0, 0});
    // The zombie is registered and in range all this time, so the missing target is due to the
    // fight not having started.
    Frames(10);
    EXPECT_FALSE(movement->isTarget) << "the hero's finder waits for the fight";
    fight->StartFight();
    Frames(1);
    EXPECT_EQ(movement->target.get(), &a);
    eng::Object& b = Enemy({1, 0, 0});
    // At 0.2 s the next search is not yet due; the second wait brings it to 0.4 s, past the 0.35 s
    // interval.
    Seconds(0.2f);
    EXPECT_EQ(movement->target.get(), &a) << "a nearer zombie waits for the next search";
    Seconds(0.2f);
    EXPECT_EQ(movement->target.get(), &b) << "a search every 0.35 s while there is a target";
    fight->RemoveEnemy(&a);
    fight->RemoveEnemy(&b);
    // Longer than one interval, so a search has run on the emptied wave and dropped the target.
    Seconds(0.4f);
    EXPECT_FALSE(movement->isTarget);
    fight->StopFight(false);
}

TEST_F(Targeting, HeroDeathClearsTheTargetAndAReviveResumesTheSearch) {
    Frames(1);
    eng::Object& a = Enemy({3, 0, 0});
    fight->StartFight();
    Frames(1);
    ASSERT_EQ(movement->target.get(), &a);
    PlayerCollision::playerDie.Raise();
    // The two waits stand either side of the 0.17 s delay: 0.15 s, then 0.2 s.
    Seconds(0.15f);
    EXPECT_TRUE(movement->isTarget) << "the target goes 0.17 s after the death";
    Seconds(0.05f);
    EXPECT_FALSE(movement->isTarget);
    // The zombie is still registered and in range, and several 0.35 s intervals go by, so a search
    // that was still running would find it again.
    Seconds(2);
    EXPECT_FALSE(movement->isTarget) << "no search while dead";
    GameManager::OnPlayerRevive.Raise(true);
    // Just short of the 0.5 s resume delay; the next 0.1 s brings it to 0.55 s.
    Seconds(0.45f);
    EXPECT_FALSE(movement->isTarget);
    Seconds(0.1f);
    EXPECT_EQ(movement->target.get(), &a) << "the search resumes 0.5 s after the revive";
    fight->StopFight(false);
    Seconds(0.2f);
    EXPECT_FALSE(movement->isTarget) << "the fight's end clears the target";
}

TEST_F(Targeting, GuardFinderStartsAtOnceDuringAFightAndLetsGoWhenDisabled) {
    Frames(1);
    eng::Object& a = Enemy({35, 0, 0});
    fight->StartFight();
    Frames(1);
    // Added after the fight has begun, so this finder can't rely on hearing the start and must
    // notice a fight in progress when it is switched on.
    guardObj->AddComponentWith<GetNearEnemy>([&](GetNearEnemy& f) {
        f.isGuard = true;
        f.guard = guard;
    });
    guardObj->SetActive(true);
    Frames(1);
    EXPECT_EQ(guard->target.get(), &a);
    // No frame runs before the check, so the target has to be cleared by the disabling itself and
    // not by a later search.
    guardObj->GetComponent<GetNearEnemy>()->SetEnabled(false);
    EXPECT_FALSE(guard->target) << "disabling clears the shooter's target at once";
    fight->StopFight(false);
}

}  // namespace
