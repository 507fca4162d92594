// The navigation components and the static NavMesh queries: what game code calls.

#include <cmath>
#include <limits>

#include "platform/log/Log.h"
#include "platform/nav/detail/NavImpl.h"

namespace eng {
using namespace nav;

namespace {

// Components register with the engine's NavWorld and then work through the record in impl, whose
// owner leads back to that world. Enabling uses WorldOf, which may create the world; without an
// engine it gives null and nothing registers. Agent getters read the goal from the record and the
// motion from Detour's crowd on each call, so the component holds no copy that could go stale. A
// null record or an idx below 0 means there is no crowd agent, and each method has its own answer
// for that.
NavWorld* WorldOf(const Component& c) {
    Engine* e = c.gameObject().scene().engine();
    return e ? &NavWorld::Of(*e) : nullptr;
}

// Finds the world without making one, so that disabling a component or asking a surface for its
// state does not start navigation in an engine that has none.
NavWorld* ExistingWorldOf(const Component& c) {
    Engine* e = c.gameObject().scene().engine();
    return e ? e->Find<NavWorld>() : nullptr;
}

AgentRec* RecOf(const NavMeshAgent& a) { return static_cast<AgentRec*>(a.impl); }

// The crowd agent of an agent on the mesh, or none.
dtCrowdAgent* CrowdAgent(const NavMeshAgent& a) {
    AgentRec* r = RecOf(a);
    if (!r || r->idx < 0) return nullptr;
    auto& mesh = r->owner->impl().mesh;
    // Points into the crowd's own storage, so fetch it again after any call that may place the
    // agent anew or replace the crowd.
    return mesh ? mesh->crowd->getEditableAgent(r->idx) : nullptr;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- NavMeshSurface ----

void NavMeshSurface::OnEnable() {
    if (NavWorld* w = WorldOf(*this)) w->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
    if (NavWorld* w = ExistingWorldOf(*this)) w->RemoveSurface(*this);
}

void NavMeshSurface::Rebuild() {
    if (NavWorld* w = ExistingWorldOf(*this)) w->RebuildSurface(*this);
}

bool NavMeshSurface::IsBuilt() const {
    NavWorld* w = ExistingWorldOf(*this);
    // False for a surface that is enabled but has been displaced by a newer one.
    return w && w->activeSurface() == this;
}

// ---- NavMeshAgent ----

NavMeshAgent::~NavMeshAgent() {
    // Goes through the record's owner instead of the scene, so it does not depend on the object
    // still being in one.
    if (AgentRec* r = RecOf(*this)) r->owner->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() {
    if (NavWorld* w = WorldOf(*this)) w->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (!impl) return;
    if (NavWorld* w = ExistingWorldOf(*this)) w->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    AgentRec* r = RecOf(*this);
    if (!r || r->idx < 0) return false;
    if (!Finite(target)) {
        Log::Error("NavMeshAgent.SetDestination on '" + gameObject().name() + "': the target is not finite");
        return false;
    }
    // Read before hasDest is set, since Request needs to know whether the agent had no goal until
    // now.
    bool first = !r->hasDest;
    r->hasDest = true;
    r->dest = target;
    // The squared limit is a distance of 0.001. Setting the same goal every frame therefore keeps
    // an agent that has arrived at rest, while a move of 0.002 (squared 4e-6) sets it going again.
    if (!first && (target - r->sentDest).LengthSquared() > 1e-6f) r->arrived = false;
    NavWorld::Impl& w = r->owner->impl();
    w.Request(*r, first);
    dtCrowdAgent* ag = CrowdAgent(*this);
    // A path still being computed counts as success; whether it reaches the goal shows later in
    // pathStatus.
    return ag && ag->targetState != DT_CROWDAGENT_TARGET_FAILED;
}

Vec3 NavMeshAgent::destination() const {
    AgentRec* r = RecOf(*this);
    return r && r->hasDest ? r->dest : transform().position();
}

void NavMeshAgent::ResetPath() {
    AgentRec* r = RecOf(*this);
    if (!r) return;
    r->hasDest = false;
    r->destWaiting = false;
    r->arrived = false;
    r->remaining = 0;
    r->pending = false;
    // NaN stands for no goal sent: a greater-than test against it, as in SetDestination, is false.
    float nan = std::numeric_limits<float>::quiet_NaN();
    r->sentDest = {nan, nan, nan};
    // The record is cleared even off the mesh; only an agent with a crowd slot has a target to
    // drop there.
    if (r->idx >= 0) {
        r->owner->impl().mesh->crowd->resetMoveTarget(r->idx);
        r->owner->impl().SyncParams(*r, true);
    }
}

bool NavMeshAgent::hasPath() const {
    dtCrowdAgent* ag = CrowdAgent(*this);
    // A partial path counts too; pathStatus tells the two apart.
    return ag && RecOf(*this)->hasDest && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPending() const {
    AgentRec* r = RecOf(*this);
    dtCrowdAgent* ag = CrowdAgent(*this);
    if (!r || !ag || !r->hasDest) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    dtCrowdAgent* ag = CrowdAgent(*this);
    // A pending path also reads as Invalid, so check pathPending before taking this as a failure.
    if (!ag || !RecOf(*this)->hasDest || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return NavMeshPathStatus::Invalid;
    return ag->partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
}

float NavMeshAgent::remainingDistance() const {
    AgentRec* r = RecOf(*this);
    // Infinity keeps a test such as remaining <= stoppingDistance false while the agent is off the
    // mesh or its path is pending. Without a goal the answer is 0, which passes that test.
    if (!r || r->idx < 0) return std::numeric_limits<float>::infinity();
    if (!r->hasDest) return 0;
    return pathPending() ? std::numeric_limits<float>::infinity() : r->remaining;
}

Vec3 NavMeshAgent::velocity() const {
    dtCrowdAgent* ag = CrowdAgent(*this);
    return ag ? Vec3{ag->vel[0], ag->vel[1], ag->vel[2]} : Vec3{};
}

void NavMeshAgent::SetVelocity(Vec3 v) {
    dtCrowdAgent* ag = CrowdAgent(*this);
    if (!ag || !Finite(v)) return;
    float f[3] = {v.x, v.y, v.z};
    // Detour steers vel towards nvel, which it derives from dvel, so all three are set to agree.
    dtVcopy(ag->vel, f);
    dtVcopy(ag->nvel, f);
    dtVcopy(ag->dvel, f);
}

bool NavMeshAgent::isStopped() const {
    AgentRec* r = RecOf(*this);
    return r && r->stopped;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    AgentRec* r = RecOf(*this);
    if (!r) return;
    // A repeated call changes nothing, so it can be made every frame.
    if (r->stopped == stopped) return;
    r->stopped = stopped;
    if (dtCrowdAgent* ag = CrowdAgent(*this); ag && stopped) {
        // Stops where it is, keeping its path for when it resumes.
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
    r->owner->impl().SyncParams(*r, true);
}

bool NavMeshAgent::Warp(Vec3 position) {
    AgentRec* r = RecOf(*this);
    if (!r || !r->owner->HasMesh() || !Finite(position)) return false;
    Vec3 at;
    // Looks within two radii but at least 1 unit: radius 0.4 gives 1, radius 0.8 gives 1.6. It
    // comes before the agent is unplaced, so a failed search leaves it where it was.
    if (!r->owner->SamplePosition(position, at, std::max(1.0f, radius * 2))) return false;
    NavWorld::Impl& w = r->owner->impl();
    // The order matters: the agent leaves the crowd, its object moves, and it joins again from the
    // new position, as PlaceAgent is given only the record.
    w.UnplaceAgent(*r);
    transform().SetPosition(at);
    w.PlaceAgent(*r);
    if (r->idx < 0) return false;
    // Records this move as navigation's own, so the next update does not take it for one made by
    // game code. The position is read back from the transform, so it matches what a later
    // comparison will read.
    r->lastWritten = transform().position();
    r->lastVersion = transform().version();
    r->wrote = true;
    return true;
}

bool NavMeshAgent::isOnNavMesh() const {
    dtCrowdAgent* ag = CrowdAgent(*this);
    // An agent can hold a crowd slot and still be off the mesh, which Detour marks with the
    // invalid state.
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

Vec3 NavMeshAgent::nextPosition() const {
    dtCrowdAgent* ag = CrowdAgent(*this);
    // The crowd's position, which can differ from the object's while updatePosition is off.
    return ag ? Vec3{ag->npos[0], ag->npos[1], ag->npos[2]} : transform().position();
}

// ---- NavMeshObstacle ----

NavMeshObstacle::~NavMeshObstacle() {
    if (impl) static_cast<ObstacleRec*>(impl)->owner->RemoveObstacle(*this);
}

void NavMeshObstacle::OnEnable() {
    if (NavWorld* w = WorldOf(*this)) w->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (!impl) return;
    if (NavWorld* w = ExistingWorldOf(*this)) w->RemoveObstacle(*this);
}

// ---- NavMesh ----

bool NavMesh::SamplePosition(Vec3 source, Vec3& hit, float maxDistance) {
    // These static calls have no component to lead to an engine, so they use the current world.
    // Without one, the result is false and hit is left untouched.
    NavWorld* w = NavWorld::Current();
    return w && w->SamplePosition(source, hit, maxDistance);
}

std::vector<Vec3> NavMesh::CalculatePath(Vec3 from, Vec3 to) {
    NavWorld* w = NavWorld::Current();
    return w ? w->CalculatePath(from, to) : std::vector<Vec3>{};
}

}  // namespace eng
