#pragma once
// Small scenes for the physics tests: objects with one collider, a contact recorder, and steps of
// exactly one physics step per frame.

#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

namespace physics_test {

using namespace eng;

// Writes "self:event:other" for every contact callback its object gets.
struct ContactLog : Component {
    std::vector<std::string>* log = nullptr;
    void Put(const char* what, const Object& other) {
        if (log) log->push_back(gameObject().name() + ":" + what + ":" + other.name());
    }
    void OnTriggerEnter(Collider& c) override { Put("enter", c.gameObject()); }
    void OnTriggerStay(Collider& c) override { Put("stay", c.gameObject()); }
    void OnTriggerExit(Collider& c) override { Put("exit", c.gameObject()); }
    void OnCollisionEnter(Collision& c) override { Put("hit", *c.gameObject); }
    void OnCollisionExit(Collision& c) override { Put("part", *c.gameObject); }
};

enum class Body { None, Kinematic, Dynamic };

class PhysicsTest : public testing_support::EngineTest {
protected:
    std::vector<std::string> log;

    // One physics step per frame, so each Step() is one step.
    void Step(int n = 1) { engine.StepFrames(n, 0.02); }

    Object& Make(const std::string& name, Vec3 pos, Body body = Body::None, int layer = 0) {
        Object& o = scene.CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(pos);
        if (body != Body::None) {
            auto& rb = o.AddComponent<Rigidbody>();
            rb.useGravity = false;
            if (body == Body::Kinematic) rb.SetKinematic(true);
        }
        o.AddComponentWith<ContactLog>([&](ContactLog& l) { l.log = &log; });
        return o;
    }
    SphereCollider& Sphere(Object& o, float r, bool trigger = false) {
        return o.AddComponentWith<SphereCollider>([&](SphereCollider& c) {
            c.radius = r;
            c.isTrigger = trigger;
        });
    }
    BoxCollider& Box(Object& o, Vec3 size, bool trigger = false) {
        return o.AddComponentWith<BoxCollider>([&](BoxCollider& c) {
            c.size = size;
            c.isTrigger = trigger;
        });
    }
    CapsuleCollider& Capsule(Object& o, float r, float h, bool trigger = false) {
        return o.AddComponentWith<CapsuleCollider>([&](CapsuleCollider& c) {
            c.radius = r;
            c.height = h;
            c.isTrigger = trigger;
        });
    }
    // The log since the last call, emptied.
    std::vector<std::string> Take() {
        std::vector<std::string> out = std::move(log);
        log.clear();
        return out;
    }
    int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
    PhysicsWorld& World() { return PhysicsWorld::Of(engine); }
};

}  // namespace physics_test
