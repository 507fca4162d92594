// Agents on a built mesh: walking round walls, stopping, warping, and what the mesh is built from.

#include <gtest/gtest.h>

#include "NavFixture.h"

using namespace eng;
using namespace nav_test;

namespace {

// The wall reaches x = ±10 on a floor that reaches ±20, so a way round is open at both ends and
// the test accepts either, by comparing the absolute x.
TEST_F(NavTest, AgentWalksToItsTargetRoundAWall) {
    Map();
    WallX(0, -10, 10);
    NavMeshSurface& surface = Surface();
    ASSERT_TRUE(surface.IsBuilt());
    EXPECT_GT(World().lastBuild().tiles, 0);

    NavMeshAgent& a = Agent("Zombie", {0, 0, -5});
    Vec3 goal{0, 0, 5};
    ASSERT_TRUE(a.SetDestination(goal));
    EXPECT_EQ(a.destination(), goal);
    std::vector<Vec3> path = NavMesh::CalculatePath({0, 0, -5}, goal);
    // A straight line would have two points only, so a third proves a bend. It is an ASSERT
    // because the corner checks below mean nothing on a shorter path.
    ASSERT_GE(path.size(), 3u) << "start, a corner round the wall's end, the goal";
    bool roundAnEnd = false;
    for (Vec3 p : path) roundAnEnd |= std::fabs(p.x) > 10;
    EXPECT_TRUE(roundAnEnd);

    bool crossed = false;
    float furthestX = 0;
    // Ends on arrival or after 900 frames, so an agent that gets stuck fails the checks below
    // instead of hanging the test.
    for (int i = 0; i < 60 * 15 && Vec3::Distance(a.transform().position(), goal) > 0.2f; ++i) {
        Frames(1);
        Vec3 p = a.transform().position();
        furthestX = std::max(furthestX, std::fabs(p.x));
        // The wall is 1 thick, so a centre nearer to z = 0 than 0.5 plus the radius overlaps it;
        // 0.05 is slack for grazing. Beyond |x| = 10 the agent has to cross z = 0, so those frames
        // do not count.
        crossed |= std::fabs(p.z) < 0.5f + a.radius - 0.05f && std::fabs(p.x) < 10;
        // By now the agent is at full speed: 5 at an acceleration of 40 takes 0.125 s. The way by
        // a wall end is at least 2 × √(10² + 5²), about 22.4, and half a second at speed 5 uses up
        // some 2.6 of it, so more than 10 must remain.
        if (i == 30) {
            EXPECT_GT(a.velocity().Length(), 1) << "walking";
            EXPECT_GT(a.remainingDistance(), 10) << "round the wall, longer than straight";
            EXPECT_TRUE(a.hasPath());
        }
    }
    EXPECT_FALSE(crossed) << "never through the wall";
    EXPECT_GT(furthestX, 10);
    EXPECT_LT(Vec3::Distance(a.transform().position(), goal), 0.25f) << "arrived";
    EXPECT_LT(a.remainingDistance(), 0.25f);
    Frames(30);
    EXPECT_LT(a.velocity().Length(), 0.05f) << "and stays";
}

TEST_F(NavTest, StoppingDistanceStopAndResumeWarp) {
    Map();
    Surface();
    NavMeshAgent& a = Agent("Partner", {0, 0, 0});
    // With the goal at x = 10 the agent should come to rest at x = 7. Walking there takes about
    // 1.4 s, so after 4 s it has long settled.
    a.stoppingDistance = 3;
    ASSERT_TRUE(a.SetDestination({10, 0, 0}));
    Frames(60 * 4);
    float x = a.transform().position().x;
    EXPECT_GT(x, 6.8f);
    EXPECT_LE(x, 7.05f) << "brakes to stop the stopping distance short, not past it";
    EXPECT_LE(a.remainingDistance(), 3.2f);
    EXPECT_LT(a.velocity().Length(), 0.05f);

    // Back to 0, so that the later walk has to end at the goal itself and not 3 short of it.
    a.stoppingDistance = 0;
    a.SetDestination({-10, 0, 0});
    Frames(20);
    a.SetIsStopped(true);
    EXPECT_TRUE(a.isStopped());
    // Taken before the next frame runs, while the agent is at full speed. Braking from 5 at 40
    // would need 5² / (2 × 40), about 0.31, so the limit of 0.05 asks for a stop that is nearly
    // instant.
    Vec3 held = a.transform().position();
    Frames(30);
    EXPECT_LT(Vec3::Distance(a.transform().position(), held), 0.05f) << "stopped where it was";
    EXPECT_TRUE(a.hasPath()) << "keeps its path";
    a.SetIsStopped(false);
    // No new SetDestination here: the goal must have survived the stop. WalkUntil gives -1 when
    // its 600 frames run out, so 0 or more means it arrived.
    EXPECT_GE(WalkUntil(a, {-10, 0, 0}, 0.3f, 600), 0) << "resumes to the goal";

    ASSERT_TRUE(a.Warp({5, 0, 5}));
    EXPECT_LT(Vec3::Distance(a.transform().position(), {5, 0, 5}), 0.2f) << "at once, without walking";
    // The mesh covers ±20 at most, so no point of it is near enough to 500 to be taken instead.
    EXPECT_FALSE(a.Warp({500, 0, 500})) << "far off the mesh";
}

TEST_F(NavTest, CodeMovingTheObjectMovesTheAgent) {
    Map();
    Surface();
    NavMeshAgent& a = Agent("Zombie", {0, 0, 0});
    a.SetDestination({0, 0, 8});
    Frames(10);
    a.transform().SetPosition({-12, 0, -12});  // a jump back, or a respawn
    // One frame at speed 5 covers less than 0.1, so the 0.5 allowed below cannot hide an agent
    // that pulled the object back towards its old place.
    Frames(1);
    Vec3 p = a.transform().position();
    EXPECT_LT(std::hypot(p.x + 12, p.z + 12), 0.5f) << "the agent went where the object was put";
    // The goal is not set again after the jump. The way is about 23.3 long, some 280 frames at
    // speed 5, well within the limit.
    EXPECT_GE(WalkUntil(a, {0, 0, 8}, 0.3f, 600), 0) << "and walks on to its goal from there";
}

TEST_F(NavTest, UpdatePositionOffLeavesTheObjectAlone) {
    Map();
    Surface();
    NavMeshAgent& a = Agent("Ghost", {0, 0, 0});
    // Set before the first frame with a goal, so the transform is never written and can be
    // compared exactly below.
    a.updatePosition = false;
    a.SetDestination({0, 0, 8});
    Frames(60);
    EXPECT_EQ(a.transform().position(), (Vec3{0, 0, 0}));
    EXPECT_GT(a.nextPosition().z, 2) << "the agent itself walks";
}

TEST_F(NavTest, NoMeshNoPath) {
    // Created before Map() on purpose. Agent() makes a root object and does not use the map
    // pointer, which is still null here; Wall() and Surface() do use it and need Map() first.
    NavMeshAgent& a = Agent("Zombie", {0, 0, 0});
    EXPECT_FALSE(a.SetDestination({1, 0, 1}));
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}).empty());
    Vec3 hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5));

    // The map comes: waiting agents join it. It goes: they leave it.
    Map();
    // No frame runs between this and the next check: the agent has to join during the build
    // itself.
    NavMeshSurface& s = Surface();
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.SetDestination({1, 0, 1}));
    // The surface sits on the map object and goes with it, while the agent is a root object and
    // stays active. Only its mesh is taken away, again without a frame in between.
    map->SetActive(false);
    EXPECT_FALSE(s.IsBuilt());
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({1, 0, 1}));
}

