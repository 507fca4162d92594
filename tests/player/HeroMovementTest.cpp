// The hero's movement: the stick's velocity at each speed level and its cap, turning at a limited
// rate, facing a targeted enemy instead of the stick, stopping on release and under a store screen,
// death and revive of the body, store copies, and the intro's scripted run and slow motion.

#include <cmath>
#include <string>
#include <vector>

#include "HeroFixture.h"
#include "core/FightControl.h"
#include "core/SavedKeys.h"
#include "platform/loop/Time.h"
#include "platform/tween/Tween.h"
#include "player/AnimEvents.h"
#include "player/DroneFollow.h"
#include "player/IntroBridge.h"
#include "player/PlayerInstall.h"
#include "player/WeaponsAction.h"
#include "store/StoreWeapons.h"

namespace hero_test {
namespace {

// Inside the bounds both values rise in a straight line with the level. The speed is (601 + 100 x
// level) x the 0.02 s step, so level 1 gives 701 x 0.02 = 14.02; the turn rate is 469 + 30 x
// level, so level 1 gives 499.
TEST_F(HeroTest, FullStickVelocityFollowsTheSpeedLevelUpToItsBounds) {
    struct Case {
        float level;
        float expectedSpeed;  // units per second at full stick and time scale 1
        float expectedTurn;   // degrees per second
    };
    // The two bounds are met at different levels. At 6.49 the speed just reaches 1250 x 0.02 = 25,
    // while turning still grows to 679 at level 7. Level 13 would turn at 859 and is held at 851;
    // level -5 would give 2.02 and 319 and is raised to 10 and 451.
    const Case cases[] = {
        {1, 14.02f, 499}, {2, 16.02f, 529}, {6, 24.02f, 649}, {6.49f, 25, 663.7f}, {7, 25, 679},
        {13, 25, 851},    {20, 25, 851},    {0, 12.02f, 469}, {-5, 10, 451},
    };
    Stick(1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        game::UpgradeGun::instance()->SetCurrentLevelSpeed(c.level);
        game::UpgradeGun::OnSpeedUpgrade.Raise();
        Frames(2);
        EXPECT_NEAR(Body().velocity().x, c.expectedSpeed, 1e-3f);
        EXPECT_NEAR(Body().velocity().z, 0, 1e-4f);
        EXPECT_NEAR(Movement().leftRightSpeed, c.expectedTurn, 0.01f);
    }
}

TEST_F(HeroTest, TheStickMapsToTheGroundAndTheStepFollowsTheTimeScale) {
    // This direction has length 1, so it counts as full stick, and its unequal parts would show
    // the two axes being swapped.
    Stick(0.6f, 0.8f);
    Frames(2);
    EXPECT_NEAR(Body().velocity().x, 0.6f * 14.02f, 1e-3f);
    EXPECT_NEAR(Body().velocity().z, 0.8f * 14.02f, 1e-3f) << "the stick's vertical axis is world +Z";

    // At half scale the step is 0.01 s, so the expected speed along Z drops from 11.216 to 0.8 x
    // 7.01 = 5.608.
    eng::Time::SetTimeScale(0.5f);
    Frames(1);
    EXPECT_NEAR(Body().velocity().z, 0.8f * 701 * 0.01f, 1e-3f) << "the velocity uses the step, 0.02 s x time scale";
    // The scale is set through a static call and not on the hero, so it must go back to 1 here:
    // the endless check below counts on a full 0.02 s step.
    eng::Time::SetTimeScale(1);

    // In the endless mode the power level sets the speed, and its power-up event applies it.
    gm->isEndless = true;
    game::EndlessLevel::instance()->currSpeed = 3;
    // Power level 3 gives 601 + 300 = 901, so 0.8 x 18.02 = 14.416 along Z. The ordinary speed
    // level was not touched and would still give 11.216.
    game::EndlessLevel::OnEndlessLevelPowerup.Raise(game::PowerUpType::Speed);
    Frames(1);
    EXPECT_NEAR(Body().velocity().z, 0.8f * 901 * 0.02f, 1e-3f);
}

TEST_F(HeroTest, ScriptsSteerThroughTheStickBindingAndBadAxesAreRefused) {
    game::BindHeroInput(engine);
    // Each call fails for its own reason: a value beyond the stick's range, a NaN, text that is no
    // number, and a missing second axis.
    for (auto bad : {std::vector<std::string>{"1.5", "0"}, {"0", "nan"}, {"x", "0"}, {"1"}}) {
        eng::CallResult r = engine.bindings().Call("Input.Stick", eng::Bindings::Args(bad));
        EXPECT_FALSE(r.ok) << bad[0];
        EXPECT_FALSE(r.error.empty());
    }
    Frames(2);
    EXPECT_EQ(Body().velocity().LengthSquared(), 0) << "a refused call holds nothing";
    // A good call on the same binding must pass, which shows that the refusals above came from the
    // arguments and not from an unknown name.
    ASSERT_TRUE(engine.bindings().Call("Input.Stick", {"0", "-1"}).ok);
    Frames(2);
    EXPECT_NEAR(Body().velocity().z, -14.02f, 1e-3f);
}

TEST_F(HeroTest, TurningIsLimitedByTheTurnRate) {
    Stick(1, 0);  // the hero faces +Z; the stick asks for +X, 90 degrees away
    // Only the second of these frames turns the hero: the stick has no effect yet in the first
    // one's step. That is why the counts below are one step behind the frames, nine steps after
    // ten frames.
    Frames(2);
    // The hero runs along +X itself, so the direction to this point stays due east however far it
    // has moved.
    const eng::Vec3 east = Position() + eng::Vec3{100, 0, 0};
    EXPECT_NEAR(AngleTo(east), 90 - 499 * 0.02f, 0.05f) << "one step turns 9.98 degrees";
    Frames(8);
    EXPECT_NEAR(AngleTo(east), 90 - 9 * 499 * 0.02f, 0.05f);
    // Nine steps leave 90 - 89.82 = 0.18 degrees, less than a full step, so this also checks that
    // the last step does not overshoot.
    Frames(3);
    EXPECT_NEAR(AngleTo(east), 0, 0.05f) << "the tenth step reaches the goal, and it holds there";
}

TEST_F(HeroTest, WithAnEnemyTargetedTheStickMovesButTheHeroFacesTheEnemy) {
    eng::Object& enemy = scene.CreateObject("ZombieTarget");
    // The enemy is due east and the stick points north, so facing one is about 90 degrees away
    // from facing the other and the two cannot be confused.
    enemy.transform().SetPosition({100, 0, 0});
    Stick(0, 1);
    Movement().SetTarget(&enemy.transform());
    EXPECT_TRUE(Movement().isTarget);
    EXPECT_TRUE(hero.weapons->IsShooting()) << "a target starts the firing routine";
    Seconds(0.2);
    EXPECT_NEAR(Body().velocity().z, 14.02f, 1e-3f) << "the stick still moves the hero";
    EXPECT_LT(AngleTo(enemy.transform().position()), 1.0f);
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        // Re-aimed every 0.1 s while the hero walks past (1.4 units a tenth, under a degree of drift
        // at this distance): it never turns towards the stick.
        ASSERT_LT(AngleTo(enemy.transform().position()), 1.5f) << "frame " << i;
    }
    Movement().SetTarget(nullptr);
    EXPECT_FALSE(hero.weapons->IsShooting());
    // By now the hero has walked about 17 units north and faces slightly behind east, nearly 100
    // degrees from the stick. At 9.98 degrees a step that takes about ten steps, so twelve frames
    // are enough.
    Frames(12);
    EXPECT_LT(AngleTo(Position() + eng::Vec3{0, 0, 100}), 0.05f) << "without a target the stick turns it again";
}

TEST_F(HeroTest, TheLaserSnapsToTheTargetWhileOtherWeaponsTakeATenthOfASecond) {
    eng::Object& enemy = scene.CreateObject("ZombieTarget");
    enemy.transform().SetPosition({20, 0, 0});

    Movement().SetTarget(&enemy.transform());
    Frames(1);
    EXPECT_GT(AngleTo(enemy.transform().position()), 45.0f) << "the rifle turns over 0.1 s";
    // Six frames in all make 0.12 s, just past the 0.1 s that the turn lasts.
    Frames(5);
    EXPECT_LT(AngleTo(enemy.transform().position()), 0.5f);

    // The target is dropped and the rotation put back by hand, so the laser starts from the same
    // 90 degrees as the rifle did.
    Movement().SetTarget(nullptr);
    hero.root->transform().SetRotation(eng::Quat::Identity());
    // The weapon is set before the event is raised, and isLaser is checked with no frame in
    // between, so the event alone must bring the movement up to date.
    game::WeaponsManager::instance()->SetCurrentWeapon(game::WeaponType::Laser);
    game::StoreWeapons::OnSelectWeapon.Raise();
    EXPECT_TRUE(Movement().isLaser);
    Frames(1);
    Movement().SetTarget(&enemy.transform());
    // The same single frame left the rifle more than 45 degrees off.
    Frames(1);
    EXPECT_LT(AngleTo(enemy.transform().position()), 0.5f) << "the laser faces its target in the same step";
}

TEST_F(HeroTest, ReleasingTheStickStopsTheBodyAtOnceAndResetsTheMotion) {
    eng::Animator& anim = *hero.animator;
    Stick(1, 0);
    Frames(3);
    ASSERT_GT(Body().velocity().x, 14);
    EXPECT_NE(anim.GetFloat("H"), 0) << "running feeds the motion parameters";
    EXPECT_FLOAT_EQ(anim.GetFloat("RunSpeed"), 1);
    Stick(0, 0);
    Frames(1);
    EXPECT_EQ(Body().velocity().x, 0) << "stopped in the frame of the release";
    EXPECT_EQ(anim.GetFloat("H"), 0);
    EXPECT_EQ(anim.GetFloat("V"), 0);
    // The velocity alone could read zero while something else still moved the body, so the
    // position is watched for five more frames.
    eng::Vec3 at = Position();
    Frames(5);
    EXPECT_NEAR(eng::Vec3::Distance(Position(), at), 0, 1e-4f);
}

TEST_F(HeroTest, AStoreScreenZeroesTheVelocityOnTheNextStepWhileTheStickIsHeld) {
    Stick(1, 0);
    Frames(3);
    ASSERT_GT(Body().velocity().x, 14);
    // After three frames the hero is only about 20 degrees into its 90-degree turn. A turn that
    // went on behind the screen would therefore change this rotation.
    eng::Quat facing = hero.root->transform().rotation();
    ui->storeOpen = true;
    Frames(1);
    EXPECT_EQ(Body().velocity().x, 0);
    Frames(5);
    EXPECT_EQ(hero.root->transform().rotation(), facing) << "no turning behind a store screen";
    // No new stick event is sent: the held stick must take effect again by itself once the screen
    // closes.
    ui->storeOpen = false;
    Frames(1);
    EXPECT_GT(Body().velocity().x, 14);
}

TEST_F(HeroTest, TheDeadBodyIgnoresTheStickUntilRevived) {
    Stick(0, 1);
    Movement().Dead();
    Frames(3);
    EXPECT_EQ(Body().velocity().z, 0);
    EXPECT_TRUE(hero.animator->GetBool("IsDead"));
    EXPECT_EQ(hero.animator->CurrentStateName(), "Dead");

    // A dead hero stops firing rather than take a new target.
    eng::Object& enemy = scene.CreateObject("ZombieTarget");
    // The call is made on a dead hero, so it must leave isTarget false and the firing routine
    // stopped, unlike the same call on a living one.
    Movement().SetTarget(&enemy.transform());
    EXPECT_FALSE(Movement().isTarget);
    EXPECT_FALSE(hero.weapons->IsShooting());

    // Both flags are read before another frame runs, so the revive has to reset them within the
    // call. The stick has been held since the start, so the run resumes without new input.
    gm->Playerrevive(false);
    EXPECT_FALSE(Movement().isDead);
    EXPECT_TRUE(Movement().isMove);
    Frames(2);
    EXPECT_NEAR(Body().velocity().z, 14.02f, 1e-3f);
    Frames(10);
    EXPECT_EQ(hero.animator->CurrentStateName(), "Move");
}

TEST_F(HeroTest, AFightWonWhileTheHeroLiesFallenStandsItUpAndALostOneDoesNot) {
    // The lost fight comes first and leaves the hero dead, so it is revived by hand at the end of
    // that round and the won one starts from a living hero.
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "lost");
        Movement().Dead();
        Frames(1);
        game::FightControl::FightEnd.Raise(won);
        Frames(1);
        EXPECT_EQ(Movement().isDead, !won);
        EXPECT_EQ(Movement().isMove, won);
        if (!won) gm->Playerrevive(false);
    }
}

