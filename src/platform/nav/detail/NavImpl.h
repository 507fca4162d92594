#pragma once
// Inside the navigation world: the Detour mesh, tile cache, query and crowd of the active surface,
// and the records kept per agent and obstacle. Only the nav module's own sources include this.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <memory>
#include <vector>

#include "platform/nav/NavWorld.h"

namespace eng::nav {

// The crowd's obstacle-avoidance settings: low quality for every agent, and fewer samples still for
// a crowd of hundreds (see kCrowdedAbove in World.cpp).
constexpr unsigned char kNormalAvoidance = 0;
constexpr unsigned char kCrowdedAvoidance = 1;

struct FreeNavMesh {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct FreeTileCache {
    void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
};
struct FreeQuery {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct FreeCrowd {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// Tiles are kept as built: no compression library is needed.
struct PassThroughCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

// Every walkable polygon gets area 0 and flag 1, so the default query filter passes it.
struct MeshProcess : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

// The built mesh of the active surface, with what works on it.
struct Mesh {
    // Declared first so the tile cache, which holds pointers to them, goes before them.
    dtTileCacheAlloc alloc;
    PassThroughCompressor compressor;
    MeshProcess process;
    std::unique_ptr<dtNavMesh, FreeNavMesh> nav;
    std::unique_ptr<dtTileCache, FreeTileCache> cache;
    std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
    std::unique_ptr<dtCrowd, FreeCrowd> crowd;
    dtQueryFilter filter;
    float agentRadius = 0.4f;
    float crowdRadius = 0.8f;  // the largest agent radius the crowd was made for
    int crowdCapacity = 0;
    float maxClimb = 0.4f;
    int tilesX = 0, tilesZ = 0;
    bool upToDate = true;
};

// Builds the mesh of a surface from its static solid colliders; none (with a log line) on failure.
std::unique_ptr<Mesh> BuildMesh(const NavMeshSurface& s, int maxAgents, NavWorld::BuildInfo& info);

struct AgentRec {
    NavMeshAgent* agent = nullptr;
    NavWorld* owner = nullptr;
    size_t index = 0;
    int idx = -1;  // in the crowd; -1 while off the mesh
    bool hasDest = false;
    Vec3 dest{};               // as asked for
    Vec3 sentDest{};           // last goal given to the crowd
    bool destWaiting = false;  // a goal not yet given (repath interval)
    float sinceRequest = 1e9f;
    bool stopped = false;
    bool arrived = false;
    float remaining = 0;
    bool pending = false;
    Vec3 lastWritten{};
    uint32_t lastVersion = 0;
    bool wrote = false;
    uint32_t triedVersion = ~0u;  // transform version of the last failed placement
    // Settings last given to the crowd.
    float speed = -1, accel = -1, radius = -1, height = -1;  // speed: the cap given, braking included
    bool paramsStopped = false;
};

struct ObstacleRec {
    NavMeshObstacle* obstacle = nullptr;
    NavWorld* owner = nullptr;
    size_t index = 0;
    dtObstacleRef ref = 0;
    bool placed = false;
    Vec3 center{}, half{};
    float yaw = 0;
    uint32_t version = ~0u;
};

}  // namespace eng::nav

namespace eng {

struct NavWorld::Impl {
    explicit Impl(Engine& e) : engine(&e) {}
    Engine* engine;
    std::vector<NavMeshSurface*> surfaces;  // enabled, oldest first; the last is built
    std::unique_ptr<nav::Mesh> mesh;
    std::vector<std::unique_ptr<nav::AgentRec>> agents;
    std::vector<std::unique_ptr<nav::AgentRec>> spareAgents;  // records of agents that left, for the next ones
    std::vector<std::unique_ptr<nav::ObstacleRec>> obstacles;
    std::vector<dtObstacleRef> pendingRemovals;  // refused while the tile cache's queue was full
    NavWorld::BuildInfo last;
    int maxAgents = 1024;
    bool crowded = false;  // the crowd walks with the cheap settings (World.cpp)

    void Activate(NavMeshSurface* s);  // builds s (or drops the mesh for none); agents and obstacles follow
    void PlaceAgent(nav::AgentRec& a);
    // A full crowd is made again twice as large, its agents where they were, on their way on; false
    // when it cannot grow.
    bool GrowCrowd();
    void UnplaceAgent(nav::AgentRec& a);
    void SyncParams(nav::AgentRec& a, bool force);
    float SpeedCap(const nav::AgentRec& a) const;
    void Request(nav::AgentRec& a, bool force);
    void PlaceObstacle(nav::ObstacleRec& o);
    void UnplaceObstacle(nav::ObstacleRec& o);
    bool ObstacleShape(const NavMeshObstacle& o, Vec3& center, Vec3& half, float& yaw) const;
    void ProcessTiles();
    bool Nearest(Vec3 p, Vec3 ext, dtPolyRef& ref, Vec3& out) const;
    void UpdateRemaining(nav::AgentRec& a);
};

}  // namespace eng
