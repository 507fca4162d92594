// The navigation world: the active surface's mesh, agents on the crowd, obstacles in the tile cache.

#include <algorithm>
#include <cmath>
#include <limits>

#include <DetourAlloc.h>

#include "platform/BlockPool.h"
#include "platform/log/Log.h"
#include "platform/nav/detail/NavImpl.h"
#include "platform/scene/SwapRemove.h"

namespace eng {
using namespace nav;

namespace {

// Detour's memory (tiles rebuilt around obstacles, queries, the crowd) comes from the block pool, so
// gates opening and closing reuse the memory of the tiles they rebuild. Set before main.
void* DetourAlloc(size_t n, dtAllocHint) { return PooledAlloc(n); }
// Allocation and free are replaced as a pair, because a block from PooledAlloc must go back
// through PooledFree. The lambda runs while the program's statics are set up; its result only
// gives the constant something to hold.
[[maybe_unused]] const bool kDetourPooled = [] {
    dtAllocSetCustom(&DetourAlloc, &PooledFree);
    return true;
}();

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kMaxTileUpdatesPerFrame = 64;
// With a complete path, a goal that moved 1.5 slides the path's end; one that moved 3 waits for
// the repath interval, and one that moved 5 gets a new path at once.
constexpr float kSlideLimit = 2.0f;    // a goal that moved less than this slides the path's end
constexpr float kJumpDistance = 4.0f;  // a goal that moved more than this is asked for at once
// Serves as the smallest arrival distance, so an agent with a stopping distance of 0 still counts
// as arrived.
constexpr float kArriveSlack = 0.1f;   // Detour slows agents to a crawl for their last steps

// Detour takes points as float pointers; a named F3 keeps the array alive for the whole call.
struct F3 {
    float v[3];
    explicit F3(Vec3 p) : v{p.x, p.y, p.z} {}
};
Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

// A crowd of more agents than a level ever sends (hundreds) walks with the cheap settings: each
// agent looks for neighbours half as far and samples fewer velocities to avoid them. Two counts, so
// a crowd near the line does not switch back and forth.
constexpr int kCrowdedAbove = 300;
// Above 300 walking agents the cheap settings go on, and below 250 they go off. Any count from 250
// to 300 keeps whichever mode is in use.
constexpr int kCrowdedBelow = 250;

// Fills in the complete set, because updateAgentParameters replaces all of an agent's parameters
// at once. The ranges scale with the radius: at 0.5 an agent looks for neighbours within 6, or
// within 3 when crowded.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, bool halt, bool crowded) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    // A halted agent stays in the crowd with its path and only loses its speed, so it can walk on
    // without asking for a new path.
    p.maxSpeed = halt ? 0 : std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * (crowded ? 6 : 12);
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = crowded ? kCrowdedAvoidance : kNormalAvoidance;
    p.queryFilterType = 0;
    return p;
}

// True from the moment a goal is handed to the crowd until its path is found or fails.
bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

// Finds the closest mesh point inside a box of half extents `ext` around p. One NaN or infinite
// coordinate makes the sum non-finite, so a single test covers all three. Detour reports success
// even when the box holds no polygon, so a zero ref also counts as a miss; `out` is then left
// alone.
bool NavWorld::Impl::Nearest(Vec3 p, Vec3 ext, dtPolyRef& ref, Vec3& out) const {
    ref = 0;
    if (!mesh || !std::isfinite(p.x + p.y + p.z)) return false;
    F3 c(p), e(ext);
    float nearest[3];
    if (dtStatusFailed(mesh->query->findNearestPoly(c.v, e.v, &mesh->filter, &ref, nearest)) || !ref) return false;
    out = ToVec(nearest);
    return true;
}

// Agents leave the old crowd while it still exists, then the mesh is replaced. Obstacles go in
// before agents, so that agents are placed on ground that is already carved. With no surface, or
// after a failed build, the records stay and everything is off the mesh.
void NavWorld::Impl::Activate(NavMeshSurface* s) {
    for (auto& a : agents) UnplaceAgent(*a);
    for (auto& o : obstacles) {
        o->placed = false;
        // The ref belongs to the tile cache about to be destroyed, so it is dropped without a
        // removal request.
        o->ref = 0;
    }
    mesh.reset();
    if (!s) return;
    mesh = BuildMesh(*s, maxAgents, last);
    if (!mesh) return;
    for (auto& o : obstacles) PlaceObstacle(*o);
    // The first update carves them all, however many tiles that takes.
    for (int i = 0; i < 100000; ++i) {
        bool done = false;
        // One call rebuilds at most one tile, hence the loop until `done` reports nothing left.
        mesh->cache->update(0, mesh->nav.get(), &done);
        if (done) break;
    }
    mesh->upToDate = true;
    for (auto& a : agents) PlaceAgent(*a);
}

// Puts an agent on the crowd at the nearest mesh point and passes on its goal, if it has one. Does
// nothing when the agent is already placed or inactive. On failure idx stays -1 and triedVersion
// remembers the transform, so PreUpdate tries again only after the transform has changed.
void NavWorld::Impl::PlaceAgent(AgentRec& a) {
    if (!mesh || a.idx >= 0 || !a.agent->isActiveAndEnabled()) return;
    Transform& t = a.agent->transform();
    dtPolyRef ref;
    Vec3 at;
    // An agent of radius 0.4 and height 1.8 is searched for within 1 sideways and 2 up or down.
    float r = std::max(1.0f, a.agent->radius * 2);
    if (!Nearest(t.position(), {r, std::max(2.0f, a.agent->height), r}, ref, at)) {
        // ~0u means no failure since the last success, so the warning comes once and not for each
        // new position tried.
        if (a.triedVersion == ~0u)
            Log::Warning("NavMeshAgent '" + a.agent->gameObject().name() +
                         "': not close enough to the nav mesh to be placed on it");
        a.triedVersion = t.version();
        return;
    }
    F3 p(at);
    dtCrowdAgentParams params = ParamsOf(*a.agent, a.stopped, crowded);
    params.userData = &a;
    int idx = mesh->crowd->addAgent(p.v, &params);
    // GrowCrowd replaces mesh->crowd, so the second try must read the pointer again. This agent's
    // idx is still -1, which keeps it out of the copying.
    if (idx < 0 && GrowCrowd()) idx = mesh->crowd->addAgent(p.v, &params);
    if (idx < 0) {
        Log::Error("NavMeshAgent '" + a.agent->gameObject().name() + "': the crowd is full (" +
                   std::to_string(mesh->crowdCapacity) + " agents)");
        a.triedVersion = t.version();
        return;
    }
    a.idx = idx;
    a.triedVersion = ~0u;
    // Records what the crowd was given, for SyncParams to compare with. The speed is the uncapped
    // one; braking comes in with the next SyncParams.
    a.speed = std::max(0.0f, a.agent->speed);
    a.accel = a.agent->acceleration;
    a.radius = a.agent->radius;
    a.height = a.agent->height;
    a.paramsStopped = a.stopped;
    // Until the first write back there is no lastWritten to compare with, so PreUpdate must not
    // look for outside moves yet.
    a.wrote = false;
    a.arrived = false;
    // A fresh crowd agent has no target, so the goal is sent even if it equals sentDest.
    if (a.hasDest) Request(a, true);
}

// A dtCrowd has a fixed size, so a second one is filled from the first and takes its place. Agent
// indices may change, and references to the old crowd or its agents are dead after success. On
// false the old crowd is untouched.
bool NavWorld::Impl::GrowCrowd() {
    constexpr int kMostAgents = 1 << 16;
    dtCrowd& old = *mesh->crowd;
    if (mesh->crowdCapacity >= kMostAgents) return false;
    // 1024 becomes 2048, and so on up to 65536, where growth ends.
    int capacity = std::min(kMostAgents, mesh->crowdCapacity * 2);
    std::unique_ptr<dtCrowd, FreeCrowd> grown(dtAllocCrowd());
    if (!grown || !grown->init(capacity, mesh->crowdRadius, mesh->nav.get())) return false;
    // init fills these slots with Detour's defaults, which would lose the settings the old crowd
    // used.
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
        grown->setObstacleAvoidanceParams(i, old.getObstacleAvoidanceParams(i));
    for (auto& ap : agents) {
        AgentRec& a = *ap;
        if (a.idx < 0) continue;
        const dtCrowdAgent* was = old.getAgent(a.idx);
        // The copied params carry userData along, so the new agent still points to its record.
        int idx = grown->addAgent(was->npos, &was->params);
        dtCrowdAgent* now = grown->getEditableAgent(idx);
        // addAgent starts an agent at rest; copying the velocities keeps the crowd from stopping
        // dead for a moment.
        dtVcopy(now->vel, was->vel);
        dtVcopy(now->dvel, was->dvel);
        dtVcopy(now->nvel, was->nvel);
        a.idx = idx;
    }
    // Frees the old crowd, so `old` must not be used below.
    mesh->crowd = std::move(grown);
    mesh->crowdCapacity = capacity;
    // Paths do not move across crowds: every agent on its way asks again.
    for (auto& ap : agents)
        if (ap->idx >= 0 && ap->hasDest) Request(*ap, true);
    Log::Info("Navigation: the crowd grew to " + std::to_string(capacity) + " agents");
    return true;
}

// The goal is kept in the record, so a later PlaceAgent can ask for it again. Calling this for an
// agent that is off the mesh is harmless.
void NavWorld::Impl::UnplaceAgent(AgentRec& a) {
    if (a.idx >= 0 && mesh) mesh->crowd->removeAgent(a.idx);
    a.idx = -1;
    a.pending = false;
}

// The top speed to give the crowd now. While no path is known `remaining` is infinite, and the
// full speed applies.
float NavWorld::Impl::SpeedCap(const AgentRec& a) const {
    const NavMeshAgent& n = *a.agent;
    float speed = std::max(0.0f, n.speed);
    if (!n.autoBraking || !a.hasDest || !std::isfinite(a.remaining)) return speed;
    // Brakes so as to stop at the stopping distance rather than overshoot it.
    float left = a.remaining - std::max(0.0f, n.stoppingDistance);
    // From v² = 2ad, the speed from which the agent can still stop in the distance left. With
    // acceleration 8, remaining 1.5 and stopping distance 0.5, left is 1 and the cap is 4.
    float brake = std::sqrt(2 * std::max(n.acceleration, 0.1f) * std::max(left, 0.0f));
    // The floor of 0.2 keeps the agent creeping until it is counted as arrived; a slower agent
    // still keeps to its own speed.
    return std::min(speed, std::max(brake, 0.2f));
}

// Runs for each placed agent every frame, so the crowd is only told when something differs from
// what it was last given. `force` is for changes outside the comparison, such as a switch of the
// `crowded` mode.
void NavWorld::Impl::SyncParams(AgentRec& a, bool force) {
    if (a.idx < 0) return;
    const NavMeshAgent& n = *a.agent;
    bool halt = a.stopped || a.arrived;
    float cap = SpeedCap(a);
    if (!force && cap == a.speed && n.acceleration == a.accel && n.radius == a.radius && n.height == a.height &&
        halt == a.paramsStopped)
        return;
    dtCrowdAgentParams params = ParamsOf(n, halt, crowded);
    if (!halt) params.maxSpeed = cap;
    params.userData = &a;
    mesh->crowd->updateAgentParameters(a.idx, &params);
    a.speed = cap;
    a.accel = n.acceleration;
    a.radius = n.radius;
    a.height = n.height;
    a.paramsStopped = halt;
}

// Brings the crowd's goal in line with a.dest by the cheapest way that works: nothing, sliding the
// path's end, waiting, or a new path search. `force` skips straight to the search.
void NavWorld::Impl::Request(AgentRec& a, bool force) {
    if (!a.hasDest || a.idx < 0) return;
    dtCrowdAgent* ag = mesh->crowd->getEditableAgent(a.idx);
    float moved = (a.dest - a.sentDest).Length();
    if (!force && moved < 1e-3f) {
        a.destWaiting = false;
        return;
    }
    // A complete path whose goal moved a little: slide its end along the mesh.
    if (!force && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial && moved < kSlideLimit) {
        F3 d(a.dest);
        // The slide follows the mesh surface and can stop short at an edge, so the end reached is
        // compared with the goal. If it is 0.05 or more off, height included, the code goes on to
        // a full request.
        if (ag->corridor.moveTargetPosition(d.v, mesh->query.get(), &mesh->filter)) {
            const float* t = ag->corridor.getTarget();
            if ((ToVec(t) - a.dest).LengthSquared() < 0.05f * 0.05f) {
                // The crowd plans again from its own targetPos and targetRef, so these must follow
                // the path's new end or a later replan would lead to the old goal.
                dtVcopy(ag->targetPos, t);
                ag->targetRef = ag->corridor.getLastPoly();
                a.sentDest = a.dest;
                a.destWaiting = false;
                return;
            }
        }
    }
    if (!force && a.sinceRequest < NavWorld::kRepathInterval && moved < kJumpDistance) {
        a.destWaiting = true;  // asked for when the interval has passed
        return;
    }
    dtPolyRef ref;
    Vec3 at;
    float r = std::max(2.0f, a.agent->radius * 4);
    // Recorded before the search, so a goal that is off the mesh is not tried again each time
    // while it stays the same.
    a.sentDest = a.dest;
    a.sinceRequest = 0;
    a.destWaiting = false;
    if (!Nearest(a.dest, {r, std::max(4.0f, a.agent->height * 2), r}, ref, at)) {
        mesh->crowd->resetMoveTarget(a.idx);
        // Must follow resetMoveTarget, which sets the state itself. UpdateRemaining then reports
        // an infinite distance, so the agent does not count as arrived.
        ag->targetState = DT_CROWDAGENT_TARGET_FAILED;
        return;
    }
    F3 p(at);
    mesh->crowd->requestMoveTarget(a.idx, ref, p.v);
}

// Measures the path left from the crowd's current state; the agent must be placed. Adds up the
// legs from the agent through the corners the crowd has looked up.
void NavWorld::Impl::UpdateRemaining(AgentRec& a) {
    const dtCrowdAgent* ag = mesh->crowd->getAgent(a.idx);
    a.pending = a.hasDest && Pending(ag->targetState);
    if (!a.hasDest) {
        a.remaining = 0;
        return;
    }
    if (a.pending || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        a.remaining = kInf;
        return;
    }
    float d = 0;
    Vec3 prev = ToVec(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i) {
        Vec3 c = ToVec(&ag->cornerVerts[i * 3]);
        d += Vec3::Distance(prev, c);
        prev = c;
    }
    // The crowd keeps only the next few corners. If the last of them is not the path's end, the
    // rest is taken as a straight line, so a long winding path reads shorter than it is.
    bool end = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!end) d += Vec3::Distance(prev, ToVec(ag->corridor.getTarget()));
    a.remaining = d;
}