TEST_F(HeroTest, AStoreCopyNeverMovesNorTurns) {
    Movement().isStore = true;
    eng::Vec3 at = Position();
    Stick(1, 1);
    eng::Object& enemy = scene.CreateObject("ZombieTarget");
    enemy.transform().SetPosition({0, 0, -20});
    // The field is written directly, past SetTarget, so the store copy has a target in hand and
    // still must not turn. The enemy stands straight behind and the stick is on a diagonal, so
    // following either would show in the angle.
    Movement().target = &enemy;
    Seconds(0.5);
    EXPECT_NEAR(eng::Vec3::Distance(Position(), at), 0, 1e-5f);
    EXPECT_NEAR(AngleTo(Position() + eng::Vec3{0, 0, 10}), 0, 1e-3f);
}

TEST_F(HeroTest, TheShieldGoesDownOnlyOnceAndSetsTheDroneBack) {
    eng::Object& droneObj = scene.CreateObject("Drone");
    auto& drone = droneObj.AddComponent<game::DroneFollow>();
    // The drone is registered with the shared objects before the shield is used, as lowering the
    // shield has to reach it to change its shieldTime.
    so->drone = &drone;
    eng::Object* visual = Movement().shield.get();
    ASSERT_TRUE(visual);
    Movement().ActiveShield();
    EXPECT_TRUE(Movement().isShield);
    EXPECT_TRUE(visual->activeSelf());
    Movement().DeActiveShield();
    EXPECT_FALSE(visual->activeSelf());
    EXPECT_EQ(drone.shieldTime, -197);
    // A value that lowering the shield does not write, so a second reset would be noticed.
    drone.shieldTime = 10;
    Movement().DeActiveShield();
    EXPECT_EQ(drone.shieldTime, 10) << "lowering a shield that is down changes nothing";
}

