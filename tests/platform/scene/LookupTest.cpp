#include <gtest/gtest.h>

#include <memory>

#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineTest;

namespace {

// An interface that is not the component's first base, so the cast to it moves the pointer.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {1, 2, 3};
};
struct Hittable {
    virtual ~Hittable() = default;
    virtual int Id() const = 0;
};
struct Plain : Component {};
struct Wall : Component, Padding, Hittable {
    int Id() const override { return 1; }
};
struct Crate : Component, Hittable {
    int Id() const override { return 2; }
};
struct BigCrate : Crate {};

class SceneLookup : public EngineTest {};

// Each lookup through a kind of component is asked twice, so the second answer comes from what the
// first remembered.
TEST_F(SceneLookup, ComponentLookupsGiveTheSameAnswerEveryTime) {
    Object& a = scene.CreateObject("A");
    a.AddComponent<Plain>();
    Wall& wall = a.AddComponent<Wall>();
    Object& b = scene.CreateObject("B");
    BigCrate& big = b.AddComponent<BigCrate>();
    Object& c = scene.CreateObject("C");
    Plain& plain = c.AddComponent<Plain>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(a.GetComponent<Hittable>(), static_cast<Hittable*>(&wall));
        EXPECT_EQ(a.GetComponent<Hittable>()->Id(), 1);
        EXPECT_EQ(a.GetComponent<Padding>()->pad[2], 3);
        EXPECT_EQ(b.GetComponent<Hittable>(), static_cast<Hittable*>(&big));
        EXPECT_EQ(b.GetComponent<Crate>(), &big);
        EXPECT_EQ(b.GetComponent<Wall>(), nullptr);
        EXPECT_EQ(c.GetComponent<Hittable>(), nullptr);
        EXPECT_EQ(c.GetComponent<Plain>(), &plain);
        const auto all = scene.FindObjectsOfType<Hittable>();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0]->Id(), 1);
        EXPECT_EQ(all[1]->Id(), 2);
        EXPECT_EQ(scene.FindObjectsOfType<Plain>().size(), 2u);
    }
}

struct Service {
    int value = 0;
};
struct Other {};

// A service asked for before it was added, or in an engine before this one, is found as it is now.
TEST(EngineServices, FindFollowsTheServicesOfTheEngineAskedNow) {
    {
        Engine first;
        first.Add(std::make_unique<Service>(Service{1}));
        ASSERT_NE(first.Find<Service>(), nullptr);
        EXPECT_EQ(first.Find<Service>()->value, 1);
    }
    Engine second;
    EXPECT_EQ(second.Find<Service>(), nullptr);
    EXPECT_EQ(second.Find<Other>(), nullptr);
    second.Add(std::make_unique<Service>(Service{2}));
    ASSERT_NE(second.Find<Service>(), nullptr);
    EXPECT_EQ(second.Find<Service>()->value, 2);
    EXPECT_EQ(second.Find<Other>(), nullptr);
    second.Add(std::make_unique<Service>(Service{3}));
    EXPECT_EQ(second.Find<Service>()->value, 3);
}

}  // namespace