// Gives the obstacle's world box as the tile cache wants it, or false when a value is not finite.
// A size of 2 at scale 1.5 with agent radius 0.4 gives a half width of 1.9. Without a mesh nothing
// is added.
bool NavWorld::Impl::ObstacleShape(const NavMeshObstacle& o, Vec3& center, Vec3& half, float& yaw) const {
    const Transform& t = o.transform();
    Vec3 s = t.lossyScale();
    center = t.TransformPoint(o.center);
    float r = mesh ? mesh->agentRadius : 0;
    float climb = mesh ? mesh->maxClimb : 0;
    // Widened by the agent radius, as the mesh's walls are: an agent's centre keeps that far off.
    half = {std::fabs(o.size.x * s.x) * 0.5f + r, std::fabs(o.size.y * s.y) * 0.5f + climb,
            std::fabs(o.size.z * s.z) * 0.5f + r};
    // The tile cache's turned boxes rotate about Y only, so pitch and roll are left out.
    yaw = t.rotation().EulerAngles().y * kDeg2Rad;
    return std::isfinite(center.x + center.y + center.z + half.x + half.y + half.z + yaw);
}

void NavWorld::Impl::PlaceObstacle(ObstacleRec& o) {
    if (!mesh || o.placed || !o.obstacle->carving || !o.obstacle->isActiveAndEnabled()) return;
    o.version = o.obstacle->transform().version();
    if (!ObstacleShape(*o.obstacle, o.center, o.half, o.yaw)) {
        Log::Error("NavMeshObstacle '" + o.obstacle->gameObject().name() + "': its box is not finite, ignored");
        return;
    }
    F3 c(o.center), h(o.half);
    dtObstacleRef ref = 0;
    if (dtStatusFailed(mesh->cache->addBoxObstacle(c.v, h.v, o.yaw, &ref))) return;  // queue full: next frame
    o.ref = ref;
    o.placed = true;
    // Adding only queues a request; the cleared flag makes PreUpdate run ProcessTiles, which does
    // the carving.
    mesh->upToDate = false;
}

