// The hero's contacts: the hit cooldown with several zombies touching, which zombies may hurt, death
// and the bonus level's result instead, the unhurt second after a revive, the shield's bounce, and
// the interaction spots opened on entering and closed on leaving.

#include <string>
#include <vector>

#include "HeroFixture.h"
#include "base/Guard.h"
#include "base/Operation.h"
#include "base/UnlockArea.h"
#include "base/WeaponPlace.h"
#include "core/SavedKeys.h"
#include "platform/tween/Tween.h"
#include "player/DroneFollow.h"

namespace hero_test {
namespace {

// Health after each frame, and when it changed.
struct HitLog {
    std::vector<double> times;
    // Runs in step with times: entry i is the health right after the change at times[i].
    std::vector<int> healths;
};

class HeroContactsTest : public HeroTest {
protected:
    // Runs the game frame by frame and notes each frame that ends with a different health. Times
    // are therefore exact to one frame, two hits within one frame would show as a single larger
    // drop, and a heal would be noted as well.
    HitLog Watch(double seconds) {
        HitLog log;
        int last = Health();
        // The added half rounds to the nearest frame; a quotient just under a whole number would
        // otherwise lose its last frame to truncation.
        for (int i = 0; i < int(seconds / kFrame + 0.5); ++i) {
            Frames(1);
            if (Health() != last) {
                last = Health();
                log.times.push_back(engine.time().time);
                log.healths.push_back(last);
            }
        }
        return log;
    }
    // The health level sets what a hit costs: 14 at level 6 against 50 at the level the tests
    // start with.
    void HealthLevel(float level) { game::UpgradeGun::instance()->SetCurrentLevelHealth(level); }
    int deaths = 0;
    int aiDeaths = 0;
    void SetUp() override {
        HeroTest::SetUp();
        // The events belong to the class and not to this hero, so they outlast the fixture. The
        // handles are kept so that TearDown can remove the lambdas, which hold this test's
        // pointer.
        dieListener_ = game::PlayerCollision::playerDie.Add([this] { ++deaths; });
        aiListener_ = game::PlayerCollision::AIDie.Add([this] { ++aiDeaths; });
        // A hero that wakes starts as revived: unhurt for its first second.
        EXPECT_TRUE(Contacts().refresh);
        // Without this wait the first hit of every test would come up to a second late and the
        // timings below would shift.
        Seconds(1.0);
        EXPECT_FALSE(Contacts().refresh);
    }
    void TearDown() override {
        game::PlayerCollision::playerDie.Remove(dieListener_);
        game::PlayerCollision::AIDie.Remove(aiListener_);
    }
    uint64_t dieListener_ = 0, aiListener_ = 0;
};

TEST_F(HeroContactsTest, TwoZombiesTouchingCostOneHitPerCooldown) {
    HealthLevel(6);  // 14 a hit, so several hits fit in the hero's health
    Zombie({0.9f, 0, 0});
    Zombie({-0.9f, 0, 0});
    HitLog log = Watch(3.0);
    // At one hit per 0.86 s or so the fifth would land near 3.44 s, after the watch has ended. A
    // cooldown kept per zombie would give eight hits.
    ASSERT_EQ(log.times.size(), 4u) << "hits near 0, 0.86, 1.72 and 2.58 s, not eight";
    EXPECT_EQ(Health(), 100 - 4 * 14);
    for (size_t i = 1; i < log.times.size(); ++i) {
        double gap = log.times[i] - log.times[i - 1];
        EXPECT_GE(gap, 0.85 - 1e-6) << "hit " << i;
        // The cooldown can run out between two frames and the hit is only seen at a frame's end,
        // so a gap may be up to two frames long. The tiny extra term absorbs rounding in the
        // clock.
        EXPECT_LE(gap, 0.85 + 2 * kFrame + 1e-6) << "hit " << i;
    }
    EXPECT_EQ(deaths, 0);
}

TEST_F(HeroContactsTest, AtTheFirstHealthLevelTheSecondHitKillsNoSoonerThanTheCooldown) {
    // The health level is left alone here, so a hit costs 50 and the health goes 100, 50, 0.
    Zombie({0.9f, 0, 0});
    HitLog log = Watch(2.0);
    ASSERT_EQ(log.times.size(), 2u);
    EXPECT_EQ(log.healths[0], 50);
    EXPECT_EQ(log.healths[1], 0);
    EXPECT_GE(log.times[1] - log.times[0], 0.85 - 1e-6);
    EXPECT_TRUE(Contacts().isDead);
    EXPECT_TRUE(Movement().isDead);
    EXPECT_FALSE(Movement().isMove);
    // The fatal hit lands near 0.86 s of the 2 s watched, which leaves more than a second of
    // touching in which a repeated event would be counted.
    EXPECT_EQ(deaths, 1) << "playerDie once, though the zombie keeps touching";
    EXPECT_EQ(aiDeaths, 0);
    EXPECT_EQ(hero.animator->CurrentStateName(), "Dead");
}

TEST_F(HeroContactsTest, OnlyALivingZombieChasingTheHeroHurtsIt) {
    struct Case {
        const char* what;
        bool toDoor, endless, dead, untagged, storeOpen;
        bool hurts;
    };
    const Case cases[] = {
        {"a zombie chasing the hero", false, false, false, false, false, true},
        {"a zombie on its way to a door brushes past", true, false, false, false, false, false},
        {"an endless zombie hurts even on its way", true, true, false, false, false, true},
        {"a dead zombie", false, false, true, false, false, false},
        {"a body without the zombie tag", false, false, false, true, false, false},
        {"behind a store screen", false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same hero serves all cases, so the 50 lost in one must be given back before the
        // next.
        hero.health->FullHealth();
        Seconds(1.0);  // any earlier cooldown is over
        ui->storeOpen = c.storeOpen;
        game::Zombie& z = Zombie({0.9f, 0, 0}, c.toDoor, c.endless);
        z.IsDead = c.dead;
        if (c.untagged) z.gameObject().SetTag("Untagged");
        // Long enough for a hit to land but shorter than the 0.85 s cooldown, so a hurt hero has
        // lost exactly one hit and stands at 50, not 0.
        Seconds(0.3);
        EXPECT_EQ(Health(), c.hurts ? 50 : 100);
        ui->storeOpen = false;
        // The fight keeps its own list of enemies, so the zombie is taken out of that as well as
        // the scene. The frames after it let the removal settle before the next zombie takes the
        // same place.
        scene.Destroy(&z.gameObject());
        fight->RemoveEnemy(&z.gameObject());
        Frames(2);
    }
}

TEST_F(HeroContactsTest, AFatalHitOnTheBonusLevelShowsItsResultInsteadOfDeath) {
    gm->SetIsBonusLevel(true);
    // Set by hand so that its fall to false below proves that the result ended the fight.
    fight->isFight = true;
    Zombie({0.9f, 0, 0});
    // Covers the two hits of 50 near 0 and 0.86 s that empty the health.
    Seconds(1.2);
    EXPECT_EQ(Health(), 0);
    // There are two death flags: the one on the contacts stops further hits, the one on the
    // movement goes with the hero's death. A bonus level sets only the first, while an ordinary
    // fatal hit sets both.
    EXPECT_TRUE(Contacts().isDead) << "no more hits";
    EXPECT_FALSE(Movement().isDead) << "the body does not play its death";
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(fight->isFight) << "the bonus result ends the fight";
    EXPECT_TRUE(ui->rewardMeterBonusShown);
}

TEST_F(HeroContactsTest, AfterARevivetheHeroStandsUnhurtForASecond) {
    // Tough enough to outlast the revive's blast and keep touching.
    for (eng::Vec3 at : {eng::Vec3{0.9f, 0, 0}, eng::Vec3{0, 0, 0.9f}}) Zombie(at).Health()->SetHealth(100000);
    // Two zombies still share one cooldown, so death comes with the second hit near 0.86 s, as
    // with a single one.
    Seconds(1.2);
    ASSERT_TRUE(Movement().isDead);
    // The blast is recognised by the sphere collider it adds to the scene, so the count is taken
    // just before the revive.
    const size_t explosionsBefore = scene.FindObjectsOfType<eng::SphereCollider>().size();
    gm->Playerrevive(true);
    EXPECT_FALSE(Movement().isDead);
    EXPECT_EQ(Health(), 100) << "revived with full health";
    EXPECT_GT(scene.FindObjectsOfType<eng::SphereCollider>().size(), explosionsBefore)
        << "a revive by the offer blasts the zombies around the hero";
    // Long enough for the unhurt second and one hit after it, but too short for a second hit,
    // which could come no sooner than 1.85 s.
    HitLog log = Watch(1.4);
    // Guards the indexing below, and also shows that the protection does end while the zombies
    // keep touching.
    ASSERT_FALSE(log.times.empty());
    // The watch has just run for 1.4 s, so the current time less 1.4 is the moment it began, right
    // after the revive.
    EXPECT_GE(log.times[0] - (engine.time().time - 1.4), 1.0 - 1e-6) << "no hit in the first second";
    EXPECT_EQ(log.healths[0], 50);
}

TEST_F(HeroContactsTest, TheShieldThrowsZombiesBackAndBreaksASecondAfterTheFirstBounce) {
    eng::Object& droneObj = scene.CreateObject("Drone");
    // A display drone: it holds the shield counter without raising or lowering the shield itself.
    so->drone = &droneObj.AddComponentWith<game::DroneFollow>([](game::DroneFollow& d) { d.isFreezeMovement = true; });
    Movement().ActiveShield();
    // Made out of reach and then set down against the hero, so that lastPos, the place a bounce
    // throws it back to, differs from where it touches.
    game::Zombie& a = Zombie({6, 0, 0});
    a.lastPos = {6, 0, 0};
    a.transform().SetPosition({0.9f, 0, 0});
    Frames(2);
    EXPECT_TRUE(eng::tween::IsTweening(a.transform())) << "thrown back to where it was";
    EXPECT_EQ(Contacts().shieldTotJump, 1);
    // The second zombie arrives halfway through the shield's last second, which tells a timer
    // started by the first bounce from one restarted by each bounce.
    Seconds(0.5);
    game::Zombie& b = Zombie({-6, 0, 0});
    b.lastPos = {-6, 0, 0};
    b.transform().SetPosition({-0.9f, 0, 0});
    Frames(2);
    EXPECT_TRUE(eng::tween::IsTweening(b.transform())) << "a second bounce within the second";
    EXPECT_TRUE(Movement().isShield);
    // Slightly more than 1 s has now passed since the first bounce but only about half a second
    // since the second, so a restarted timer would still have the shield up.
    Seconds(0.5);
    EXPECT_FALSE(Movement().isShield) << "down 1 s after the first bounce, not the second";
    // Breaking clears the bounce count, so the next shield starts its count afresh.
    EXPECT_EQ(Contacts().shieldTotJump, 0);
    // The break writes the counter on the drone held by so, which is why this test has to supply
    // one.
    EXPECT_EQ(so->drone->shieldTime, -197);
}

// ---------------------------------------------------------------- spots

class HeroSpotsTest : public HeroContactsTest {
protected:
    // Coins to pay with, past the very first level (where nothing is built).
    HeroSpotsTest() {
        // Saved values are set in the constructor because it runs before SetUp, so they are
        // already in place when the scene is built.
        game::keys::CurrentCoin.Set(500);
        game::keys::CurrentLevelTotal.Set(2);
    }
    // A spot 1 x 2 x 1 at `at`, with the references every kind may use.
    game::Operation& Spot(game::OperationType type, eng::Vec3 at) {
        eng::Object& o = scene.CreateObject("Operation" + std::string(game::ToString(type)));
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<eng::BoxCollider>();
        // A trigger reports the hero's contact without pushing it away, so the hero can stand
        // inside the spot.
        box.isTrigger = true;
        box.size = {1, 2, 1};
        // Half the height of 2, so that the box stands on the ground from y 0 to 2 instead of
        // being sunk halfway into it.
        box.center = {0, 1, 0};
        auto& op = o.AddComponent<game::Operation>();
        op.type = type;
        // Every spot gets all three references whatever its type, so one helper serves the whole
        // table and each case reads only the one it needs.
        op.unlockArea = &scene.CreateObject("Area").AddComponent<game::UnlockArea>();
        op.guard = &scene.CreateObject("Guard").AddComponent<game::Guard>();
        op.weaponPlace = &scene.CreateObject("WeaponPlace").AddComponent<game::WeaponPlace>();
        return op;
    }
    // Puts the hero straight at the point without crossing what lies between, then runs two frames
    // so that entering and leaving are noticed before the caller checks.
    void MoveHeroTo(eng::Vec3 p) {
        hero.root->transform().SetPosition(p);
        Frames(2);
    }
};

TEST_F(HeroSpotsTest, EachSpotOpensOnEnteringAndClosesOnLeavingAsItsKindSays) {
    using T = game::OperationType;
    game::UpgradeGun* station = game::UpgradeGun::instance();
    game::StoreSkin* skins = game::StoreSkin::instance();
    game::PacksManager* packs = game::PacksManager::instance();
    struct Case {
        T type;
        // What shows while the hero stands on the spot, and after it left.
        bool (*shown)(game::Operation&, game::UpgradeGun*, game::StoreSkin*, game::PacksManager*);
        // True for the store and the two pack panels, which stay open after the hero walks off;
        // the other kinds close.
        bool shownAfterLeaving;
    };
    const Case cases[] = {
        {T::build, [](game::Operation& op, auto...) { return op.unlockArea->isBuilding; }, false},
        {T::GunUpgrade,
         [](game::Operation&, game::UpgradeGun* s, auto...) {
             // Guns, health, and doors and traps share one station panel, so the panel being shown
             // is not enough: the type tells whether the right spot opened it.
             return s->PanelShown() && s->upgradeType == game::UpgradeGun::UpgradeTypes::Guns;
         },
         false},
        {T::HealthUpgrade,
         [](game::Operation&, game::UpgradeGun* s, auto...) {
             return s->PanelShown() && s->upgradeType == game::UpgradeGun::UpgradeTypes::Health;
         },
         false},
        {T::DoorsTrapsUpgrade,
         [](game::Operation&, game::UpgradeGun* s, auto...) {
             return s->PanelShown() && s->upgradeType == game::UpgradeGun::UpgradeTypes::DoorsAndTraps;
         },
         false},
        {T::GuardUpgrade, [](game::Operation& op, auto...) { return op.guard->PanelShown(); }, false},
        {T::WeaponPlace, [](game::Operation& op, auto...) { return op.weaponPlace->PopupShown(); }, false},
        {T::StoreOpen, [](game::Operation&, game::UpgradeGun*, game::StoreSkin* k, auto) { return k->storeShown; },
         true},
        {T::PanelPremiumPack,
         [](game::Operation&, game::UpgradeGun*, game::StoreSkin*, game::PacksManager* p) {
             return p->premiumPanelShown;
         },
         true},
        {T::PanelVIPPack,
         [](game::Operation&, game::UpgradeGun*, game::StoreSkin*, game::PacksManager* p) { return p->vipPanelShown; },
         true},
    };
    // Spots stay in the scene after their case, so each gets its own place 10 further on. A spot
    // is 1 wide and the hero's volume has radius 1, so neither the hero's resting place at 0 nor a
    // neighbouring spot is touched.
    float x = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game::ToString(c.type)));
        game::Operation& op = Spot(c.type, {x, 0, 0});
        // Gives the new spot a frame with the hero away from it, to show that it does not open by
        // merely existing.
        Frames(1);
        EXPECT_FALSE(c.shown(op, station, skins, packs));
        MoveHeroTo({x, 0, 0});
        EXPECT_TRUE(c.shown(op, station, skins, packs));
        if (c.type == T::build) {
            EXPECT_EQ(op.unlockArea->player.get(), hero.root);
        }
        MoveHeroTo({0, 0, 0});
        EXPECT_EQ(c.shown(op, station, skins, packs), c.shownAfterLeaving);
        x += 10;
    }
    EXPECT_TRUE(game::keys::IsTutorial4_UpgradeSpot.Get()) << "the gun station's spot finishes its tutorial step";
}

