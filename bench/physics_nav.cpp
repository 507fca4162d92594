// One physics step plus one navigation update on a fight-sized scene, through our services and,
// for comparison, the same work written straight on Bullet and Detour, measured in the same run.
//
// The scene: a 60 × 60 map with a walled base in the middle and three doors; 300 zombies (navigation
// agents driving kinematic capsules) walking to goals across the map; 50 trigger volumes (doors,
// spots, traps, blasts and the hero's, which walks round the base); 40 dynamic debris boxes thrown
// by a blast every second; 20 rays a frame from the hero through the crowd.
//
// A measured frame is: the physics step (with its contacts delivered), the navigation update, then
// the 20 rays. The two versions alternate frame by frame, so both see the same machine state.
// Prints the median and the 99th percentile of each. Run it from a release build:
//     ./build/release/bench/bench_physics_nav [--frames=N]

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "platform/Engine.h"
#include "platform/nav/NavWorld.h"
#include "platform/nav/detail/NavImpl.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/random/Random.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kAgents = 300;
constexpr int kBodies = 40;
constexpr int kRays = 20;
constexpr int kZombieLayer = 6;
constexpr float kDt = 0.02f;
// Frames between new goals for one agent. At 0.02 s a frame, 240 frames are 4.8 s of game time.
constexpr int kRetargetFrames = 240;
constexpr int kBlastFrames = 50;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- The scene, as plain data both versions build from ----

struct Box {
    // Full edge lengths, not half extents. Bullet's box shape wants halves, so Raw divides them by
    // two, while Ours passes them to BoxCollider as they are.
    Vec3 center, size;
};

// Holds all the random choices, drawn once before either version is built, so that both play the
// same fight. Neither version draws random numbers of its own.
struct Layout {
    std::vector<Box> walls;  // the floor first
    std::vector<Box> boxTriggers;
    std::vector<Vec3> blasts;  // sphere triggers of radius 2
    std::vector<Vec3> agentStarts;
    std::vector<Vec3> bodyStarts;
    std::vector<std::vector<Vec3>> goals;  // per agent, one per retarget
    std::vector<Vec3> blastAt;             // per blast frame
};