void NavWorld::Impl::UnplaceObstacle(ObstacleRec& o) {
    if (!o.placed) return;
    o.placed = false;
    if (!mesh) return;
    if (dtStatusFailed(mesh->cache->removeObstacle(o.ref))) {
        // The request queue is full: keep trying from the frame update.
        pendingRemovals.push_back(o.ref);
    }
    o.ref = 0;
    mesh->upToDate = false;
}

// Works off queued carving, at most 64 steps a frame, to limit the time spent. When 100 are due,
// 64 run now and 36 in the next frame, because upToDate stays false until then.
void NavWorld::Impl::ProcessTiles() {
    if (!mesh) return;
    for (auto it = pendingRemovals.begin(); it != pendingRemovals.end();) {
        if (dtStatusSucceed(mesh->cache->removeObstacle(*it)))
            it = pendingRemovals.erase(it);
        else
            ++it;
    }
    bool done = true;
    for (int i = 0; i < kMaxTileUpdatesPerFrame; ++i) {
        done = false;
        mesh->cache->update(0, mesh->nav.get(), &done);
        if (done) break;
    }
    mesh->upToDate = done && pendingRemovals.empty();
}

// ---- NavWorld ----

NavWorld::NavWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

NavWorld::~NavWorld() {
    // Components can outlive the world; a cleared handle keeps them from reaching a record that is
    // gone.
    for (auto& a : impl_->agents) a->agent->impl = nullptr;
    for (auto& o : impl_->obstacles) o->obstacle->impl = nullptr;
}