TEST_F(NavTest, MeshIsBuiltFromStaticSolidCollidersOnly) {
    Map();
    // A trigger and a moving crate across the way do not block; a static wall does.
    Object& volume = Wall("DoorVolume", {0, 1, 0}, {40, 2, 1});
    // Switched after the collider was added but before Surface(), which is when the colliders are
    // read.
    volume.GetComponent<BoxCollider>()->isTrigger = true;
    // Both boxes are as wide as the floor. If either were built in, there would be no way round
    // and the path would be empty, not merely longer.
    Object& crate = Wall("Crate", {0, 1, 0}, {40, 2, 1});
    crate.AddComponent<Rigidbody>().SetKinematic(true);
    NavMeshSurface& s = Surface();
    auto straight = NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5});
    EXPECT_EQ(straight.size(), 2u) << "straight through";

    // A wall built later (an unlocked area) blocks once the surface is rebuilt.
    WallX(0, -20, 20);
    EXPECT_EQ(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}).size(), 2u) << "not before the rebuild";
    NavMeshAgent& a = Agent("Zombie", {0, 0, -5});
    // Given while the old mesh still lets it through, so the rebuild has to take a path away from
    // an agent that already has one.
    a.SetDestination({0, 0, 5});
    s.Rebuild();
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}).empty()) << "the floor is cut in two";
    EXPECT_TRUE(a.isOnNavMesh()) << "agents stay on the rebuilt mesh";
    Frames(120);
    // The wall's near face is at z = -0.5, so a centre beyond that would be inside the wall or
    // past it.
    EXPECT_LT(a.transform().position().z, -0.5f) << "it waits on its side";

    Vec3 hit;
    // The point is 2 above the floor: a reach of 2.5 finds the mesh, a reach of 1 does not.
    EXPECT_TRUE(NavMesh::SamplePosition({3, 2, 3}, hit, 2.5f));
    EXPECT_NEAR(hit.y, 0, 0.2f);
    EXPECT_FALSE(NavMesh::SamplePosition({3, 2, 3}, hit, 1.0f)) << "the floor is 2 below";
}