// The result depends on the order of the draws, so adding or moving one changes everything drawn
// after it. The frame count matters too: it sets how many goals each agent draws, and those draws
// sit between one agent's start and the next. At 3300 frames that is 3300 / 240 + 2 = 15 goals
// each.
Layout MakeLayout(uint64_t seed, int frames) {
    Layout l;
    Rng rng(seed);
    // One unit thick and centred at -0.5, so the walking surface is at y = 0.
    l.walls.push_back({{0, -0.5f, 0}, {60, 1, 60}});
    // The base: walls at ±15, 3 high, doors 3 wide in the north, east and west walls.
    auto wallX = [&](float z, float x0, float x1) { l.walls.push_back({{(x0 + x1) / 2, 1.5f, z}, {x1 - x0, 3, 1}}); };
    auto wallZ = [&](float x, float z0, float z1) { l.walls.push_back({{x, 1.5f, (z0 + z1) / 2}, {1, 3, z1 - z0}}); };
    // The north wall leaves x from -1.5 to 1.5 open for the door. This half gets centre x = -8.5
    // and length 14. Running out to 15.5 rather than 15 closes the corner, since the side walls
    // are one unit thick around x = ±15.
    wallX(15, -15.5f, -1.5f);
    wallX(15, 1.5f, 15.5f);
    // The south side has no door, so it is a single piece 31 long.
    wallX(-15, -15.5f, 15.5f);
    wallZ(15, -15, -1.5f);
    wallZ(15, 1.5f, 15);
    wallZ(-15, -15, -1.5f);
    wallZ(-15, 1.5f, 15);
    // Scenery outside.
    for (int i = 0; i < 8; ++i) {
        // Eight boxes at 45 degree steps on a circle of radius 23. They are placed round the
        // circle but not turned, so the long side of each lies along x.
        float a = float(i) * kPi / 4;
        l.walls.push_back({{std::cos(a) * 23, 1, std::sin(a) * 23}, {3, 2, 1}});
    }
    // 49 box triggers and blasts; the hero's makes 50.
    l.boxTriggers.push_back({{0, 1, 15}, {3, 2, 3}});
    l.boxTriggers.push_back({{15, 1, 0}, {3, 2, 3}});
    l.boxTriggers.push_back({{-15, 1, 0}, {3, 2, 3}});
    for (int i = 0; i < 40; ++i)
        l.boxTriggers.push_back({{rng.Range(-27.0f, 27.0f), 0.5f, rng.Range(-27.0f, 27.0f)}, {2, 1, 2}});
    for (int i = 0; i < 6; ++i) l.blasts.push_back({rng.Range(-25.0f, 25.0f), 1, rng.Range(-25.0f, 25.0f)});
    for (int i = 0; i < kAgents; ++i) {
        Vec3 p;
        do {
            // Draws again until the point falls outside the 34 by 34 square round the base, so no
            // zombie starts inside the walls. The number of draws varies with the points rejected,
            // but the same seed repeats it exactly.
            p = {rng.Range(-28.0f, 28.0f), 0, rng.Range(-28.0f, 28.0f)};
        } while (std::fabs(p.x) < 17 && std::fabs(p.z) < 17);
        l.agentStarts.push_back(p);
        std::vector<Vec3> g;
        for (int k = 0; k <= frames / kRetargetFrames + 1; ++k)
            g.push_back({rng.Range(-27.0f, 27.0f), 0, rng.Range(-27.0f, 27.0f)});
        l.goals.push_back(std::move(g));
    }
    // The boxes start one to three units up and drop to the floor during the first frames.
    for (int i = 0; i < kBodies; ++i)
        l.bodyStarts.push_back({rng.Range(-25.0f, 25.0f), rng.Range(1.0f, 3.0f), rng.Range(-25.0f, 25.0f)});
    for (int k = 0; k <= frames / kBlastFrames + 1; ++k)
        l.blastAt.push_back({rng.Range(-20.0f, 20.0f), 0, rng.Range(-20.0f, 20.0f)});
    return l;
}

// A circle of radius 8 inside the base, one lap in 10 s, which is 500 frames. Frame 125 is a
// quarter lap: the angle is pi / 2 and the place is (0, 1, 8). Both versions call this, so the
// position depends on the frame number alone.
Vec3 HeroAt(int frame) {
    float a = float(frame) * kDt * (2 * kPi / 10);
    return {std::cos(a) * 8, 1, std::sin(a) * 8};
}

// The rays are 18 degrees apart and level, and the whole fan turns by 0.05 radians a frame so that
// it does not keep testing the same lines. They leave at the hero's height of 1, the middle of a
// zombie's capsule.
Vec3 RayDir(int frame, int i) {
    float a = float(i) * (2 * kPi / kRays) + float(frame) * 0.05f;
    return {std::cos(a), 0, std::sin(a)};
}

// ---- Our services ----

struct Counter : Component {
    // Points into the Ours that made the component, so that object must stay at its address for as
    // long as its scene lives. It has to be set before the first contact arrives, because the
    // handlers do not check for null.
    long* count = nullptr;
    void OnTriggerEnter(Collider&) override { ++*count; }
    void OnTriggerStay(Collider&) override { ++*count; }
    void OnTriggerExit(Collider&) override { ++*count; }
};

// The pointers here refer to components and objects that live in the engine's scene; nothing in
// this struct frees them.
struct Ours {
    Engine engine;
    PhysicsWorld* physics = nullptr;
    NavWorld* nav = nullptr;
    std::vector<NavMeshAgent*> agents;
    std::vector<Rigidbody*> bodies;
    Object* hero = nullptr;
    long contacts = 0;
    int hits = 0;
    double buildMs = 0;