// Creates the world on first use, where Current() only looks for one and may return null.
NavWorld& NavWorld::Of(Engine& engine) {
    if (auto* w = engine.Find<NavWorld>()) return *w;
    // After input (order 0) in the frame's PreUpdate.
    return engine.Add(std::make_unique<NavWorld>(engine), 100);
}

NavWorld* NavWorld::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Find<NavWorld>() : nullptr;
}

// Agents go first, since UnplaceAgent needs the crowd inside the mesh. The records stay until
// their components are removed.
void NavWorld::Shutdown() {
    Impl& w = *impl_;
    for (auto& a : w.agents) w.UnplaceAgent(*a);
    w.mesh.reset();
}

bool NavWorld::HasMesh() const { return bool(impl_->mesh); }

const NavMeshSurface* NavWorld::activeSurface() const {
    return impl_->mesh && !impl_->surfaces.empty() ? impl_->surfaces.back() : nullptr;
}

NavWorld::BuildInfo NavWorld::lastBuild() const { return impl_->last; }

// Obstacles count only once they are handed to the tile cache. Without a mesh there is nothing to
// rebuild, so upToDate is true.
NavWorld::Stats NavWorld::stats() const {
    Stats s;
    s.agents = int(impl_->agents.size());
    for (auto& a : impl_->agents)
        if (a->idx >= 0) ++s.agentsOnMesh;
    for (auto& o : impl_->obstacles)
        if (o->placed) ++s.obstacles;
    s.upToDate = !impl_->mesh || impl_->mesh->upToDate;
    return s;
}

