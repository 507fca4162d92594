// The AI partner: it follows the hero through its navigation agent, walks back ignoring targets when
// told to, starts ahead of the hero in the endless mode, and dies for good (its body removed a
// second later) where the hero would be revived.

#include "HeroFixture.h"
#include "platform/nav/Navigation.h"

namespace hero_test {
namespace {

// A map with a floor and a navigation mesh, which the partner's agent needs to walk. CallPartner
// returns the partner's body, the first child of the template's root, while so->aiPlayer holds the
// root itself.
class HeroPartnerTest : public HeroTest {
protected:
    void AddToMap(eng::Object& m) override {
        eng::Object& floor = scene.CreateObject("Floor", &m.transform());
        auto& box = floor.AddComponent<eng::BoxCollider>();
        // The floor reaches 20 units each way from the origin, with its top at -0.1 + 0.1 = 0, the
        // height at which the hero stands.
        box.size = {40, 0.2f, 40};
        box.center = {0, -0.1f, 0};
        surface = &m.AddComponent<eng::NavMeshSurface>();
    }
    void SetUp() override {
        HeroTest::SetUp();
        surface->Rebuild();  // the floor woke after the surface
        ASSERT_TRUE(surface->IsBuilt());
    }
    // Calls the partner in, as the interface's button does.
    eng::Object& CallPartner() {
        // The flag is set before the partner is added, and one frame then lets it start.
        gm->isAiPlayer = true;
        fight->AddAi();
        Frames(1);
        eng::Object* root = so->aiPlayer.get();
        EXPECT_TRUE(root);
        return root->transform().GetChild(0)->gameObject();
    }
    eng::NavMeshSurface* surface = nullptr;
};

TEST_F(HeroPartnerTest, ThePartnerFollowsTheHeroAndStopsNearIt) {
    eng::Object& ai = CallPartner();
    auto* pm = ai.GetComponent<game::PlayerMovements>();
    ASSERT_TRUE(pm && pm->isAi);
    EXPECT_EQ(so->playerMovement.get(), hero.movement) << "the partner does not take the hero's place";
    hero.root->transform().SetPosition({12, 0, 12});
    // The hero is about 17 units from the origin; four seconds give the partner time to arrive and
    // come to rest.
    Seconds(4);
    float d = eng::Vec3::Distance(ai.transform().position(), Position());
    EXPECT_LT(d, content::kAiPartnerStopDistance + 1.0f);
    EXPECT_GT(d, 1.0f) << "it stops short of the hero";
    eng::Animator* anim = ai.GetComponentInChildren<eng::Animator>();
    ASSERT_TRUE(anim);
    EXPECT_NEAR(anim->GetFloat("RunSpeed"), content::kAiPartnerSpeed / 11, 1e-5f);
}

TEST_F(HeroPartnerTest, WalkingBackThePartnerIgnoresTargetsUntilItArrives) {
    eng::Object& ai = CallPartner();
    auto* pm = ai.GetComponent<game::PlayerMovements>();
    eng::Object& enemy = scene.CreateObject("ZombieTarget");
    hero.root->transform().SetPosition({-12, 0, 10});
    // Set by hand to put the partner on its way back; the same SetTarget call is refused now and
    // accepted after the arrival.
    pm->AiGoingToPlayer = true;
    pm->SetTarget(&enemy.transform());
    EXPECT_FALSE(pm->isTarget);
    Seconds(4);
    EXPECT_FALSE(pm->AiGoingToPlayer) << "cleared on arrival";
    pm->SetTarget(&enemy.transform());
    EXPECT_TRUE(pm->isTarget);
}

TEST_F(HeroPartnerTest, InTheEndlessModeThePartnerStartsAheadOfTheHero) {
    // The mode is set before the partner is called, as its starting place is chosen when it comes
    // in.
    gm->isEndless = true;
    eng::Object& ai = CallPartner();
    Frames(1);
    EXPECT_NEAR(ai.transform().position().z, Position().z + 13, 0.2f);
    EXPECT_NEAR(ai.transform().position().x, Position().x, 0.2f);
}

TEST_F(HeroPartnerTest, ThePartnerDiesForGoodAndItsBodyGoesASecondLater) {
    int aiDeaths = 0, heroDeaths = 0;
    uint64_t a = game::PlayerCollision::AIDie.Add([&] { ++aiDeaths; });
    uint64_t h = game::PlayerCollision::playerDie.Add([&] { ++heroDeaths; });
    eng::Object& ai = CallPartner();
    // A copy of the handle follows the root itself, so the last check does not depend on what the
    // shared slot holds by then.
    eng::Handle<eng::Object> root = so->aiPlayer;
    auto* pm = ai.GetComponent<game::PlayerMovements>();
    auto* health = ai.GetComponent<game::HealthSys>();
    // The agent is stopped so that the partner stays within reach of the zombie put 0.9 units
    // beside it.
    pm->agent->SetIsStopped(true);
    eng::Vec3 at = ai.transform().position();
    Zombie(at + eng::Vec3{0.9f, 0, 0});
    Seconds(1.0);
    EXPECT_EQ(health->GetCurrentHealth(), 100 - 2 * 34) << "the partner has no grace when it comes, and 34 a hit";
    // Two hits left 100 - 68 = 32 health, less than the next hit of 34, so the third one kills.
    Seconds(1.0);
    EXPECT_EQ(aiDeaths, 1);
    EXPECT_EQ(heroDeaths, 0);
    EXPECT_TRUE(pm->isDead);
    gm->Playerrevive(false);
    EXPECT_TRUE(pm->isDead) << "a revive is the hero's alone";
    Seconds(1.1);
    EXPECT_FALSE(root) << "its whole template goes a second after its death";
    EXPECT_FALSE(gm->isAiPlayer);
    // Both listeners capture locals by reference and the events are static, so they are removed
    // before those locals go.
    game::PlayerCollision::AIDie.Remove(a);
    game::PlayerCollision::playerDie.Remove(h);
}

}  // namespace
}  // namespace hero_test