    explicit Ours(const Layout& l) {
        Scene& s = engine.scene();
        physics = &PhysicsWorld::Of(engine);
        nav = &NavWorld::Of(engine);
        Object& map = s.CreateObject("Map");
        for (const Box& b : l.walls) {
            Object& w = s.CreateObject("Wall", &map.transform());
            w.transform().SetPosition(b.center);
            w.AddComponentWith<BoxCollider>([&](BoxCollider& c) { c.size = b.size; });
        }
        // Only the spots, the blasts and the hero get a counter. Zombies and debris carry none.
        auto counted = [&](Object& o) { o.AddComponentWith<Counter>([&](Counter& c) { c.count = &contacts; }); };
        for (const Box& b : l.boxTriggers) {
            Object& t = s.CreateObject("Spot");
            t.transform().SetPosition(b.center);
            t.AddComponentWith<BoxCollider>([&](BoxCollider& c) {
                c.size = b.size;
                c.isTrigger = true;
            });
            counted(t);
        }
        for (Vec3 p : l.blasts) {
            Object& t = s.CreateObject("Explosion");
            t.transform().SetPosition(p);
            t.AddComponentWith<SphereCollider>([&](SphereCollider& c) {
                c.radius = 2;
                c.isTrigger = true;
            });
            counted(t);
        }
        hero = &s.CreateObject("Hero");
        hero->transform().SetPosition(HeroAt(0));
        hero->AddComponent<Rigidbody>().SetKinematic(true);
        hero->AddComponentWith<SphereCollider>([](SphereCollider& c) {
            c.radius = 1.5f;
            c.isTrigger = true;
        });
        counted(*hero);
        // The clock covers just the adding of the surface, and this is the build time that main
        // prints. The mesh has to be there when the constructor ends, because main fetches it for
        // Raw before any step has run.
        auto t0 = Clock::now();
        map.AddComponentWith<NavMeshSurface>([](NavMeshSurface& n) {
            n.boundsMin = {-30, -1, -30};
            n.boundsMax = {30, 4, 30};
        });
        buildMs = Ms(Clock::now() - t0);
        for (int i = 0; i < kAgents; ++i) {
            Object& z = s.CreateObject("Zombie");
            z.SetLayer(kZombieLayer);
            z.transform().SetPosition(l.agentStarts[size_t(i)]);
            z.AddComponentWith<Rigidbody>([](Rigidbody& rb) { rb.SetKinematic(true); });
            // The capsule's centre is raised by 1, half its height, so the object's own position
            // is at the feet, where the navigation agent stands.
            z.AddComponentWith<CapsuleCollider>([](CapsuleCollider& c) {
                c.radius = 0.4f;
                c.height = 2;
                c.center = {0, 1, 0};
            });
            auto& a = z.AddComponent<NavMeshAgent>();
            a.SetDestination(l.goals[size_t(i)][0]);
            agents.push_back(&a);
        }
        for (Vec3 p : l.bodyStarts) {
            Object& d = s.CreateObject("Debris");
            d.transform().SetPosition(p);
            bodies.push_back(&d.AddComponent<Rigidbody>());
            d.AddComponentWith<BoxCollider>([](BoxCollider& c) { c.size = {0.5f, 0.5f, 0.5f}; });
        }
    }

    // Runs before the clock starts, so giving orders and throwing debris is not part of any
    // timing. Adding i to the frame spreads the retargeting out: each frame has one or two agents
    // due instead of all 300 at once. On frame 0 these are agents 0 and 240, and agent 240 moves
    // on to its goal 1.
    void Prepare(const Layout& l, int frame) {
        for (int i = 0; i < kAgents; ++i)
            if ((frame + i) % kRetargetFrames == 0)
                agents[size_t(i)]->SetDestination(l.goals[size_t(i)][size_t((frame + i) / kRetargetFrames)]);
        if (frame % kBlastFrames == 0)
            for (Rigidbody* rb : bodies)
                rb->AddExplosionForce(8, l.blastAt[size_t(frame / kBlastFrames)], 10, 1, ForceMode::Impulse);
        hero->transform().SetPosition(HeroAt(frame));
    }

    void PhysicsStep() { physics->FixedStep(kDt); }
    void NavUpdate() { nav->PreUpdate(kDt); }
    // The mask lets only zombies be hit, so walls do not stop a ray. Only the number of hits is
    // kept.
    void Rays(int frame) {
        Vec3 from = HeroAt(frame);
        RaycastHit hit;
        for (int i = 0; i < kRays; ++i)
            if (physics->Raycast(from, RayDir(frame, i), 40, LayerMask::Of(kZombieLayer), QueryTriggers::Ignore, &hit))
                ++hits;
    }
};

