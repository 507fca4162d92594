// Close range and thrown weapons: the detector that starts slashes and throws, the throw itself
// and its blast (large with the hammer), the store that holds both back, and a guard that turns
// to its finder's target and hits it.

#include "WeaponFixture.h"
#include "base/Guard.h"
#include "content/HeroPrefab.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"
#include "player/AnimEvents.h"
#include "player/Explosion.h"
#include "player/GetNearEnemy.h"
#include "player/PlayerSelectCharacter.h"
#include "player/ThingsDetect.h"
#include "player/ThrowExplodeObj.h"
#include "player/ThrowObjWeapon.h"

namespace weapon_test {
namespace {

using game::WeaponType;

// Puts the hand weapons, the animator and the detector on the base fixture's hero. The tests raise
// the throw event or read animator triggers directly, so none of them has to wait for an animation
// to play through to its event.
class CloseRangeTest : public WeaponTest {
protected:
    game::PlayerSelectCharacter* character = nullptr;
    eng::Animator* animator = nullptr;
    game::ThingsDetect* detect = nullptr;

    // The base set-up runs first because the objects here hang under its hero. The order after
    // that follows the links: the character needs the animator, and both the hand weapons and the
    // detector need the character.
    void SetUp() override {
        WeaponTest::SetUp();
        eng::Scene::BuildScope build(scene);
        eng::Object& model = scene.CreateObject("Model", &hero->transform());
        animator = &model.AddComponentWith<eng::Animator>(
            [](eng::Animator& a) { a.controller = content::HeroAnimatorController(); });
        character = &model.AddComponentWith<game::PlayerSelectCharacter>(
            [&](game::PlayerSelectCharacter& p) { p.currentAnim = animator; });
        eng::Object& hand = scene.CreateObject("HandR", &model.transform());
        hand.transform().SetLocalPosition({0.4f, 1.0f, 0.3f});
        content::BuildHandWeapons(hand, *character);
        eng::Object& d = scene.CreateObject("ThingsDetect", &hero->transform());
        d.SetLayer(game::layers::Player);
        // Kinematic and without gravity, the detector stays where the hero's transform puts it
        // instead of falling away.
        d.AddComponentWith<eng::Rigidbody>([](eng::Rigidbody& rb) {
            rb.useGravity = false;
            rb.SetKinematic(true);
        });
        // Reach is 2.6 around a point one unit up. With the hero at the origin, a zombie at (0, 0,
        // 1.5) is about 1.8 from the centre and counts as near, while one at z = 5 is well
        // outside.
        d.AddComponentWith<eng::SphereCollider>([](eng::SphereCollider& s) {
            s.isTrigger = true;
            s.radius = 2.6f;
            s.center = {0, 1, 0};
        });
        detect = &d.AddComponentWith<game::ThingsDetect>([&](game::ThingsDetect& t) { t.characterAnims = character; });
    }

