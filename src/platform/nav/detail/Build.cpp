// Building a surface's nav mesh: its static solid colliders become boxes of triangles, Recast
// rasterises them tile by tile into height layers, and Detour's tile cache turns the layers (with
// the obstacles of the moment) into mesh tiles. Obstacles later only rebuild the tiles they touch.

#include <Recast.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/nav/detail/NavImpl.h"
#include "platform/physics/Physics.h"

namespace eng::nav {

// BuildMesh turns a surface's settings and colliders into a whole Mesh: layer cache, mesh tiles,
// path query and crowd. It checks settings and bounds, then Collect gathers world-space triangles,
// one loop over the tiles puts their height layers into the cache through the pass-through
// compressor, and a second loop makes the mesh tiles, with MeshProcess finishing their polygons.
// Query and crowd come last because both are bound to the dtNavMesh. The cache is given pointers
// to the allocator, compressor and process inside Mesh, so they must live as long as it does. A
// failed check or main object gives null; a failed tile only leaves a gap.
dtStatus PassThroughCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                         const int maxCompressedSize, int* compressedSize) {
    // The data does not shrink, so the output needs the full input size; a smaller buffer is
    // refused before a byte is written.
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, size_t(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus PassThroughCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                           unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    // The stored size is also the unpacked size, so it can be checked before copying.
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, size_t(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

// Detour calls this for the polygons of a tile before storing them, in the first build and when an
// obstacle changes the tile. The flag matters: a query filter passes over a polygon that shares no
// flag with its include mask, so with flags of 0 no path could cross it.
void MeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
        polyFlags[i] = 1;
    }
}

namespace {

// At a cell size of 0.2 a tile is 48 * 0.2 = 9.6 units a side. Layer headers hold widths and cell
// positions in single bytes, so this must stay below 256.
constexpr int kTileSize = 48;  // cells a side
// An average used to size the tile pools: one tile may have more layers as long as the total fits.
constexpr int kExpectedLayersPerTile = 4;
// Layers past this number at one tile position are dropped.
constexpr int kMaxLayers = 32;
constexpr int kMaxObstacles = 256;
// At a cell size of 0.2 this allows bounds of about 819 units a side.
constexpr int kMaxGridCells = 4096;  // a side

// World-space triangles. Triangle i has its vertex indices at tris[3i] and its bounds at
// triBounds[4i], so both arrays must grow together.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<float> triBounds;  // min x, min z, max x, max z per triangle
};

Vec3 V(const Geometry& g, int i) {
    return {g.verts[size_t(i) * 3], g.verts[size_t(i) * 3 + 1], g.verts[size_t(i) * 3 + 2]};
}

// A box of the collider's local space, as 12 triangles facing out (Recast finds floors by normal).
void AddBox(Geometry& g, const Transform& t, Vec3 center, Vec3 size) {
    // Half sizes, made positive so that a negative size gives the same box.
    Vec3 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    int base = int(g.verts.size() / 3);
    // The bits of i pick the side on each axis: 1 for x, 2 for y, 4 for z. Corner 5 (binary 101)
    // is at +x, -y, +z. The quads below rely on this numbering.
    for (int i = 0; i < 8; ++i) {
        Vec3 local = center + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
        Vec3 w = t.TransformPoint(local);
        g.verts.insert(g.verts.end(), {w.x, w.y, w.z});
    }
    Vec3 mid = t.TransformPoint(center);
    // Each face lists its corners in order round the edge, so the triangles 0-1-2 and 0-2-3 of a
    // quad cover it without overlap. The winding is mixed and is settled per triangle below.
    static const int kQuads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& q : kQuads) {
        for (int k = 0; k < 2; ++k) {
            int a = base + q[0], b = base + q[1 + k], c = base + q[2 + k];
            Vec3 va = V(g, a), vb = V(g, b), vc = V(g, c);
            Vec3 n = Vec3::Cross(vb - va, vc - va);
            // A normal that points towards the box's middle means the triangle is wound inwards,
            // so two corners are swapped. Testing in world space keeps this right under a
            // mirroring scale; otherwise a floor's top could face down and not count as walkable.
            if (Vec3::Dot(n, (va + vb + vc) / 3 - mid) < 0) std::swap(b, c);
            g.tris.insert(g.tris.end(), {a, b, c});
            // Height is left out because tiles divide the world in x and z only.
            g.triBounds.insert(g.triBounds.end(), {std::min({va.x, vb.x, vc.x}), std::min({va.z, vb.z, vc.z}),
                                                   std::max({va.x, vb.x, vc.x}), std::max({va.z, vb.z, vc.z})});
        }
    }
}