bool NavWorld::SamplePosition(Vec3 source, Vec3& hit, float maxDistance) const {
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0)) return false;
    dtPolyRef ref;
    Vec3 at;
    float e = std::max(maxDistance, 0.01f);
    if (!impl_->Nearest(source, {e, e, e}, ref, at)) return false;
    // The search box reaches further at its corners than maxDistance: for 1 it reaches about 1.73,
    // so the true distance is checked too.
    if (Vec3::Distance(at, source) > maxDistance) return false;
    hit = at;
    return true;
}

// Returns the corner points from `from` to `to`, both moved onto the mesh, or nothing when either
// is too far from it or no complete route exists.
std::vector<Vec3> NavWorld::CalculatePath(Vec3 from, Vec3 to) const {
    const Impl& w = *impl_;
    std::vector<Vec3> out;
    dtPolyRef a, b;
    Vec3 pa, pb;
    if (!w.Nearest(from, {2, 4, 2}, a, pa) || !w.Nearest(to, {2, 4, 2}, b, pb)) return out;
    constexpr int kMaxPath = 1024;
    std::vector<dtPolyRef> path(kMaxPath);
    int n = 0;
    F3 fa(pa), fb(pb);
    dtNavMeshQuery& q = *w.mesh->query;
    if (dtStatusFailed(q.findPath(a, b, fa.v, fb.v, &w.mesh->filter, path.data(), &n, kMaxPath)) || n == 0) return out;
    // findPath succeeds even if it only got near the goal, so the last polygon has to be checked.
    // A route longer than kMaxPath polygons is cut short and ends here as well.
    if (path[size_t(n - 1)] != b) return out;  // only a partial path: `to` is cut off
    std::vector<float> pts(kMaxPath * 3);
    int np = 0;
    if (dtStatusFailed(q.findStraightPath(fa.v, fb.v, path.data(), n, pts.data(), nullptr, nullptr, &np, kMaxPath)))
        return out;
    for (int i = 0; i < np; ++i) out.push_back(ToVec(&pts[size_t(i) * 3]));
    return out;
}