    void Hold(WeaponType w) {
        weapons->SetCurrentWeapon(w);
        game::StoreWeapons::instance()->SelectedWeapon();
        Frames(1);
    }
    std::vector<game::Explosion*> Blasts() const { return scene.FindObjectsOfType<game::Explosion>(); }
};

TEST_F(CloseRangeTest, HandShowsOnlyTheHeldBladeOrThrowingWeapon) {
    struct Case {
        WeaponType weapon;
        const char* swordShown;  // nullptr: the sword objects are hidden
        const char* throwShown;
    };
    // The rows share one hero, so each also checks that the previous weapon was put away: Katana
    // to LightSaber swaps children inside one holder, and LightSaber to Hammer must hide the sword
    // holder and show the other.
    const Case cases[] = {{WeaponType::Rifle, nullptr, nullptr},
                          {WeaponType::Katana, "Katana", nullptr},
                          {WeaponType::LightSaber, "LightSaber", nullptr},
                          {WeaponType::Hammer, nullptr, "Hammer"},
                          {WeaponType::Banana, nullptr, "Banana"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game::ToString(c.weapon)));
        Hold(c.weapon);
        // A hidden holder hides its children too, so their own flags are not checked in that case.
        auto check = [](eng::Object* holder, const char* shown) {
            EXPECT_EQ(holder->activeSelf(), shown != nullptr);
            if (!shown) return;
            for (eng::Transform* t : holder->transform().children())
                EXPECT_EQ(t->gameObject().activeSelf(), t->gameObject().name() == shown) << t->gameObject().name();
        };
        check(character->swordObjs.get(), c.swordShown);
        check(character->throwObj.get(), c.throwShown);
    }
}

struct ThrowCase {
    WeaponType weapon;
    const char* blast;
};

class ThrowBlast : public CloseRangeTest, public testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowBlast, ThrownWeaponExplodesOnTheFirstZombieItMeets) {
    Hold(GetParam().weapon);
    // The sideways 0.4 matches the hand's offset, so a throw straight ahead meets the zombie.
    Spawn({0.4f, 0, 5});
    Frames(2);
    game::AnimEvents::OnThrowObj.Raise();
    // The index relies on the order of the children under the throw holder: hammer first, banana
    // second.
    auto* held = character->throwObj->transform()
                     .GetChild(GetParam().weapon == WeaponType::Hammer ? 0 : 1)
                     ->gameObject()
                     .GetComponent<game::ThrowObjWeapon>();
    ASSERT_NE(held, nullptr);
    // A handle turns false once its object is destroyed, which the loop below waits for; a raw
    // pointer would dangle.
    eng::Handle<eng::Object> thrown = held->lastThrown;
    ASSERT_TRUE(thrown);
    EXPECT_FALSE(held->meshWeapon->enabled()) << "the hand is empty while it flies";
    EXPECT_NEAR(thrown->transform().localScale().x, 3.5f, 1e-5);
    EXPECT_EQ(thrown->GetComponent<game::ThrowObjWeapon>(), nullptr);
    EXPECT_FALSE(thrown->GetComponent<eng::Rigidbody>()->isKinematic());

    // The count goes up only while the object still exists, so it equals the frames run until the
    // blast. If nothing explodes, the loop stops with 46 and both checks below fail.
    int frames = 0;
    while (thrown && frames++ < 45) Frames(1);
    EXPECT_FALSE(thrown) << "it blew up";
    EXPECT_LT(frames, 45) << "on the zombie, before its one-second fuse";
    std::vector<game::Explosion*> blasts = Blasts();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->gameObject().name(), GetParam().blast);
    // No frames run between the blast and this check, so the mesh must have come back while the
    // loop was running.
    EXPECT_TRUE(held->meshWeapon->enabled()) << "back in the hand after 0.25 s";
}

// The generator ends each test name with the weapon's name, which must therefore be unique and
// hold only characters that are valid in a test name.
INSTANTIATE_TEST_SUITE_P(Weapons, ThrowBlast,
                         testing::Values(ThrowCase{WeaponType::Hammer, "ExplosionThor"},
                                         ThrowCase{WeaponType::Banana, "Explosion"}),
                         [](const auto& info) { return std::string(game::ToString(info.param.weapon)); });

TEST_F(CloseRangeTest, ThrowThatTouchesNothingExplodesOneSecondLater) {
    Hold(WeaponType::Banana);
    game::AnimEvents::OnThrowObj.Raise();
    auto* held = character->throwObj->transform().GetChild(1)->gameObject().GetComponent<game::ThrowObjWeapon>();
    eng::Handle<eng::Object> thrown = held->lastThrown;
    ASSERT_TRUE(thrown);
    // The two-second limit ends the loop if the fuse never fires, and the time check then fails
    // instead of the test hanging.
    const double at = engine.time().time;
    while (thrown && engine.time().time - at < 2) Frames(1);
    EXPECT_NEAR(engine.time().time - at, 1.0, 2 * kFrame + 1e-6);
    EXPECT_EQ(Blasts().size(), 1u);
}