TEST_F(HeroSpotsTest, AHeroStillTouchingASpotWithItsVolumeHasNotLeftIt) {
    // The spot spans x 1.1 .. 2.1. At x 0.9 both the body (radius 0.45) and the contact volume
    // (radius 1) touch it; at x 0.3 only the volume does.
    game::Operation& op = Spot(game::OperationType::build, {1.6f, 0, 0});
    // Starts well clear of the spot, so that the next move is a real entry.
    MoveHeroTo({-3, 0, 0});
    // The body now reaches x 1.35 and the volume 1.9, both past the spot's edge at 1.1.
    MoveHeroTo({0.9f, 0, 0});
    ASSERT_TRUE(op.unlockArea->isBuilding);
    // The body reaches only 0.75 but the volume still reaches 1.3. If the first of the two to
    // leave closed the spot, building would stop here.
    MoveHeroTo({0.3f, 0, 0});
    EXPECT_TRUE(op.unlockArea->isBuilding) << "the body left, the volume is still on the spot";
    MoveHeroTo({-3, 0, 0});
    EXPECT_FALSE(op.unlockArea->isBuilding);
}

TEST_F(HeroSpotsTest, AnUnavailableWeaponPlaceOrADeadHeroOpensNothing) {
    game::Operation& place = Spot(game::OperationType::WeaponPlace, {10, 0, 0});
    // Changed before the hero arrives, since the spot is opened on entering.
    place.weaponPlace->isAvailable = false;
    MoveHeroTo({10, 0, 0});
    EXPECT_FALSE(place.weaponPlace->PopupShown());
    // Back off the first spot, so that the second check starts with the hero on none.
    MoveHeroTo({0, 0, 0});

    game::Operation& area = Spot(game::OperationType::build, {20, 0, 0});
    // Only the contacts' flag is set, with no fatal hit, and the hero is then moved by hand, so
    // the spot is entered exactly as a living hero would enter it.
    Contacts().isDead = true;
    MoveHeroTo({20, 0, 0});
    EXPECT_FALSE(area.unlockArea->isBuilding);
}

}  // namespace
}  // namespace hero_test