// The floor and walls: solid colliders under the surface that no rigid body moves.
Geometry Collect(const NavMeshSurface& s) {
    Geometry g;
    // Each shape is reduced to a box in its own local space. Spheres and capsules get the box that
    // encloses them, so they block slightly more than their round outline; a mesh collider counts
    // by its size, not its triangles. A collider of another kind adds nothing.
    for (Collider* c : s.gameObject().GetComponentsInChildren<Collider>()) {
        if (c->isTrigger || !c->enabled() || c->attachedRigidbody()) continue;
        const Transform& t = c->transform();
        if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            AddBox(g, t, c->center, b->size);
        } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
            AddBox(g, t, c->center, m->size);
        } else if (auto* sp = dynamic_cast<SphereCollider*>(c)) {
            float d = 2 * std::fabs(sp->radius);
            AddBox(g, t, c->center, {d, d, d});
        } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
            float d = 2 * std::fabs(cap->radius);
            // A capsule is never shorter than its own diameter: radius 0.5 and height 0.3 give a
            // box of 1 by 1 by 1.
            AddBox(g, t, c->center, {d, std::max(std::fabs(cap->height), d), d});
        }
    }
    return g;
}

// This and the next two holders free their Recast object when the tile's pass ends, which includes
// the early continue after a failed step.
struct Heightfield {
    rcHeightfield* p = rcAllocHeightfield();
    ~Heightfield() { rcFreeHeightField(p); }
};
struct Compact {
    rcCompactHeightfield* p = rcAllocCompactHeightfield();
    ~Compact() { rcFreeCompactHeightfield(p); }
};
struct LayerSet {
    rcHeightfieldLayerSet* p = rcAllocHeightfieldLayerSet();
    ~LayerSet() { rcFreeHeightfieldLayerSet(p); }
};

bool Fail(const NavMeshSurface& s, const std::string& why) {
    Log::Error("NavMeshSurface '" + s.gameObject().name() + "': " + why + "; no nav mesh built");
    return false;
}

}  // namespace