// ---- The same, straight on Bullet and Detour ----

enum Group : int { kStatic = 1, kZombie = 2, kDynamic = 4, kTrigger = 8, kHero = 16, kRay = 32 };

// The order of the members matters. The world holds pointers to the four parts above it, so they
// must be built first and destroyed last. The objects come after the shapes, so they are destroyed
// before the shapes they point to.
struct Raw {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Owns each shape once. The zombies share one capsule and the debris one box, so a shape's
    // place here does not match an object's place in the list below.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btCollisionObject*> capsules;
    std::vector<btRigidBody*> bodies;
    std::vector<btTransform> bodyPoses;
    btCollisionObject* hero = nullptr;
    // Trigger pairs of the last step and of this one, each packed into one number and kept sorted
    // so the two lists can be walked together.
    std::vector<uint64_t> touching, nowTouching;
    long contacts = 0;
    int hits = 0;

    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    std::vector<int> agentIdx;
    std::vector<Vec3> agentPos;

    // Takes ownership of the shape, so a shape may be passed in only once. The shared capsule is
    // therefore set up by hand further down.
    btCollisionObject* Add(btCollisionShape* shape, Vec3 at, int flags, int group, int mask) {
        shapes.emplace_back(shape);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        // The pose must be set before the object joins the world, because its broadphase box is
        // computed on joining.
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {at.x, at.y, at.z}));
        o->setCollisionFlags(flags);
        // The index the object is about to get in the list. It is unique, which lets a pair of
        // indices identify a touching pair.
        o->setUserIndex(int(objects.size()));
        world.addCollisionObject(o.get(), group, mask);
        // With forced box updates turned off, Bullet refreshes only active objects. A moved
        // kinematic object that fell asleep would keep its old broadphase box.
        if (flags & btCollisionObject::CF_KINEMATIC_OBJECT) o->setActivationState(DISABLE_DEACTIVATION);
        objects.push_back(std::move(o));
        return objects.back().get();
    }

    Raw(const Layout& l, dtNavMesh* mesh) {
        world.setForceUpdateAllAabbs(false);
        world.setGravity({0, -9.81f, 0});
        constexpr int kStaticFlags = btCollisionObject::CF_STATIC_OBJECT;
        // Without contact response, Bullet still finds the contact points but the solver pushes
        // nothing, which is what a trigger needs.
        constexpr int kTriggerFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        for (const Box& b : l.walls) {
            auto* o = Add(new btBoxShape({b.size.x / 2, b.size.y / 2, b.size.z / 2}), b.center, kStaticFlags, kStatic,
                          kDynamic);
            // A sleeping static object is skipped when boxes are refreshed each step, and it never
            // moves, so its first box stays right.
            o->setActivationState(ISLAND_SLEEPING);
        }
        for (const Box& b : l.boxTriggers)
            Add(new btBoxShape({b.size.x / 2, b.size.y / 2, b.size.z / 2}), b.center, kTriggerFlags, kTrigger,
                kZombie | kDynamic | kHero)
                ->setActivationState(ISLAND_SLEEPING);
        for (Vec3 p : l.blasts)
            Add(new btSphereShape(2), p, kTriggerFlags, kTrigger, kZombie | kDynamic | kHero)
                ->setActivationState(ISLAND_SLEEPING);
        hero = Add(new btSphereShape(1.5f), HeroAt(0),
                   btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE, kHero,
                   kZombie | kDynamic | kTrigger);
        // Bullet's second number is the straight part alone: 1.2 plus two caps of 0.4 gives the
        // height of 2 that the other version asks for.
        auto* capsule = new btCapsuleShape(0.4f, 1.2f);
        shapes.emplace_back(capsule);
        for (int i = 0; i < kAgents; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(capsule);
            Vec3 p = l.agentStarts[size_t(i)];
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y + 1, p.z}));
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            o->setUserIndex(int(objects.size()));
            // A pair is tested only if each side's mask accepts the other's group. Zombies do not
            // list each other or the walls, so the crowd costs no pair tests among itself. The ray
            // group must be listed, or the rays would pass through.
            world.addCollisionObject(o.get(), kZombie, kTrigger | kDynamic | kHero | kRay);
            o->setActivationState(DISABLE_DEACTIVATION);
            capsules.push_back(o.get());
            objects.push_back(std::move(o));
        }
        auto* box = new btBoxShape({0.25f, 0.25f, 0.25f});
        box->setMargin(0.04f);
        shapes.emplace_back(box);
        btVector3 inertia;
        box->calculateLocalInertia(1, inertia);
        for (Vec3 p : l.bodyStarts) {
            auto* rb = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, box, inertia));
            rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
            rb->setUserIndex(int(objects.size()));
            // A box that moves more than 0.125 in a step, about 6.25 units a second, is swept with
            // a small sphere, so a blast does not throw it through a wall.
            rb->setCcdMotionThreshold(0.125f);
            rb->setCcdSweptSphereRadius(0.1f);
            world.addRigidBody(rb, kDynamic, kStatic | kDynamic | kTrigger | kHero | kZombie);
            bodies.push_back(rb);
            objects.emplace_back(rb);
        }
        bodyPoses.resize(bodies.size());

        // This query only finds the polygon nearest to a goal; the crowd makes its own for
        // planning paths.
        query->init(mesh, 4096);
        crowd->init(1024, 1.0f, mesh);
        // Copies the crowd's first avoidance preset, changes four values and writes it back. The
        // agents use it because their zeroed parameters select preset 0.
        dtObstacleAvoidanceParams low = *crowd->getObstacleAvoidanceParams(0);
        low.velBias = 0.5f;
        low.adaptiveDivs = 5;
        low.adaptiveRings = 2;
        low.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &low);
        for (int i = 0; i < kAgents; ++i) {
            dtCrowdAgentParams ap{};
            ap.radius = 0.4f;
            ap.height = 2;
            ap.maxAcceleration = 8;
            ap.maxSpeed = 3.5f;
            ap.collisionQueryRange = ap.radius * 12;
            ap.pathOptimizationRange = ap.radius * 30;
            ap.separationWeight = 2;
            ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
            Vec3 p = l.agentStarts[size_t(i)];
            float pos[3] = {p.x, p.y, p.z};
            // The slot the crowd hands out is stored before Retarget is called, because Retarget
            // looks it up by agent number.
            agentIdx.push_back(crowd->addAgent(pos, &ap));
            agentPos.push_back(p);
            Retarget(i, l.goals[size_t(i)][0]);
        }
    }
    // The objects are destroyed before the world, so they must leave it first. The mesh is not
    // freed here because it belongs to Ours; main declares Raw second, so it goes first.
    ~Raw() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    void Retarget(int i, Vec3 goal) {
        float c[3] = {goal.x, goal.y, goal.z}, ext[3] = {2, 4, 2}, nearest[3];
        dtPolyRef ref = 0;
        // Looks for a polygon within 2 units sideways and 4 up or down, so a goal that falls in a
        // wall moves to walkable ground nearby. If none is found the reference stays 0 and the
        // agent keeps its old target.
        query->findNearestPoly(c, ext, crowd->getFilter(0), &ref, nearest);
        if (ref) crowd->requestMoveTarget(agentIdx[size_t(i)], ref, nearest);
    }

    void Prepare(const Layout& l, int frame) {
        for (int i = 0; i < kAgents; ++i)
            if ((frame + i) % kRetargetFrames == 0)
                Retarget(i, l.goals[size_t(i)][size_t((frame + i) / kRetargetFrames)]);
        if (frame % kBlastFrames == 0) {
            Vec3 at = l.blastAt[size_t(frame / kBlastFrames)];
            // The push is aimed from a point one unit below the blast, which gives the boxes some
            // lift. Its strength still falls off with distance from the blast itself: 8 at the
            // centre, 4 at distance 5 and nothing at 10.
            btVector3 blast(at.x, at.y, at.z), from(at.x, at.y - 1, at.z);
            for (btRigidBody* rb : bodies) {
                btVector3 c = rb->getWorldTransform().getOrigin();
                float d = (c - blast).length();
                if (d > 10) continue;
                rb->applyCentralImpulse((c - from).normalized() * (8 * (1 - d / 10)));
                // A box at rest may be asleep, and Bullet would not move it on the impulse alone.
                rb->activate(true);
            }
        }
        Vec3 h = HeroAt(frame);
        hero->setWorldTransform(btTransform(btQuaternion::getIdentity(), {h.x, h.y, h.z}));
    }

    void PhysicsStep() {
        // Trigger manifolds afresh each step (stale points give late exits), then the step.
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // Touches only pairs with a trigger in them. Solid pairs keep their points, which the
            // solver reuses from step to step to hold resting boxes steady.
            if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()) m->clearManifold();
        }
        // Zero substeps makes Bullet take one step of exactly the time given, with no splitting
        // and no interpolation.
        world.stepSimulation(kDt, 0, kDt);
        for (size_t i = 0; i < bodies.size(); ++i) bodyPoses[i] = bodies[i]->getWorldTransform();
        // Touching trigger pairs, diffed against the last step's.
        nowTouching.clear();
        n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a->hasContactResponse() && b->hasContactResponse()) continue;
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= 0) {
                    uint32_t x = uint32_t(a->getUserIndex()), y = uint32_t(b->getUserIndex());
                    // The smaller index goes in the upper half, so a pair gives the same key
                    // whichever body the manifold lists first. Indices 60 and 3 both ways round
                    // give 3 above and 60 below.
                    nowTouching.push_back(x < y ? (uint64_t(x) << 32 | y) : (uint64_t(y) << 32 | x));
                    break;
                }
        }
        std::sort(nowTouching.begin(), nowTouching.end());
        size_t i = 0, j = 0;
        // Walks both sorted lists at once. A key only in the old list is an exit, only in the new
        // list an enter, in both a stay. From {A, B} to {B, C} this adds 2 for A, 2 for B and 4
        // for C, 8 in all. The end of each list is tested before it is read.
        while (i < touching.size() || j < nowTouching.size()) {
            if (j >= nowTouching.size() || (i < touching.size() && touching[i] < nowTouching[j])) {
                contacts += 2;  // exit, both sides
                ++i;
            } else if (i >= touching.size() || nowTouching[j] < touching[i]) {
                contacts += 4;  // enter and stay, both sides
                ++j;
            } else {
                contacts += 2;  // stay
                ++i;
                ++j;
            }
        }
        // Keeps this step's pairs for the next comparison; swapping reuses both buffers instead of
        // copying.
        std::swap(touching, nowTouching);
    }

    void NavUpdate() {
        crowd->update(kDt, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(agentIdx[size_t(i)]);
            agentPos[size_t(i)] = {ag->npos[0], ag->npos[1], ag->npos[2]};
        }
    }

    void Rays(int frame) {
        // The capsules follow their agents before the rays look at them.
        for (int i = 0; i < kAgents; ++i) {
            Vec3 p = agentPos[size_t(i)];
            capsules[size_t(i)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y + 1, p.z}));
            // Rays search the broadphase boxes first, so a capsule moved without this refresh
            // would be looked for in its old place. The work for all 300 capsules counts towards
            // the ray time.
            world.updateSingleAabb(capsules[size_t(i)]);
        }
        Vec3 from = HeroAt(frame);
        btVector3 f(from.x, from.y, from.z);
        for (int i = 0; i < kRays; ++i) {
            Vec3 d = RayDir(frame, i) * 40;
            btVector3 to = f + btVector3(d.x, d.y, d.z);
            btCollisionWorld::ClosestRayResultCallback cb(f, to);
            // Both filters are needed: the mask picks the zombies, and the group is what the
            // zombies' own masks are checked against.
            cb.m_collisionFilterGroup = kRay;
            cb.m_collisionFilterMask = kZombie;
            world.rayTest(f, to, cb);
            if (cb.hasHit()) ++hits;
        }
    }
};