TEST_F(HeroTest, TheModelKeepsItsHandsOnTheGunAndTurnsItsClipsEventsIntoActions) {
    Frames(2);
    // Find gives null for a missing child, so the check keeps the pointer null and lets the
    // assertion below report it instead of dereferencing nothing.
    eng::Object* handR =
        hero.model->transform().Find("HandR") ? &hero.model->transform().Find("HandR")->gameObject() : nullptr;
    ASSERT_TRUE(handR && so->ikRightHandTarget);
    EXPECT_LT(eng::Vec3::Distance(handR->transform().position(), so->ikRightHandTarget->transform().position()), 1e-4f)
        << "the IK pass puts the hand on the gun's grip";

    // The weapon has to be stored before the event is raised, since the event carries no weapon of
    // its own.
    auto select = [](game::WeaponType w) {
        game::WeaponsManager::instance()->SetCurrentWeapon(w);
        game::StoreWeapons::OnSelectWeapon.Raise();
    };
    select(game::WeaponType::Katana);
    Frames(2);
    EXPECT_TRUE(hero.animator->GetBool("IsSword"));
    EXPECT_GT(eng::Vec3::Distance(handR->transform().position(), so->ikRightHandTarget->transform().position()), 0.05f)
        << "a blade is held by the clip, not by the IK pass";
    eng::Object* slash =
        hero.model->transform().Find("FxSlash") ? &hero.model->transform().Find("FxSlash")->gameObject() : nullptr;
    ASSERT_TRUE(slash);
    hero.animator->SetTrigger("IsSwordHit");
    Frames(4);
    EXPECT_EQ(hero.animator->CurrentStateName(), "SwordSlash");
    EXPECT_TRUE(slash->activeSelf()) << "the slash's start shows its effect";
    // The wait covers the rest of the clip and the 0.3 s for which the effect stays after it.
    Seconds(0.8);
    EXPECT_FALSE(slash->activeSelf()) << "and its end hides it 0.3 s later";

    select(game::WeaponType::Hammer);
    int throws = 0;
    // The event is static and the listener captures a local by reference, so it is removed before
    // the test returns; a later throw would otherwise write to a dead variable.
    uint64_t l = game::AnimEvents::OnThrowObj.Add([&] { ++throws; });
    Frames(1);
    hero.animator->SetTrigger("IsThrowHit");
    Seconds(1.0);
    EXPECT_EQ(throws, 1) << "the throw clip lets go of the weapon once";
    game::AnimEvents::OnThrowObj.Remove(l);
}

