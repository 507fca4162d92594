#pragma once
// Small maps for the navigation tests: a floor, walls as boxes, a surface over them.

#include <string>

#include "platform/nav/NavWorld.h"
#include "platform/physics/Physics.h"
#include "support/EngineFixture.h"

namespace nav_test {

using namespace eng;

class NavTest : public testing_support::EngineTest {
protected:
    Object* map = nullptr;

    // A 40 × 40 floor with its top at y = 0, under a map root (not yet surfaced).
    Object& Map() {
        map = &scene.CreateObject("Map");
        Wall("Floor", {0, -0.5f, 0}, {40, 1, 40});
        return *map;
    }
    Object& Wall(const std::string& name, Vec3 center, Vec3 size) {
        Object& w = scene.CreateObject(name, &map->transform());
        w.transform().SetPosition(center);
        w.AddComponentWith<BoxCollider>([&](BoxCollider& b) { b.size = size; });
        return w;
    }
    // A wall along x at `z`, from x0 to x1, 3 high and 1 thick.
    void WallX(float z, float x0, float x1) { Wall("Wall", {(x0 + x1) / 2, 1.5f, z}, {x1 - x0, 3, 1}); }
    void WallZ(float x, float z0, float z1) { Wall("Wall", {x, 1.5f, (z0 + z1) / 2}, {1, 3, z1 - z0}); }
    // A square base of walls at ±10 with a door gap of `gap` in the north (+z) and east (+x) walls.
    void Base(float gap) {
        float g = gap / 2;
        WallX(10, -10.5f, -g);
        WallX(10, g, 10.5f);
        WallX(-10, -10.5f, 10.5f);
        WallZ(-10, -10, 10);
        WallZ(10, -10, -g);
        WallZ(10, g, 10);
    }
    NavMeshSurface& Surface() {
        return map->AddComponentWith<NavMeshSurface>([](NavMeshSurface& s) {
            s.boundsMin = {-20, -1, -20};
            s.boundsMax = {20, 4, 20};
        });
    }
    NavMeshAgent& Agent(const std::string& name, Vec3 at, float speed = 5) {
        Object& o = scene.CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponentWith<NavMeshAgent>([&](NavMeshAgent& a) {
            a.speed = speed;
            a.acceleration = 40;
        });
    }
    // A gate: an obstacle box in a door gap.
    NavMeshObstacle& Gate(const std::string& name, Vec3 at, Vec3 size) {
        Object& o = scene.CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponentWith<NavMeshObstacle>([&](NavMeshObstacle& g) { g.size = size; });
    }
    // Frames until the agent is within `d` of `goal` (flat distance), or the limit.
    int WalkUntil(NavMeshAgent& a, Vec3 goal, float d, int limit) {
        for (int i = 0; i < limit; ++i) {
            Vec3 p = a.transform().position();
            if (std::hypot(p.x - goal.x, p.z - goal.z) <= d) return i;
            Frames(1);
        }
        return -1;
    }
    NavWorld& World() { return NavWorld::Of(engine); }
};

// Which door a path or a walk used, from the points it passed.
inline bool PassesNorthGap(const std::vector<Vec3>& pts) {
    for (size_t i = 1; i < pts.size(); ++i) {
        Vec3 a = pts[i - 1], b = pts[i];
        if ((a.z - 10) * (b.z - 10) <= 0 && std::fabs(a.z - b.z) > 1e-4f) {
            float t = (10 - a.z) / (b.z - a.z);
            if (std::fabs(a.x + (b.x - a.x) * t) < 3) return true;
        }
    }
    return false;
}

}  // namespace nav_test
