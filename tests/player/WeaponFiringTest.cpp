// Firing: the rounds of each weapon and shooter, their pace, the store's pause, the weapon changed
// during a run, the bonus weapon lent for a level, and the weapon choice for scripts.

#include <cmath>

#include "WeaponFixture.h"
#include "base/UpgradeGun.h"
#include "combat/EndlessLevel.h"
#include "platform/log/Log.h"
#include "store/StoreDrone.h"
#include "store/StoreWeapons.h"

namespace weapon_test {
namespace {

using game::BulletProvider;
using game::WeaponType;

// Frames are 0.02 s and a wait ends in the first frame at or past it, so a measured interval lies
// between the exact one and a frame more.
::testing::AssertionResult IsInterval(double measured, double exact) {
    // The 1e-5 on both ends absorbs rounding in the summed times. For an exact 0.19 s, which is no
    // whole number of frames, the wait ends at 0.20 s and the accepted range is 0.19 to 0.21 s.
    if (measured >= exact - 1e-5 && measured <= exact + kFrame + 1e-5) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "interval " << measured << " s, expected " << exact << " s (to a frame)";
}

// One weapon's expected fire: how many bullets leave together and how long until the next round
// begins.
struct RoundCase {
    WeaponType weapon;
    int bulletsPerRound;
    double interval;  // at gun fire-rate level 1
};

class RoundPace : public WeaponTest, public testing::WithParamInterface<RoundCase> {};

TEST_P(RoundPace, HeroFiresTheWeaponsRoundAtItsInterval) {
    const RoundCase c = GetParam();
    // Storing the weapon and announcing it are two steps; both come before StartShoot, whose first
    // round leaves at once.
    weapons->SetCurrentWeapon(c.weapon);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    // Four and a half intervals leave room for rounds that each come up to a frame late: the rifle
    // gets ceil(0.19 x 4.5 / 0.02) = 43 frames, or 0.86 s, while three rounds need at most 0.42 s.
    Record(int(std::ceil(c.interval * 4.5 / kFrame)));

    std::vector<double> rounds = RoundTimes();
    ASSERT_GE(rounds.size(), 3u);
    for (size_t i = 1; i < rounds.size(); ++i) EXPECT_TRUE(IsInterval(rounds[i] - rounds[i - 1], c.interval));
    int first = 0;
    for (auto& s : shots) {
        // Exact equality of doubles works here: rounds[0] is a copy of the first shot's time, and
        // bullets found in one scan share one time. The shotgun's seven bullets therefore all
        // match it.
        first += s.time == rounds[0];
        EXPECT_EQ(s.type, c.weapon);
        EXPECT_EQ(s.provider, BulletProvider::Player);
    }
    EXPECT_EQ(first, c.bulletsPerRound);
}

// Each interval is the rifle's 0.19 s times a factor: 6.5 for the shotgun, 0.8 for the Uzi, 3 for
// the pistol and 7 for the rocket launcher. The shortest, 0.152 s, still exceeds the 0.1 s by
// which RoundTimes tells rounds apart.
INSTANTIATE_TEST_SUITE_P(Weapons, RoundPace,
                         testing::Values(RoundCase{WeaponType::Rifle, 1, 0.19},
                                         RoundCase{WeaponType::ShotGun, 7, 1.235}, RoundCase{WeaponType::Uzi, 1, 0.152},
                                         RoundCase{WeaponType::Pistol, 1, 0.57},
                                         RoundCase{WeaponType::RocketLauncher, 1, 1.33}),
                         [](const auto& info) { return std::string(game::ToString(info.param.weapon)); });

TEST_F(WeaponTest, QuadRoundIsFourMissilesOverHalfASecondCappedAt1_7s) {
    weapons->SetCurrentWeapon(WeaponType::Quad);
    game::StoreWeapons::instance()->SelectedWeapon();
    Hero().StartShoot();
    // 87 frames, 1.74 s, reach just past the cap. The fifth bullet is then the first missile of
    // the next round, whose second one would follow 0.15 s later, outside the recording.
    Record(int(1.75 / kFrame));

    // Uncapped the round would last 0.19 x 17 = 3.23 s.
    ASSERT_EQ(shots.size(), 5u);
    const double t0 = shots[0].time;
    // The times are all taken from t0, with one frame of tolerance in total. Missiles timed one
    // after another would slip: three waits of 0.15 s, each ended at 0.16 s, make 0.48 s, beyond
    // the 0.47 s allowed for the fourth missile.
    EXPECT_TRUE(IsInterval(shots[1].time - t0, 0.15));
    EXPECT_TRUE(IsInterval(shots[2].time - t0, 0.30));
    EXPECT_TRUE(IsInterval(shots[3].time - t0, 0.45));
    EXPECT_TRUE(IsInterval(shots[4].time - t0, 1.7));
    for (auto& s : shots) EXPECT_EQ(s.type, WeaponType::Quad);
    // Each missile leaves from its own tube.
    eng::Transform& sp = *Hero().spawnPoint->transform().GetChild(7);
    EXPECT_NEAR(eng::Vec3::Distance(shots[1].bullet->transform().position(), sp.position()), 0, 1e-4);
}

TEST_F(WeaponTest, FireRateUpgradeAndEndlessPowerShortenTheHerosRound) {
    game::UpgradeGun::instance()->SetCurrentLevelFireRate(5);  // 0.19 - 0.04
    EXPECT_NEAR(Hero().GunRate(), 0.15f, 1e-6);
    Hero().StartShoot();
    Record(int(1.0 / kFrame));
    std::vector<double> rounds = RoundTimes();
    ASSERT_GE(rounds.size(), 3u);
    EXPECT_TRUE(IsInterval(rounds[2] - rounds[1], 0.15));

    // In the endless mode the base follows the endless fire-rate power instead of the station.
    gm->isEndless = true;
    // The station still stands at level 5. Nine steps of 0.01 s above level 1 give 0.19 - 0.09 =
    // 0.10, while adding both would give 0.06, so the expected value shows a replacement and not a
    // sum.
    game::EndlessLevel::instance()->currFireRate = 10;
    EXPECT_NEAR(Hero().GetFireRate(Hero().GunRate()), 0.10f, 1e-6);
}

TEST_F(WeaponTest, AStoredWeaponThatIsNoHandWeaponFallsBackToTheRifleAndFires) {
    for (int bad : {int(WeaponType::DroneWeapons), 13, -1, 999}) {
        SCOPED_TRACE(bad);
        // Written straight to the save key, past the manager. Reading through the manager gives
        // the rifle while the stored number stays as it is, or the repair below would have nothing
        // to report.
        game::keys::CurrentWeapon.Set(bad);
        EXPECT_EQ(weapons->CurrentWeapon(), WeaponType::Rifle);
        game::StoreWeapons::instance()->SelectedWeapon();
        Hero().StartShoot();
        Hero().EndShoot();
        std::vector<game::Bullet*> shot = Flying();
        ASSERT_EQ(shot.size(), 1u) << "the hero fires, not only ejects a shell";
        EXPECT_EQ(shot[0]->bulletType, WeaponType::Rifle);
        // The next pass again expects a single bullet in flight, so this one must be back in its
        // pool first.
        Seconds(0.6);

        // The save is repaired, with a log line, when the manager is enabled.
        eng::LogCapture log;
        weapons->gameObject().SetActive(false);
        weapons->gameObject().SetActive(true);
        EXPECT_TRUE(log.Contains("CurrentWeapon " + std::to_string(bad) + " is not a hand weapon"));
        EXPECT_EQ(game::keys::CurrentWeapon.Get(), int(WeaponType::Rifle));
    }
}

TEST_F(WeaponTest, GuardFiresSingleRifleBulletsWhateverTheHeroCarries) {
    weapons->SetCurrentWeapon(WeaponType::ShotGun);
    content::Gun guard = AddShooter(content::Shooter::Guard, {6, 0, 0}, "GuardA");
    guard.weapons->StartShoot();
    Record(int(1.0 / kFrame));
    std::vector<double> rounds = RoundTimes();
    ASSERT_GE(rounds.size(), 3u);
    EXPECT_EQ(shots.size(), rounds.size());
    for (auto& s : shots) {
        EXPECT_EQ(s.type, WeaponType::Rifle);
        EXPECT_EQ(s.provider, BulletProvider::Guard);
    }
    EXPECT_TRUE(IsInterval(rounds[2] - rounds[1], 0.25));
    EXPECT_EQ(Shells(), 0) << "guards eject no shells";
}

TEST_F(WeaponTest, DroneFiresTwoBulletsARoundAndNothingWithTheShield) {
    content::Gun drone = AddShooter(content::Shooter::Drone, {-6, 2, 0}, "Drone");
    drone.weapons->StartShoot();
    Record(int(0.5 / kFrame));
    // The drone's 0.12 s interval lies close to the default 0.1 s gap, so a gap of 0.05 s
    // separates its rounds with more margin.
    std::vector<double> rounds = RoundTimes(0.05);
    ASSERT_GE(rounds.size(), 3u);
    EXPECT_EQ(shots.size(), 2 * rounds.size());
    for (auto& s : shots) EXPECT_EQ(s.provider, BulletProvider::Drone);
    EXPECT_TRUE(IsInterval(rounds[2] - rounds[1], 0.12));

    drone.weapons->EndShoot();
    // These 0.6 s let the last round run out. Clearing shots but not the recorder's seen_ set
    // means a bullet still in flight is not counted again as a new shot.
    Frames(30);
    shots.clear();
    game::StoreDrone::instance()->SetCurrentDroneWeapon(game::DroneWeaponType::MagneticShield);
    drone.weapons->StartShoot();
    Record(int(1.0 / kFrame));
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(drone.weapons->IsShooting()) << "the round still paces the routine";
}

TEST_F(WeaponTest, StartingTwiceKeepsOneRun) {
    Hero().StartShoot();
    uint64_t run = Hero().cStartShooting;
    Hero().StartShoot();
    EXPECT_EQ(Hero().cStartShooting, run);
    Record(int(1.0 / kFrame));
    std::vector<double> rounds = RoundTimes();
    // RoundTimes merges shots less than 0.1 s apart, so a second routine started in step with the
    // first would give more shots than rounds.
    EXPECT_EQ(shots.size(), rounds.size()) << "one bullet per rifle round, not two";

    Hero().EndShoot();
    EXPECT_FALSE(Hero().IsShooting());
    EXPECT_FALSE(Hero().fxRifleMuzzle->activeSelf());
}

TEST_F(WeaponTest, WeaponChangedDuringARunFiresTheNextRoundWithoutRestarting) {
    Hero().StartShoot();
    uint64_t run = Hero().cStartShooting;
    Record(int(0.3 / kFrame));
    weapons->SetCurrentWeapon(WeaponType::ShotGun);
    game::StoreWeapons::instance()->SelectedWeapon();
    shots.clear();
    // Holds the change to a single round: the shotgun fires when the rifle's wait ends, near 0.4
    // s, and its own wait of 1.235 s outlasts the recording. That makes exactly seven bullets.
    Record(int(0.3 / kFrame));
    EXPECT_EQ(Hero().cStartShooting, run);
    ASSERT_EQ(shots.size(), 7u);
    for (auto& s : shots) EXPECT_EQ(s.type, WeaponType::ShotGun);
}

TEST_F(WeaponTest, OpenStorePausesEveryRoutineAndClosingResetsTheWeaponObjects) {
    Hero().StartShoot();
    Record(int(0.5 / kFrame));
    game::UiManager::onStoreOpen.Raise();
    Frames(int(0.25 / kFrame));  // the round already waiting ends
    shots.clear();
    Record(int(1.5 / kFrame));
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(Hero().IsShooting());

    // The laser shown before the store opened is taken again and hidden 0.25 s after it closes.
    Hero().EndShoot();
    eng::Object* laser = so->laser.get();
    ASSERT_NE(laser, nullptr);
    laser->SetActive(true);
    Hero().StartShoot();
    game::UiManager::onStoreClose.Raise();
    // The two waits sit on either side of the 0.25 s: still shown at 0.2 s, hidden at about 0.3 s.
    Frames(int(0.2 / kFrame));
    EXPECT_TRUE(laser->activeSelf());
    Frames(int(0.1 / kFrame));
    EXPECT_FALSE(laser->activeSelf());
    // And firing goes on.
    shots.clear();
    Record(int(0.6 / kFrame));
    EXPECT_GE(shots.size(), 2u);
}

TEST_F(WeaponTest, ContinuousWeaponsShowTheirObjectEachRoundAndHideAtTheEnd) {
    struct Case {
        WeaponType weapon;
        eng::Object* object;
    };
    Frames(int(0.3 / kFrame));  // the hero took the shared objects
    for (Case c : {Case{WeaponType::Laser, so->laser.get()}, Case{WeaponType::Flame, so->flame.get()}}) {
        SCOPED_TRACE(std::string(game::ToString(c.weapon)));
        ASSERT_NE(c.object, nullptr);
        weapons->SetCurrentWeapon(c.weapon);
        game::StoreWeapons::instance()->SelectedWeapon();
        Frames(int(0.3 / kFrame));
        Hero().StartShoot();
        Record(int(0.6 / kFrame));
        EXPECT_TRUE(c.object->activeSelf());
        EXPECT_TRUE(shots.empty()) << "no bullets";
        Hero().EndShoot();
        EXPECT_FALSE(c.object->activeSelf());
        EXPECT_FALSE(Hero().isSoundLoop);
    }
}

// ---- the bonus weapon ----

TEST_F(WeaponTest, LentWeaponServesItsLevelAndGoesBackAtTheFirstFightOfALaterLevel) {
    int announced = 0;
    uint64_t id = game::StoreWeapons::OnSelectWeapon.Add([&] { ++announced; });
    gm->SetCurrentLevelTotal(12);
    weapons->SetCurrentWeapon(WeaponType::Uzi);
    weapons->SetBonusWeapon(WeaponType::Hammer);
    EXPECT_EQ(weapons->CurrentWeapon(), WeaponType::Hammer);
    EXPECT_EQ(weapons->BonusWeaponLvlNo(), 12);
    EXPECT_EQ(announced, 1);

    game::FightManager::FightStart.Raise(true);  // a retry of level 12
    EXPECT_EQ(weapons->CurrentWeapon(), WeaponType::Hammer);

    gm->SetCurrentLevelTotal(13);
    game::FightManager::FightStart.Raise(true);
    EXPECT_EQ(weapons->CurrentWeapon(), WeaponType::Uzi);
    EXPECT_EQ(weapons->BonusWeaponLvlNo(), -1);
    EXPECT_EQ(announced, 2);
    // The event is static and outlives this test, while the listener refers to the local counter,
    // so it has to be removed before the counter goes.
    game::StoreWeapons::OnSelectWeapon.Remove(id);
}

TEST_F(WeaponTest, DisablingTheManagerGivesALentWeaponBack) {
    gm->SetCurrentLevelTotal(4);
    weapons->SetCurrentWeapon(WeaponType::Pistol);
    weapons->SetBonusWeapon(WeaponType::Banana);
    weapons->SetEnabled(false);
    EXPECT_EQ(weapons->CurrentWeapon(), WeaponType::Pistol);
    EXPECT_EQ(weapons->BonusWeaponLvlNo(), -1);
    // Disabled, it no longer listens to fight starts.
    weapons->SetBonusWeapon(WeaponType::Hammer);
    // Level 5 is later than the loan's level 4, so an enabled manager would return the weapon at
    // this fight start. The Hammer staying shows that nobody listens.
    gm->SetCurrentLevelTotal(5);
    game::FightManager::FightStart.Raise(true);
    EXPECT_EQ(weapons->CurrentWeapon(), WeaponType::Hammer);
    // Enabled again it checks at once.
    weapons->SetEnabled(true);
    EXPECT_EQ(weapons->CurrentWeapon(), WeaponType::Pistol);
}

// ---- the weapon choice for scripts ----

TEST_F(WeaponTest, WeaponChoiceBindingTakesANumberOrANameAndRejectsTheRest) {
    game::WeaponsManager::RegisterBindings(engine);
    auto& b = engine.bindings();
    struct Case {
        const char* arg;
        bool ok;
        WeaponType expect;
    };
    const Case cases[] = {{"1", true, WeaponType::ShotGun},
                          {"Quad", true, WeaponType::Quad},
                          {"12", true, WeaponType::Banana},
                          {"10", false, {}},
                          {"DroneWeapons", false, {}},
                          {"13", false, {}},
                          {"-1", false, {}},
                          {"quad", false, {}},
                          {"", false, {}},
                          {"1x", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        // No accepted case expects the Pistol, so after this reset a changed weapon proves the
        // call took effect and an unchanged one proves the refusal touched nothing.
        weapons->SetCurrentWeapon(WeaponType::Pistol);
        eng::CallResult r = b.Call("WeaponsManager.SetCurrentWeapon", {c.arg});
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(weapons->CurrentWeapon(), c.ok ? c.expect : WeaponType::Pistol);
        if (!c.ok) {
            EXPECT_NE(r.error.find("not a hand weapon"), std::string::npos) << r.error;
        }
    }
    // The hero's gun hears of the choice.
    b.Call("WeaponsManager.SetCurrentWeapon", {"Uzi"});
    // Unlike the tests above, nothing calls SelectedWeapon here, so the binding makes the
    // announcement itself.
    EXPECT_EQ(Hero().currentWeapon, WeaponType::Uzi);
    EXPECT_FALSE(b.Call("WeaponsManager.SetCurrentWeapon", {}).ok);
}

TEST_F(WeaponTest, GunWithoutItsIdSaysSoAndUsesTheDefaultLevels) {
    eng::LogCapture log;
    content::Gun guard = AddShooter(content::Shooter::Guard, {6, 0, 0}, "-1");
    Frames(1);
    EXPECT_TRUE(log.Contains("ID Error!"));
    guard.weapons->weaponSpec->UpgradeLevel();
    // The default is level 1 with 0.25 s. One upgrade makes level 2 and takes off 0.01 s.
    EXPECT_FLOAT_EQ(guard.weapons->weaponSpec->GetCurrentLevelFireRate(), 0.24f);
    EXPECT_FLOAT_EQ(engine.store().GetFloat("CurrentLevelFireRate-1", 0), 2.0f);
}

}  // namespace
}  // namespace weapon_test