// ---------------------------------------------------------------- the intro

class HeroIntroTest : public HeroTest {
protected:
    // Frames until scaled time reaches `t` (the time scale changes on the way).
    void UntilScaled(double t) {
        while (engine.time().time < t - 1e-9) Frames(1);
    }
};

TEST_F(HeroIntroTest, TheIntroRunsItsScriptSlowsDownAndHandsOver) {
    // The game progression marks the intro done when it wakes; a save from before it is replayed.
    game::keys::isIntroCompleted.Set(false);
    eng::Object& canvas = scene.CreateObject("Canvas");
    eng::Object& joystick = scene.CreateObject("JoystickCanvas");
    eng::Object& cam = scene.CreateObject("CamIntro");
    // The camera starts hidden, so finding it active later shows that the intro turned it on.
    cam.SetActive(false);
    Movement().canvas = &canvas;
    Movement().joyStickCanvas = &joystick;
    Movement().camIntro = &cam;
    int repairs = 0;
    uint64_t listener = game::PlayerMovements::gateRepair.Add([&] { ++repairs; });

    // The hero already woke during SetUp. Switching it off and on starts the intro now that the
    // flag is cleared and the canvases and camera are assigned, and the checks that follow run
    // before any frame.
    hero.root->SetActive(false);
    hero.root->SetActive(true);
    EXPECT_NEAR(eng::Vec3::Distance(hero.root->transform().localPosition(), {20.6f, -4.55f, 109.7f}), 0, 1e-4f);
    EXPECT_FALSE(canvas.activeSelf());
    EXPECT_FALSE(joystick.activeSelf());
    EXPECT_TRUE(cam.activeSelf());
    Frames(2);
    EXPECT_NEAR(Body().velocity().z, -0.85f * 14.02f, 1e-3f) << "step 0 runs by itself, no stick";
    EXPECT_FLOAT_EQ(hero.animator->GetFloat("RunSpeed"), 1);
    Seconds(0.5);
    EXPECT_FALSE(cam.activeSelf()) << "the intro camera goes after 0.5 s";

    // The times below count from this call: slow motion from 0.15 to 0.23 s, step 2 by 3.5 s and
    // the hand-over by 4.1 s, all in scaled time.
    const double t0 = engine.time().time;
    Movement().IntroStepComplete();
    EXPECT_EQ(Movement().introCompleteSteps, 1);
    UntilScaled(t0 + 0.15);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.05f);
    // At scale 0.05 a frame advances the game by 0.001 s, so the expected velocity is -0.41 x
    // 0.701, about -0.287.
    Frames(1);
    EXPECT_NEAR(Body().velocity().x, -0.41f * 701 * 0.001f, 1e-4f) << "step 1's script at the slowed step";
    const double realBefore = engine.time().unscaledTime;
    UntilScaled(t0 + 0.23);
    Frames(1);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
    EXPECT_GT(engine.time().unscaledTime - realBefore, 1.4) << "0.08 s of game time at 0.05 lasts 1.6 s";
    UntilScaled(t0 + 3.5);
    // The wait ends as soon as the time is reached; one more frame lets what is due at that moment
    // run.
    Frames(1);
    EXPECT_EQ(Movement().introCompleteSteps, 2);
    EXPECT_FALSE(game::keys::isIntroCompleted.Get());
    EXPECT_EQ(repairs, 0);
    UntilScaled(t0 + 4.1);
    Frames(1);
    EXPECT_TRUE(game::keys::isIntroCompleted.Get());
    EXPECT_EQ(repairs, 1) << "the doors repair themselves at the end";
    EXPECT_TRUE(canvas.activeSelf());
    EXPECT_TRUE(joystick.activeSelf());
    EXPECT_EQ(Movement().x, 0);
    Frames(2);
    EXPECT_EQ(Body().velocity().LengthSquared(), 0) << "the stick is the player's again";
    game::PlayerMovements::gateRepair.Remove(listener);
}