// Weapon, fight and a zombie in reach are all in place, so the open store is the only thing left
// to hold the throw back.
TEST_F(CloseRangeTest, OpenStoreHoldsBackTheThrowAndItsAnimation) {
    Hold(WeaponType::Hammer);
    fight->isFight = true;
    game::UiManager::instance()->storeOpen = true;
    Spawn({0, 0, 1.5f});
    Frames(10);
    EXPECT_FALSE(animator->IsTriggerSet("IsThrowHit"));
    game::AnimEvents::OnThrowObj.Raise();
    Frames(1);
    EXPECT_TRUE(scene.FindObjectsOfType<game::ThrowExplodeObj>().size() == 1u) << "only the held one";
}

TEST_F(CloseRangeTest, DetectorStartsAThrowAtMostEvery0_7sAndOnlyInAFight) {
    Hold(WeaponType::Hammer);
    Spawn({0, 0, 1.5f});
    Frames(10);
    EXPECT_FALSE(animator->IsTriggerSet("IsThrowHit")) << "no fight running";

    // The zombie is already in reach when the fight starts, so the detector must not depend on a
    // fresh entry.
    fight->isFight = true;
    std::vector<double> starts;
    for (int i = 0; i < int(2.0 / kFrame); ++i) {
        Frames(1);
        // Clearing the trigger after each sighting makes the next one a new start. Starts about 0,
        // 0.7 and 1.4 s into the two-second window give three; a fourth would fall near 2.1 s,
        // outside it.
        if (animator->IsTriggerSet("IsThrowHit")) {
            starts.push_back(engine.time().time);
            animator->ResetTrigger("IsThrowHit");
        }
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[1] - starts[0], 0.7, kFrame + 1e-6);
    EXPECT_NEAR(starts[2] - starts[1], 0.7, kFrame + 1e-6);
}

TEST_F(CloseRangeTest, DetectorAsksForASlashEveryStepWithAZombieInReach) {
    Hold(WeaponType::Katana);
    game::Zombie& z = Spawn({0, 0, 1.5f});
    Frames(2);
    for (int i = 0; i < 5; ++i) {
        // Cleared before each frame, so a set trigger can only come from that frame.
        animator->ResetTrigger("IsSwordHit");
        Frames(1);
        EXPECT_TRUE(animator->IsTriggerSet("IsSwordHit"));
    }
    // A dead zombie does not count.
    z.IsDead = true;
    // The body is still in reach and only its flag has changed, so the detector has to look at the
    // flag itself.
    animator->ResetTrigger("IsSwordHit");
    Frames(3);
    EXPECT_FALSE(animator->IsTriggerSet("IsSwordHit"));
}

TEST_F(WeaponTest, GuardTurnsToItsTargetAndItsRifleHitsIt) {
    eng::Object* g;
    game::GetNearEnemy* finder;
    {
        eng::Scene::BuildScope build(scene);
        g = &scene.CreateObject("Guard", &map->transform());
        g->transform().SetPosition({10, 0, 0});
        content::Gun gun = content::BuildGun(*g, {content::Shooter::Guard, {0.3f, 1.3f, 0.6f}, "GuardT"});
        auto& guard = g->AddComponentWith<game::Guard>([&](game::Guard& gd) {
            gd.weapons = gun.weapons;
            gd.spawnPoint = gun.spawnPoint;
        });
        finder = &g->AddComponentWith<game::GetNearEnemy>([&](game::GetNearEnemy& f) {
            f.isGuard = true;
            f.guard = &guard;
        });
    }
    Frames(1);
    game::Zombie& z = Spawn({16, 0, 12});
    finder->StartFight();
    Seconds(3);
    eng::Vec3 fwd = g->transform().forward();
    // From the guard at (10, 0, 0) to the zombie at (16, 0, 12) is (6, 0, 12), about 27 degrees
    // off the z axis. A dot product within 0.001 of 1 allows an error of roughly 2.6 degrees.
    eng::Vec3 want = eng::Vec3{6, 0, 12}.Normalized();
    EXPECT_NEAR(eng::Vec3::Dot(fwd, want), 1, 1e-3);
    EXPECT_LT(HealthOf(z), 100000) << "its bullets reach the zombie";
    EXPECT_TRUE(g->GetComponent<game::WeaponsAction>()->IsShooting());
}

}  // namespace
}  // namespace weapon_test