// One frame of navigation: obstacles are updated and tiles rebuilt, agents are placed and their
// settings sent, the crowd steps, and the results go to the transforms. Tiles come first so that
// agents walk on the current mesh; they are also rebuilt while paused.
void NavWorld::PreUpdate(float dt) {
    Impl& w = *impl_;
    if (!w.mesh) return;
    for (auto& op : w.obstacles) {
        ObstacleRec& o = *op;
        if (!o.placed) {
            w.PlaceObstacle(o);
        } else if (o.obstacle->transform().version() != o.version) {
            Vec3 c, h;
            float yaw;
            // Taken even if the move is too small to carve again. The comparison is with the box
            // last carved, so small moves add up: two of 0.03 pass the 0.05 limit together.
            o.version = o.obstacle->transform().version();
            if (w.ObstacleShape(*o.obstacle, c, h, yaw) &&
                ((c - o.center).Length() > 0.05f || (h - o.half).Length() > 0.05f || std::fabs(yaw - o.yaw) > 0.01f)) {
                // Removal comes first because PlaceObstacle ignores an obstacle that is still
                // placed. If the new box is refused, it is tried again next frame as an unplaced
                // one.
                w.UnplaceObstacle(o);
                w.PlaceObstacle(o);
            }
        }
    }
    if (!w.mesh->upToDate || !w.pendingRemovals.empty()) w.ProcessTiles();
    if (dt <= 0) return;  // paused: nothing walks

    int placed = 0;
    for (auto& ap : w.agents) {
        AgentRec& a = *ap;
        Transform& t = a.agent->transform();
        if (a.idx < 0) {
            if (t.version() != a.triedVersion) w.PlaceAgent(a);
            if (a.idx < 0) continue;
        }
        ++placed;
        // Moved by code since we wrote it: the agent goes there.
        if (a.wrote && a.agent->updatePosition && t.version() != a.lastVersion) {
            a.lastVersion = t.version();
            // The version says that something changed, not what; only a move of more than 0.001
            // counts as a teleport.
            if ((t.position() - a.lastWritten).LengthSquared() > 1e-6f) {
                w.UnplaceAgent(a);
                // Placing anew drops the old path and asks for one from the new position.
                w.PlaceAgent(a);
                if (a.idx < 0) continue;
            }
        }
        a.sinceRequest += dt;
        // Forced, because the wait is over and the goal should now get a full path search.
        if (a.destWaiting && a.sinceRequest >= kRepathInterval) w.Request(a, true);
        w.SyncParams(a, false);
    }
    if (w.crowded ? placed < kCrowdedBelow : placed > kCrowdedAbove) {
        w.crowded = !w.crowded;
        // The mode is not among the values SyncParams compares, so without force most agents would
        // keep the old settings.
        for (auto& ap : w.agents) w.SyncParams(*ap, true);
    }
    dtCrowd& crowd = *w.mesh->crowd;  // after the placing: a full crowd grows into a new one
    crowd.update(dt, nullptr);
    for (auto& ap : w.agents) {
        AgentRec& a = *ap;
        if (a.idx < 0) continue;
        w.UpdateRemaining(a);
        const dtCrowdAgent* ag = crowd.getAgent(a.idx);
        // At the end of its path (or of the reachable part of it, before a closed gate) it halts
        // until the path changes.
        bool arrived = a.hasDest && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                       a.remaining <= std::max(ag->partial ? 0.0f : a.agent->stoppingDistance, kArriveSlack);
        if (arrived != a.arrived) {
            a.arrived = arrived;
            // Sets the speed to zero on arrival, or gives it back when the goal or path has moved
            // on.
            w.SyncParams(a, true);
        }
        Transform& t = a.agent->transform();
        if (a.agent->updatePosition) {
            Vec3 p = ToVec(ag->npos);
            t.SetPosition(p);
            // Read back rather than taken from p, so rounding inside the transform is not mistaken
            // for a move by other code.
            a.lastWritten = t.position();
            a.wrote = true;
        }
        if (a.agent->updateRotation) {
            Vec3 v = ToVec(ag->vel);
            // Below a ground speed of 0.1 the direction is too unsteady to face, so the agent
            // keeps its heading.
            if (v.x * v.x + v.z * v.z > 0.01f) {
                Quat goal = Quat::LookRotation({v.x, 0, v.z});
                // Limits the turn for this frame: an angularSpeed of 120 with dt 0.02 allows 2.4.
                t.SetRotation(Quat::RotateTowards(t.rotation(), goal, a.agent->angularSpeed * dt));
            }
        }
        // Taken after both writes, so that the world's own changes do not look like outside ones
        // next frame.
        a.lastVersion = t.version();
    }
}