TEST_F(HeroIntroTest, ReachingTheBombBlowsTheBridgeKillsTheWaveAndStartsTheClimax) {
    auto object = [&](const char* name, eng::Vec3 at, eng::Transform* parent = nullptr) -> eng::Object& {
        eng::Object& o = scene.CreateObject(name, parent);
        o.transform().SetPosition(at);
        return o;
    };
    // Gravity is off because nothing lies under these bodies: falling would give them a velocity
    // and hide whether the blast threw them.
    auto body = [&](const char* name, eng::Vec3 at) -> eng::Rigidbody& {
        eng::Object& o = object(name, at);
        o.AddComponent<eng::BoxCollider>();
        auto& rb = o.AddComponent<eng::Rigidbody>();
        rb.useGravity = false;
        return rb;
    };
    eng::Object& full = object("FullBridge", {0, 0, 10});
    eng::Object& half = object("HalfBridge", {0, 0, 10});
    half.SetActive(false);
    eng::Object& rocks = object("Rocks", {0, 0, 10});
    eng::Rigidbody& rock = body("Rock", {0, 3, 10});
    // The rock hangs under an object that is then switched off, so it stays inactive until the
    // bridge shows the rocks.
    rock.transform().SetParent(&rocks.transform());
    rocks.SetActive(false);
    eng::Rigidbody& near = body("Cube_near", {0, 0.5f, 12});
    // This one is nearer to the blast than the cube, about 1.5 units against 2.1 and well within
    // the radius of 6, so only its name can spare it.
    eng::Rigidbody& other = body("Crate", {1, 0.5f, 9});
    eng::Rigidbody& far = body("Cube_far", {0, 0.5f, 40});
    eng::Object& blastAt = object("ExplosionPos", {0, 0, 10});
    auto& bridge = object("IntroBridge", {0, 0, 10}).AddComponentWith<game::IntroBridge>([&](game::IntroBridge& b) {
        b.fullBridge = &full;
        b.halfBridge = &half;
        b.rocks = {&rock};
        b.explosionPos = &blastAt;
        b.exRadious = 6;
    });
    fight->introBridge = &bridge;
    // The zombie stands about 14 units from the blast, outside its radius, so its death has to
    // come from the wave being killed.
    game::Zombie& z = Zombie({-10, 0, 0});
    eng::Object& bomb = object("BombWithTimer", {0, 0, 3});
    bomb.AddComponent<eng::SphereCollider>().isTrigger = true;
    // The bomb is destroyed during the test, so its end is read from a handle, which turns false,
    // and not from the reference.
    eng::Handle<eng::Object> bombHandle(&bomb);
    game::keys::isIntroCompleted.Set(false);  // else the bridge starts broken
    Frames(1);
    EXPECT_TRUE(full.activeSelf());

    hero.root->transform().SetPosition({0, 0, 2.5f});
    Frames(2);
    EXPECT_TRUE(eng::tween::IsTweening(bomb.transform())) << "the bomb flies";
    Seconds(1.0);
    EXPECT_TRUE(full.activeSelf()) << "not before the flight ends";
    Seconds(0.3);
    EXPECT_FALSE(bombHandle) << "the bomb is gone";
    EXPECT_FALSE(full.activeSelf());
    EXPECT_TRUE(half.activeSelf());
    EXPECT_TRUE(rocks.activeSelf()) << "the rocks fall";
    EXPECT_TRUE(z.IsDead) << "the wave dies with the bridge";
    EXPECT_EQ(Movement().introCompleteSteps, 1);
    EXPECT_GT(near.velocity().Length(), 0.1f) << "a crate near the blast is thrown";
    EXPECT_EQ(other.velocity().Length(), 0) << "only zombies and cubes are thrown";
    EXPECT_EQ(far.velocity().Length(), 0) << "nor anything outside the blast";
    // Measured in game time: the climax's slow motion runs meanwhile.
    eng::Handle<eng::Object> thrown(&near.gameObject());
    const double blast = engine.time().time;
    UntilScaled(blast + 4.9);
    EXPECT_EQ(near.transform().localScale().x, 1);
    UntilScaled(blast + 5.5);
    EXPECT_TRUE(thrown);
    EXPECT_LT(near.transform().localScale().x, 1) << "it shrinks away after 5 s";
    UntilScaled(blast + 6.1);
    EXPECT_FALSE(thrown);
}

}  // namespace
}  // namespace hero_test