TEST_F(NavTest, BadSettingsGiveAnErrorAndNoMesh) {
    // Must exist before the surface is added, since the error is logged while that call runs.
    LogCapture capture;
    Map();
    NavMeshSurface& s = map->AddComponentWith<NavMeshSurface>([](NavMeshSurface& n) { n.cellSize = 0; });
    EXPECT_FALSE(s.IsBuilt());
    EXPECT_TRUE(capture.Contains("NavMeshSurface 'Map'"));
    NavMeshAgent& a = Agent("Zombie", {0, 0, 0});
    EXPECT_FALSE(a.SetDestination({1, 0, 1}));

    s.cellSize = 0.2f;
    // Only x and z are the wrong way round; y still runs from 0 up to 1.
    s.boundsMin = {5, 0, 5};
    s.boundsMax = {-5, 1, -5};
    s.Rebuild();
    EXPECT_FALSE(s.IsBuilt()) << "inverted bounds";
    s.boundsMin = {-20, -1, -20};
    s.boundsMax = {20, 4, 20};
    s.Rebuild();
    // Proves the same component recovers after two failed builds, and that the refusal below is
    // due to the goal and not to a missing mesh.
    ASSERT_TRUE(s.IsBuilt());
    EXPECT_FALSE(a.SetDestination({std::nanf(""), 0, 0}));
    EXPECT_TRUE(capture.Contains("not finite"));
}

