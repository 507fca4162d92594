// Obstacles in door gaps: they block within a frame or two, agents re-route or wait, and removing
// them lets agents through.

#include <gtest/gtest.h>

#include "NavFixture.h"

using namespace eng;
using namespace nav_test;

namespace {

const Vec3 kOutsideNorth{0, 0, 15};
const Vec3 kInside{0, 0, 0};

TEST_F(NavTest, GateBlocksItsDoorAndPathsUseTheOther) {
    Map();
    Base(3);
    Surface();
    auto path = NavMesh::CalculatePath(kOutsideNorth, kInside);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(PassesNorthGap(path)) << "the near door";

    NavMeshObstacle& gate = Gate("Gate", {0, 1, 10}, {3, 2, 1});
    Frames(1);
    EXPECT_TRUE(World().stats().upToDate);
    path = NavMesh::CalculatePath(kOutsideNorth, kInside);
    ASSERT_FALSE(path.empty()) << "the east door is open";
    EXPECT_FALSE(PassesNorthGap(path));
    bool east = false;
    for (Vec3 p : path) east |= p.x > 9;
    EXPECT_TRUE(east);

    gate.gameObject().SetActive(false);  // the gate broke
    Frames(1);
    EXPECT_TRUE(PassesNorthGap(NavMesh::CalculatePath(kOutsideNorth, kInside)));
}

TEST_F(NavTest, GateIsWidenedByTheAgentRadius) {
    // A 5 wide gap; after the walls' erosion agents' centres may use about [-2.1, 2.1]. A gate 3.4
    // wide leaves strips of 0.4 each side: not a way through for an agent of radius 0.4.
    Map();
    Base(5);
    Wall("EastPlug", {10, 1.5f, 0}, {1, 3, 5});
    Surface();
    ASSERT_FALSE(NavMesh::CalculatePath(kOutsideNorth, kInside).empty());
    Gate("Gate", {0, 1, 10}, {3.4f, 2, 1});
    Frames(1);
    EXPECT_TRUE(NavMesh::CalculatePath(kOutsideNorth, kInside).empty());
}

TEST_F(NavTest, AgentsChaseAGoalSetEveryFrame) {
    // Zombies set their destination to the running hero every frame.
    Map();
    Surface();
    std::vector<NavMeshAgent*> zombies;
    for (int i = 0; i < 10; ++i)
        zombies.push_back(&Agent("Zombie" + std::to_string(i), {-15.0f + 3 * float(i), 0, -15}, 6));
    Vec3 hero;
    for (int f = 0; f < 60 * 12; ++f) {
        float t = float(f) / 60;
        hero = {8 * std::cos(t * 0.5f), 0, 8 * std::sin(t * 0.5f)};  // 4 units a second round a circle
        for (NavMeshAgent* z : zombies) ASSERT_TRUE(z->SetDestination(hero));
        Frames(1);
    }
    // They keep up as a pack round it: the first at its heels, the last ones behind the others.
    float nearest = 1e9f, sum = 0;
    for (NavMeshAgent* z : zombies) {
        Vec3 p = z->transform().position();
        float d = std::hypot(p.x - hero.x, p.z - hero.z);
        nearest = std::min(nearest, d);
        sum += d;
        EXPECT_LT(d, 8.0f) << z->gameObject().name() << " keeps up";
        EXPECT_NEAR(z->remainingDistance(), d, 1.0f) << "open ground: the path is about straight";
    }
    EXPECT_LT(nearest, 1.0f);
    EXPECT_LT(sum / float(zombies.size()), 4.0f);
}

TEST_F(NavTest, WalkingAgentReroutesWhenItsDoorCloses) {
    Map();
    Base(3);
    Surface();
    NavMeshAgent& a = Agent("Zombie", kOutsideNorth, 4);
    a.SetDestination(kInside);
    Frames(30);
    Gate("Gate", {0, 1, 10}, {3, 2, 1});
    bool throughNorth = false, throughEast = false;
    for (int i = 0; i < 60 * 20 && Vec3::Distance(a.transform().position(), kInside) > 0.3f; ++i) {
        Frames(1);
        Vec3 p = a.transform().position();
        if (std::fabs(p.z - 10) < 0.6f && std::fabs(p.x) < 2) throughNorth = true;
        if (std::fabs(p.x - 10) < 0.6f && std::fabs(p.z) < 2) throughEast = true;
    }
    EXPECT_FALSE(throughNorth);
    EXPECT_TRUE(throughEast);
    EXPECT_LT(Vec3::Distance(a.transform().position(), kInside), 0.3f);
}

TEST_F(NavTest, AgentsWaitAtAClosedBaseAndGoInWhenTheGateOpens) {
    Map();
    Base(3);
    Wall("EastPlug", {10, 1.5f, 0}, {1, 3, 3});
    Surface();
    NavMeshObstacle& gate = Gate("Gate", {0, 1, 10}, {3, 2, 1});
    std::vector<NavMeshAgent*> zombies;
    for (int i = 0; i < 5; ++i) {
        NavMeshAgent& z = Agent("Zombie" + std::to_string(i), {-4.0f + 2 * float(i), 0, 16});
        z.radius = 0.35f;
        z.SetDestination(kInside);
        zombies.push_back(&z);
    }
    Frames(60 * 6);
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, 16}, kInside).empty());
    for (NavMeshAgent* z : zombies) {
        Vec3 p = z->transform().position();
        EXPECT_GT(p.z, 10.5f) << "held outside the gate";
        EXPECT_LT(p.z, 13) << "but came up to it";
        EXPECT_EQ(z->pathStatus(), NavMeshPathStatus::Partial);
    }
    gate.SetEnabled(false);
    Frames(60 * 10);
    for (NavMeshAgent* z : zombies) {
        Vec3 p = z->transform().position();
        EXPECT_LT(p.z, 9.5f) << z->gameObject().name() << " went in";
        EXPECT_EQ(z->pathStatus(), NavMeshPathStatus::Complete);
    }
}

TEST_F(NavTest, AMovedGateMovesItsBlock) {
    Map();
    Base(3);
    Surface();
    NavMeshObstacle& gate = Gate("Gate", {0, 1, 10}, {3, 2, 1});
    Frames(1);
    EXPECT_FALSE(PassesNorthGap(NavMesh::CalculatePath(kOutsideNorth, kInside)));
    gate.transform().SetPosition({10, 1, 0});
    gate.transform().SetRotation(Quat::Euler(0, 90, 0));  // now across the east gap
    Frames(1);
    auto path = NavMesh::CalculatePath({15, 0, 0}, kInside);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(PassesNorthGap(path)) << "east closed, north open again";
}

}  // namespace
