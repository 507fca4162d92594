#pragma once
// Navigation as the game sees it: a nav mesh built from a map's static geometry, agents that walk
// to destinations (their positions drive their objects), and obstacles that block paths while
// enabled. Recast/Detour is inside; no Recast or Detour type appears here. NavWorld.h says how one
// update goes. Components register on enable and leave on disable: a class deriving from one that
// overrides OnEnable or OnDisable must call the base.

#include <vector>

#include "platform/Engine.h"
#include "platform/math/Math.h"
#include "platform/scene/Object.h"

namespace eng {

class NavWorld;

// Whether an agent's path reaches its destination: Partial ends at the nearest reachable point
// (a closed gate in the way), Invalid when there is no path at all.
enum class NavMeshPathStatus { Complete, Partial, Invalid };

// Put on a map's root: when enabled it builds the nav mesh from the static solid colliders under
// it (floor and walls; triggers and rigid bodies are skipped), and removes it when disabled. One
// surface is active at a time; the newest enabled one wins. Rebuild() takes in colliders that
// appeared later (built areas that block); agents stay on and keep their destinations. Bad settings
// (cell size, bounds) log an error naming the surface and leave no mesh.
class NavMeshSurface : public Component {
public:
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float cellSize = 0.2f;
    float maxClimb = 0.4f;
    Vec3 boundsMin{-40, -1, -40};  // local space; the mesh is built inside these bounds
    Vec3 boundsMax{40, 4, 40};

    void OnEnable() override;
    void OnDisable() override;
    void Rebuild();
    bool IsBuilt() const;

    void* impl = nullptr;
};

class NavMeshAgent : public Component {
public:
    ~NavMeshAgent() override;
    float speed = 3.5f;
    float angularSpeed = 120;  // degrees per second
    float acceleration = 8;
    float stoppingDistance = 0;
    float radius = 0.4f;
    float height = 2.0f;
    bool updatePosition = true;
    bool updateRotation = true;
    bool autoBraking = true;

    // Sets the goal (the nearest point of the mesh to it); false when no path can start (no nav
    // mesh, the agent off the mesh, nothing near the target). May be called every frame.
    bool SetDestination(Vec3 target);
    Vec3 destination() const;
    void ResetPath();
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    // Path length left: to the destination, or to the reachable end of a partial path; 0 without a
    // destination, infinity while the path is pending or when there is none. Within the stopping
    // distance (or at a partial path's end) the agent halts; with autoBraking it slows so as to
    // stop there.
    float remainingDistance() const;
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    bool isStopped() const;
    // Stopped: halts at once where it is and keeps its path; resumed: walks on.
    void SetIsStopped(bool stopped);
    // Moves to a point at once, without walking; keeps the destination.
    bool Warp(Vec3 position);
    bool isOnNavMesh() const;
    Vec3 nextPosition() const;
    // Moving the object by code while the agent is enabled warps the agent there too.

    void OnEnable() override;
    void OnDisable() override;

    void* impl = nullptr;
};

// A box that blocks agents while enabled (a door's gate). Takes effect in the next navigation
// update; the surface's agent radius is added around it. It follows its object when moved or
// turned (yaw only). A non-carving obstacle blocks nothing.
class NavMeshObstacle : public Component {
public:
    ~NavMeshObstacle() override;
    Vec3 center{};
    Vec3 size{1, 1, 1};
    bool carving = true;

    void OnEnable() override;
    void OnDisable() override;

    void* impl = nullptr;
};

struct NavMesh {
    // The nearest point on the nav mesh within maxDistance.
    static bool SamplePosition(Vec3 source, Vec3& hit, float maxDistance);
    // A path's corner points from a to b; empty when b cannot be reached (a partial path counts as
    // none).
    static std::vector<Vec3> CalculatePath(Vec3 from, Vec3 to);
};

}  // namespace eng