struct Timings {
    std::vector<double> total, physics, nav, rays;
    void Add(Clock::time_point a, Clock::time_point b, Clock::time_point c, Clock::time_point d) {
        physics.push_back(Ms(b - a));
        nav.push_back(Ms(c - b));
        rays.push_back(Ms(d - c));
        total.push_back(Ms(d - a));
    }
};

// Works with any type that has Prepare, PhysicsStep, NavUpdate and Rays. Sharing one body keeps
// the order and the timed spans the same for both versions. With a null t the frame runs in full
// but its times are dropped.
template <class W>
void Frame(W& w, const Layout& l, int frame, Timings* t) {
    w.Prepare(l, frame);
    auto a = Clock::now();
    w.PhysicsStep();
    auto b = Clock::now();
    w.NavUpdate();
    auto c = Clock::now();
    w.Rays(frame);
    auto d = Clock::now();
    if (t) t->Add(a, b, c, d);
}

void Row(const char* name, const std::vector<double>& v) {
    std::printf("  %-22s median %6.3f ms   p99 %6.3f ms\n", name, bench::Percentile(v, 0.5),
                bench::Percentile(v, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = std::max(10, bench::ArgInt(argc, argv, "--frames", 3000));
    constexpr int kWarmup = 300;
    // The layout spans the warm-up as well, because goals and blasts are looked up by a frame
    // number that starts at 0 with the warm-up.
    Layout layout = MakeLayout(2024, frames + kWarmup);

    Ours ours(layout);
    // Both crowds walk on this one mesh, so a difference in navigation time cannot come from
    // different maps.
    dtNavMesh* mesh = ours.nav->impl().mesh ? ours.nav->impl().mesh->nav.get() : nullptr;
    if (!mesh) {
        std::fprintf(stderr, "no nav mesh was built\n");
        return 1;
    }
    Raw raw(layout, mesh);
    NavWorld::BuildInfo build = ours.nav->lastBuild();
    std::printf("map 60 x 60, 3 doors: nav mesh built in %.1f ms (%d tiles, %d layers, %d triangles)\n", ours.buildMs,
                build.tiles, build.layers, build.triangles);
    std::printf("%d agents with kinematic capsules, 50 triggers, %d dynamic bodies, %d rays; %d frames\n", kAgents,
                kBodies, kRays, frames);

    Timings mine, theirs;
    for (int f = 0; f < kWarmup + frames; ++f) {
        bool measure = f >= kWarmup;
        Frame(ours, layout, f, measure ? &mine : nullptr);
        Frame(raw, layout, f, measure ? &theirs : nullptr);
    }

    std::printf("\none physics step + one navigation update + %d rays\n", kRays);
    std::printf(" gatehold services\n");
    Row("whole frame", mine.total);
    Row("physics step", mine.physics);
    Row("navigation update", mine.nav);
    Row("rays", mine.rays);
    std::printf(" raw Bullet + Detour loop\n");
    Row("whole frame", theirs.total);
    Row("physics step", theirs.physics);
    Row("navigation update", theirs.nav);
    Row("rays", theirs.rays);
    double ratio = bench::Percentile(mine.total, 0.5) / bench::Percentile(theirs.total, 0.5);
    std::printf("\nratio of medians (services / raw): %.2f\n", ratio);
    // These totals include the warm-up frames, as the counters are not reset when measuring
    // begins.
    std::printf("contacts delivered: services %ld, raw %ld; ray hits: services %d, raw %d\n", ours.contacts,
                raw.contacts, ours.hits, raw.hits);
    auto st = ours.physics->stats();
    std::printf("touching pairs after the last step: %d; agents on the mesh: %d\n", st.touchingPairs,
                ours.nav->stats().agentsOnMesh);
    // All three must hold. Medians of 2.0 and 1.6 ms give a ratio of 1.25, which is within the
    // limit. A miss changes only the printed word; the program still returns 0.
    bool ok = bench::Percentile(mine.total, 0.5) <= 2.5 && bench::Percentile(mine.total, 0.99) <= 4.0 && ratio <= 1.3;
    std::printf("targets (median <= 2.5 ms, p99 <= 4 ms, ratio <= 1.3): %s\n", ok ? "met" : "NOT met");
    return 0;
}
