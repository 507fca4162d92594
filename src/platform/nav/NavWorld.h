#pragma once
// The navigation world: the engine service behind Navigation.h. Recast/Detour are inside.
//
// Coming into being. The first surface, agent or obstacle of an engine makes its world
// (NavWorld::Of) and adds it to the engine as a service and a System; it updates in PreUpdate, after
// the frame's physics steps and before Update.
//
// The mesh. The newest enabled NavMeshSurface is built (its static solid colliders rasterised into
// tiles) and stays until that surface is disabled or another is enabled; agents and obstacles join
// it when it appears and leave it when it goes. A build takes some milliseconds for a map.
//
// One update (PreUpdate, scaled frame time; nothing moves while the time scale is 0):
//   1. Obstacles that were enabled, disabled or moved are carved or uncarved: the tiles they touch
//      are rebuilt in this update, widened by the surface's agent radius.
//   2. Agents take their settings (speed, acceleration, radius, stopped) and destinations; an agent
//      whose object was moved by code is warped there.
//   3. Detour's crowd moves every agent along its path, steering round the others; an agent whose
//      path crosses a tile that changed plans again, through another opening when there is one,
//      else to the nearest reachable point, where it waits.
//   4. Agents' positions (and, with updateRotation, their facing) are written to their objects.
//
// Destinations may be set every frame: a goal that moved a little slides the end of the current
// path; a new path is asked for at most every kRepathInterval seconds while the goal keeps moving,
// unless it jumped far.

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/nav/Navigation.h"

namespace eng {

class NavWorld : public System {
public:
    static constexpr float kRepathInterval = 0.25f;

    explicit NavWorld(Engine& engine);
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    static NavWorld& Of(Engine& engine);
    static NavWorld* Current();

    void PreUpdate(float dt) override;
    void Shutdown() override;

    // Agents a crowd holds at first; read when a mesh is built. A full crowd doubles.
    int maxAgents = 1024;

    bool HasMesh() const;
    const NavMeshSurface* activeSurface() const;
    bool SamplePosition(Vec3 source, Vec3& hit, float maxDistance) const;
    // Corner points of a complete path, or empty when `to` cannot be reached from `from`.
    std::vector<Vec3> CalculatePath(Vec3 from, Vec3 to) const;

    struct BuildInfo {
        double milliseconds = 0;
        int tiles = 0;
        int layers = 0;
        int triangles = 0;  // of the source geometry
    };
    BuildInfo lastBuild() const;
    struct Stats {
        int agents = 0;
        int agentsOnMesh = 0;
        int obstacles = 0;
        bool upToDate = true;  // no obstacle change waiting
    };
    Stats stats() const;

    // ---- For the components ----
    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);
    void RebuildSurface(NavMeshSurface& s);
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    void AddObstacle(NavMeshObstacle& o);
    void RemoveObstacle(NavMeshObstacle& o);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