TEST_F(NavTest, ACrowdGetsThroughOneDoor) {
    Map();
    Base(3);
    Surface();
    std::vector<NavMeshAgent*> agents;
    // Four rows of ten, x from -15 to 12 and z from 13 to 17.5, so all start outside the north
    // wall at z = 10.
    for (int i = 0; i < 40; ++i) {
        NavMeshAgent& a =
            Agent("Zombie" + std::to_string(i), {-15.0f + float(i % 10) * 3, 0, 13.0f + float(i / 10) * 1.5f});
        a.radius = 0.35f;
        a.stoppingDistance = 1;
        agents.push_back(&a);
    }
    // The hero stands inside; everyone goes for it, through the north door.
    for (NavMeshAgent* a : agents) a->SetDestination({0, 0, 0});
    Frames(60 * 25);
    int inside = 0;
    for (NavMeshAgent* a : agents) {
        Vec3 p = a->transform().position();
        // The walls stand at ±10 and are 1 thick, so their inner faces are at ±9.5.
        if (std::fabs(p.x) < 9.5f && std::fabs(p.z) < 9.5f) ++inside;
    }
    EXPECT_EQ(inside, 40);
}

// A horde larger than the crowd was made for: the crowd grows as they come (8, 16, 32, 64), and
// those already walking when it grows walk on to the same goal.
TEST_F(NavTest, AFullCrowdGrowsAndEveryoneStillArrives) {
    Map();
    Base(3);
    // Set before Surface(), so the crowd starts out with room for 8.
    World().maxAgents = 8;
    Surface();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        NavMeshAgent& a =
            Agent("Zombie" + std::to_string(i), {-15.0f + float(i % 10) * 3, 0, 13.0f + float(i / 10) * 1.5f});
        a.radius = 0.35f;
        a.stoppingDistance = 1;
        a.SetDestination({0, 0, 0});
        agents.push_back(&a);
        // Six agents get half a second's walk. The ninth, i = 8, is the first one over the limit,
        // so they are under way when the crowd first grows.
        if (i == 5) Frames(30);  // the first ones are on their way when the crowd fills up
    }
    EXPECT_EQ(World().stats().agentsOnMesh, 40);
    Frames(60 * 25);
    int inside = 0;
    for (NavMeshAgent* a : agents) {
        Vec3 p = a->transform().position();
        if (std::fabs(p.x) < 9.5f && std::fabs(p.z) < 9.5f) ++inside;
    }
    EXPECT_EQ(inside, 40);
}

}  // namespace

namespace {

// The same scene and the same frames give the same walk.
std::vector<Vec3> RunCrowd(int seedShift) {
    // Each run has an engine of its own, so nothing can carry over from one run to the next.
    Engine engine;
    Scene& scene = engine.scene();
    Object& map = scene.CreateObject("Map");
    Object& floor = scene.CreateObject("Floor", &map.transform());
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponentWith<BoxCollider>([](BoxCollider& b) { b.size = {40, 1, 40}; });
    Object& wall = scene.CreateObject("Wall", &map.transform());
    wall.transform().SetPosition({0, 1.5f, 0});
    wall.AddComponentWith<BoxCollider>([](BoxCollider& b) { b.size = {20, 3, 1}; });
    // Added last, so that the floor and the wall are there when the mesh is built.
    map.AddComponentWith<NavMeshSurface>([](NavMeshSurface& s) {
        s.boundsMin = {-20, -1, -20};
        s.boundsMax = {20, 4, 20};
    });
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        Object& o = scene.CreateObject("Zombie");
        // The shift changes the row only: agent 0 starts at z = -8 with shift 0 and at z = -9 with
        // shift 1.
        o.transform().SetPosition({-9.5f + float(i), 0, -8.0f - float((i + seedShift) % 3)});
        agents.push_back(&o.AddComponent<NavMeshAgent>());
        agents.back()->SetDestination({0, 0, 8});
    }
    engine.StepFrames(300);
    std::vector<Vec3> out;
    for (NavMeshAgent* a : agents) out.push_back(a->transform().position());
    return out;
}

TEST(NavDeterminism, SameSceneSameFramesSameWalk) {
    auto a = RunCrowd(0), b = RunCrowd(0), c = RunCrowd(1);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "agent " << i;
    // A changed start must change the result, or the equality above would prove little.
    EXPECT_NE(a, c);
}

}  // namespace