std::unique_ptr<Mesh> BuildMesh(const NavMeshSurface& s, int maxAgents, NavWorld::BuildInfo& info) {
    auto start = std::chrono::steady_clock::now();
    info = {};
    const float cs = s.cellSize, ch = s.cellSize * 0.5f;
    // The conditions are written as negated comparisons so that NaN, which compares false, is
    // refused as well.
    if (!(cs >= 0.02f && cs <= 5) || !(s.agentHeight > 0) || !(s.agentRadius >= 0) || !(s.maxClimb >= 0)) {
        Fail(s, "cell size must be 0.02 to 5, agent height above 0, agent radius and climb at least 0");
        return nullptr;
    }
    Vec3 lo = s.boundsMin, hi = s.boundsMax;
    if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z)) {
        Fail(s, "boundsMin must be below boundsMax on every axis");
        return nullptr;
    }
    // The bounds, local to the surface, as a world box.
    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    // A turned surface gets the axis-aligned box round all eight corners, which is larger than its
    // own: 80 by 80 turned by 45 degrees spans about 113 by 113.
    for (int i = 0; i < 8; ++i) {
        Vec3 l{i & 1 ? s.boundsMax.x : s.boundsMin.x, i & 2 ? s.boundsMax.y : s.boundsMin.y,
               i & 4 ? s.boundsMax.z : s.boundsMin.z};
        Vec3 w = s.transform().TransformPoint(l);
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], w[k]);
            bmax[k] = std::max(bmax[k], w[k]);
        }
    }
    int gw = 0, gh = 0;
    // Valid local bounds can still collapse in world space, for instance under a zero scale.
    if (!(bmax[0] > bmin[0] && bmax[1] > bmin[1] && bmax[2] > bmin[2])) {
        Fail(s, "its bounds are empty");
        return nullptr;
    }
    rcCalcGridSize(bmin, bmax, cs, &gw, &gh);
    if (gw > kMaxGridCells || gh > kMaxGridCells) {
        Fail(s, "its bounds hold more than " + std::to_string(kMaxGridCells) + " cells a side");
        return nullptr;
    }
    Geometry geo = Collect(s);
    info.triangles = int(geo.tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = 45;
    // Height and radius round up and climb rounds down, so rounding does not let an agent through
    // where it would not fit. The defaults give 2.0 / 0.1 = 20 cells of height, 0.4 / 0.1 = 4 of
    // climb and 0.4 / 0.2 = 2 of radius.
    cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / ch)));
    cfg.walkableClimb = int(std::floor(s.maxClimb / ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cs));
    cfg.maxEdgeLen = int(12 / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = kTileSize;
    // Each tile is rasterised with a margin, so that erosion near its edge sees walls in the
    // neighbouring tile. A radius of 2 cells gives a border of 5 and a grid of 48 + 10 = 58 cells.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cs * 6;
    cfg.detailSampleMaxError = ch;
    std::copy(bmin, bmin + 3, cfg.bmin);
    std::copy(bmax, bmax + 3, cfg.bmax);
    // Rounded up, so a part of a tile counts as one: 400 cells make (400 + 47) / 48 = 9 tiles.
    const int tw = (gw + kTileSize - 1) / kTileSize, th = (gh + kTileSize - 1) / kTileSize;

    auto mesh = std::make_unique<Mesh>();
    mesh->agentRadius = s.agentRadius;
    mesh->maxClimb = s.maxClimb;
    mesh->tilesX = tw;
    mesh->tilesZ = th;

    dtTileCacheParams tcp{};
    std::copy(bmin, bmin + 3, tcp.orig);
    tcp.cs = cs;
    tcp.ch = ch;
    tcp.width = kTileSize;
    tcp.height = kTileSize;
    // The cache takes these three in world units, unlike rcConfig, which counts cells.
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.maxClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = tw * th * kExpectedLayersPerTile;
    tcp.maxObstacles = kMaxObstacles;
    mesh->cache.reset(dtAllocTileCache());
    if (!mesh->cache || dtStatusFailed(mesh->cache->init(&tcp, &mesh->alloc, &mesh->compressor, &mesh->process))) {
        Fail(s, "the tile cache could not be made");
        return nullptr;
    }
    dtNavMeshParams np{};
    // Origin and tile size must equal those of the cache, or the same tx, ty would mean different
    // places in the two.
    std::copy(bmin, bmin + 3, np.orig);
    np.tileWidth = kTileSize * cs;
    np.tileHeight = kTileSize * cs;
    // A 32-bit polygon reference is shared by tile, polygon and salt bits. Tile and polygon take
    // 22 together, which leaves the 10 salt bits Detour requires. For 9 by 9 tiles: 324 rounds up
    // to 512, so 9 tile bits and 13 polygon bits, or 8192 polygons a tile. The cap of 14 keeps at
    // least 256.
    int tileBits = std::min(int(dtIlog2(dtNextPow2(unsigned(tw * th * kExpectedLayersPerTile)))), 14);
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << (22 - tileBits);
    mesh->nav.reset(dtAllocNavMesh());
    if (!mesh->nav || dtStatusFailed(mesh->nav->init(&np))) {
        Fail(s, "the mesh could not be made");
        return nullptr;
    }

    rcContext ctx(false);
    std::vector<int> tileTris;
    std::vector<unsigned char> areas;
    const float tcs = kTileSize * cs, border = float(cfg.borderSize) * cs;
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            // Only x and z are narrowed to the tile and its border; the height range stays that of
            // the whole bounds.
            rcConfig t = cfg;
            t.bmin[0] = bmin[0] + float(tx) * tcs - border;
            t.bmin[2] = bmin[2] + float(ty) * tcs - border;
            t.bmax[0] = bmin[0] + float(tx + 1) * tcs + border;
            t.bmax[2] = bmin[2] + float(ty + 1) * tcs + border;
            tileTris.clear();
            for (size_t i = 0; i * 3 < geo.tris.size(); ++i) {
                const float* b = &geo.triBounds[i * 4];
                // A triangle goes to every tile whose widened box it touches, so a large floor
                // appears in many.
                if (b[0] > t.bmax[0] || b[2] < t.bmin[0] || b[1] > t.bmax[2] || b[3] < t.bmin[2]) continue;
                tileTris.insert(tileTris.end(), {geo.tris[i * 3], geo.tris[i * 3 + 1], geo.tris[i * 3 + 2]});
            }
            int nt = int(tileTris.size() / 3);
            if (nt == 0) continue;
            Heightfield hf;
            if (!rcCreateHeightfield(&ctx, *hf.p, t.width, t.height, t.bmin, t.bmax, t.cs, t.ch)) continue;
            // Reset for each tile, because the marking step only sets triangles that are flat
            // enough. Steep ones keep 0 and are still rasterised, as obstacles.
            areas.assign(size_t(nt), 0);
            int nv = int(geo.verts.size() / 3);
            rcMarkWalkableTriangles(&ctx, t.walkableSlopeAngle, geo.verts.data(), nv, tileTris.data(), nt,
                                    areas.data());
            if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nv, tileTris.data(), areas.data(), nt, *hf.p,
                                      t.walkableClimb))
                continue;
            // This filter makes low steps walkable, while the next two take away ledges and places
            // without headroom. It goes first so that those two also judge the spans it adds.
            rcFilterLowHangingWalkableObstacles(&ctx, t.walkableClimb, *hf.p);
            rcFilterLedgeSpans(&ctx, t.walkableHeight, t.walkableClimb, *hf.p);
            rcFilterWalkableLowHeightSpans(&ctx, t.walkableHeight, *hf.p);
            Compact chf;
            if (!rcBuildCompactHeightfield(&ctx, t.walkableHeight, t.walkableClimb, *hf.p, *chf.p)) continue;
            // Takes the agent's radius off the walkable area, so a path can treat the agent as a
            // point.
            if (!rcErodeWalkableArea(&ctx, t.walkableRadius, *chf.p)) continue;
            LayerSet lset;
            if (!rcBuildHeightfieldLayers(&ctx, *chf.p, t.borderSize, t.walkableHeight, *lset.p)) continue;
            for (int i = 0; i < std::min(lset.p->nlayers, kMaxLayers); ++i) {
                const rcHeightfieldLayer& layer = lset.p->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                std::copy(layer.bmin, layer.bmin + 3, header.bmin);
                std::copy(layer.bmax, layer.bmax + 3, header.bmax);
                // The layer no longer includes the border, so its sides are kTileSize cells and
                // fit a byte.
                header.width = (unsigned char)layer.width;
                header.height = (unsigned char)layer.height;
                header.minx = (unsigned char)layer.minx;
                header.maxx = (unsigned char)layer.maxx;
                header.miny = (unsigned char)layer.miny;
                header.maxy = (unsigned char)layer.maxy;
                header.hmin = (unsigned short)layer.hmin;
                header.hmax = (unsigned short)layer.hmax;
                unsigned char* data = nullptr;
                int size = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&mesh->compressor, &header, layer.heights, layer.areas,
                                                         layer.cons, &data, &size)))
                    continue;
                // The cache owns the data only once it has accepted it; after a failure it must be
                // freed here.
                if (dtStatusFailed(mesh->cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                    dtFree(data);
                    continue;
                }
                ++info.layers;
            }
        }
    }
    // Needs the layers already in the cache. A position without layers also succeeds, so the count
    // includes empty tiles.
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx)
            if (dtStatusSucceed(mesh->cache->buildNavMeshTilesAt(tx, ty, mesh->nav.get()))) ++info.tiles;

    mesh->query.reset(dtAllocNavMeshQuery());
    // The number limits the nodes of one search; a search that uses them up gives only a partial
    // path.
    if (!mesh->query || dtStatusFailed(mesh->query->init(mesh->nav.get(), 4096))) {
        Fail(s, "the path finder could not be made");
        return nullptr;
    }
    mesh->crowd.reset(dtAllocCrowd());
    // The radius is the largest the crowd expects and also sets how far it looks for the mesh
    // round an agent. An agent radius of 0.4 gives 1.
    if (!mesh->crowd ||
        !mesh->crowd->init(std::max(1, maxAgents), std::max(1.0f, s.agentRadius * 2), mesh->nav.get())) {
        Fail(s, "the crowd could not be made");
        return nullptr;
    }
    // Must match the values given to init above.
    mesh->crowdRadius = std::max(1.0f, s.agentRadius * 2);
    mesh->crowdCapacity = std::max(1, maxAgents);
    // Low-quality avoidance: a crowd of hundreds stays cheap, and zombies need not be graceful.
    dtObstacleAvoidanceParams low = *mesh->crowd->getObstacleAvoidanceParams(0);
    // Fewer sampled velocities make each agent cheaper: 5 * 2 + 1 = 11 in a single pass here, and
    // 4 * 1 + 1 = 5 in the crowded setting.
    low.velBias = 0.5f;
    low.adaptiveDivs = 5;
    low.adaptiveRings = 2;
    low.adaptiveDepth = 1;
    mesh->crowd->setObstacleAvoidanceParams(kNormalAvoidance, &low);
    dtObstacleAvoidanceParams lower = low;
    lower.adaptiveDivs = 4;
    lower.adaptiveRings = 1;
    mesh->crowd->setObstacleAvoidanceParams(kCrowdedAvoidance, &lower);
    info.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return mesh;
}

}  // namespace eng::nav