void NavWorld::AddSurface(NavMeshSurface& s) {
    Impl& w = *impl_;
    // A surface added again moves to the end instead of appearing twice. The one active before
    // stays in the list and is built again when those after it are gone.
    std::erase(w.surfaces, &s);
    w.surfaces.push_back(&s);
    w.maxAgents = maxAgents;
    w.Activate(&s);
}

void NavWorld::RemoveSurface(NavMeshSurface& s) {
    Impl& w = *impl_;
    // Must be known before the erase. Removing a surface that is not the last leaves the mesh as
    // it is.
    bool wasActive = !w.surfaces.empty() && w.surfaces.back() == &s;
    std::erase(w.surfaces, &s);
    if (wasActive) w.Activate(w.surfaces.empty() ? nullptr : w.surfaces.back());
}

void NavWorld::RebuildSurface(NavMeshSurface& s) {
    Impl& w = *impl_;
    // Only the active surface has a mesh; the others are built afresh when their turn comes.
    if (w.surfaces.empty() || w.surfaces.back() != &s) return;
    w.maxAgents = maxAgents;
    w.Activate(&s);
}

void NavWorld::AddAgent(NavMeshAgent& a) {
    Impl& w = *impl_;
    if (a.impl) return;
    std::unique_ptr<AgentRec> rec;
    if (w.spareAgents.empty()) {
        rec = std::make_unique<AgentRec>();
    } else {
        rec = std::move(w.spareAgents.back());
        w.spareAgents.pop_back();
        *rec = AgentRec{};
    }
    rec->agent = &a;
    rec->owner = this;
    // The index must match the record's place in the vector, since RemoveAgent finds it by that.
    rec->index = w.agents.size();
    a.impl = rec.get();
    // The record lives on the heap, so this reference holds after the pointer is moved into the
    // vector.
    AgentRec& r = *rec;
    w.agents.push_back(std::move(rec));
    w.PlaceAgent(r);
}

void NavWorld::RemoveAgent(NavMeshAgent& a) {
    Impl& w = *impl_;
    if (!a.impl) return;
    auto* r = static_cast<AgentRec*>(a.impl);
    w.UnplaceAgent(*r);
    a.impl = nullptr;
    // The record is kept for reuse, and AddAgent resets it before handing it out.
    w.spareAgents.push_back(SwapRemove(w.agents, r->index, &AgentRec::index));
}

void NavWorld::AddObstacle(NavMeshObstacle& o) {
    Impl& w = *impl_;
    if (o.impl) return;
    auto rec = std::make_unique<ObstacleRec>();
    rec->obstacle = &o;
    rec->owner = this;
    rec->index = w.obstacles.size();
    o.impl = rec.get();
    ObstacleRec& r = *rec;
    w.obstacles.push_back(std::move(rec));
    w.PlaceObstacle(r);
}

void NavWorld::RemoveObstacle(NavMeshObstacle& o) {
    Impl& w = *impl_;
    if (!o.impl) return;
    auto* r = static_cast<ObstacleRec*>(o.impl);
    // Must come before the record is destroyed below, as it holds the ref needed to undo the
    // carving.
    w.UnplaceObstacle(*r);
    o.impl = nullptr;
    SwapRemove(w.obstacles, r->index, &ObstacleRec::index);
}

}  // namespace eng
