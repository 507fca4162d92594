// Agents driving kinematic bodies: a zombie's capsule follows its agent, so its contacts with the
// volumes it walks through come and go where it is.

#include <gtest/gtest.h>

#include "NavFixture.h"

using namespace eng;
using namespace nav_test;

namespace {

struct DoorVolume : Component {
    int enters = 0, exits = 0, stays = 0;
    void OnTriggerEnter(Collider& c) override { enters += c.CompareTag("Zombie"); }
    void OnTriggerStay(Collider& c) override { stays += c.CompareTag("Zombie"); }
    void OnTriggerExit(Collider& c) override { exits += c.CompareTag("Zombie"); }
};

TEST_F(NavTest, AgentDrivenCapsuleEntersAndLeavesTheDoorVolume) {
    Map();
    Base(3);
    Surface();
    Object& door = scene.CreateObject("Door");
    door.transform().SetPosition({0, 1, 10});
    door.AddComponentWith<BoxCollider>([](BoxCollider& b) {
        b.size = {3, 2, 3};
        b.isTrigger = true;
    });
    DoorVolume& volume = door.AddComponent<DoorVolume>();

    Object& zombie = scene.CreateObject("Zombie");
    zombie.SetTag("Zombie");
    zombie.transform().SetPosition({0, 0, 16});
    zombie.AddComponentWith<Rigidbody>([](Rigidbody& rb) { rb.SetKinematic(true); });
    zombie.AddComponentWith<CapsuleCollider>([](CapsuleCollider& c) {
        c.radius = 0.4f;
        c.height = 2;
        c.center = {0, 1, 0};
    });
    NavMeshAgent& agent = zombie.AddComponent<NavMeshAgent>();
    agent.SetDestination({0, 0, 0});

    // The volume spans z 8.5 to 11.5; the capsule touches it while its centre is within 0.4 of that.
    int insideFrames = 0, wrongFrames = 0;
    for (int i = 0; i < 60 * 8; ++i) {
        Frames(1);
        float z = zombie.transform().position().z;
        bool overlapping = z > 8.5f - 0.4f && z < 11.5f + 0.4f;
        insideFrames += overlapping;
        // A step behind at most: the capsule is placed from the pose the agent wrote last frame.
        bool clearlyIn = z > 8.5f - 0.4f + 0.15f && z < 11.5f + 0.4f - 0.15f;
        bool clearlyOut = z < 8.5f - 0.4f - 0.15f || z > 11.5f + 0.4f + 0.15f;
        int inside = volume.enters - volume.exits;
        if ((clearlyIn && inside != 1) || (clearlyOut && inside != 0)) ++wrongFrames;
    }
    EXPECT_GT(insideFrames, 10);
    EXPECT_EQ(wrongFrames, 0);
    EXPECT_EQ(volume.enters, 1);
    EXPECT_EQ(volume.exits, 1);
    EXPECT_GT(volume.stays, 10);
    EXPECT_LT(zombie.transform().position().z, 1) << "walked in to its goal";
}

}  // namespace
