// What tweens animate: reading start values, showing a value at a point of a loop, and the
// functions that make each kind of tween.

#include <algorithm>
#include <cmath>

#include "platform/random/Random.h"
#include "platform/scene/Object.h"
#include "platform/tween/TweenImpl.h"

namespace eng::tween {

using namespace detail;
using Impl = TweenManager::Impl;

namespace detail {
namespace {

// Resolves the slot anew on each call, so an object destroyed during the tween gives null here
// rather than a dangling pointer. The cast to Object holds because Builder::On fills subject from
// a game object's own slot id.
Transform* SubjectOf(Record& r) {
    SceneItem* item = Slots::Resolve(r.c.subject);
    return item ? &static_cast<Object*>(item)->transform() : nullptr;
}

// Covers only the three vector properties. Rotations and accessors fall through to a zero vector,
// so callers must route those through ReadRot or the accessor.
Vec3 ReadVec(Transform& t, Prop p) {
    switch (p) {
        case Prop::Position:
            return t.position();
        case Prop::LocalPosition:
            return t.localPosition();
        case Prop::LocalScale:
            return t.localScale();
        default:
            return {};
    }
}
void WriteVec(Transform& t, Prop p, Vec3 v) {
    switch (p) {
        case Prop::Position:
            t.SetPosition(v);
            break;
        case Prop::LocalPosition:
            t.SetLocalPosition(v);
            break;
        case Prop::LocalScale:
            t.SetLocalScale(v);
            break;
        default:
            break;
    }
}
// Position counts as world too, because path tweens pass their position property to WriteRot: a
// world path turns the world rotation, a local path the local one.
bool IsWorld(Prop p) { return p == Prop::Position || p == Prop::Rotation; }
Quat ReadRot(Transform& t, Prop p) { return IsWorld(p) ? t.rotation() : t.localRotation(); }
void WriteRot(Transform& t, Prop p, Quat q) {
    if (IsWorld(p))
        t.SetRotation(q);
    else
        t.SetLocalRotation(q);
}

void PutVec(Vec3 v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
Vec3 VecOf(const float* i) { return {i[0], i[1], i[2]}; }
// The order x, y, z, w is shared with QuatOf and with the end values MakeSlerp fills in by hand.
void PutQuat(Quat q, float* o) { o[0] = q.x, o[1] = q.y, o[2] = q.z, o[3] = q.w; }
Quat QuatOf(const float* i) { return {i[0], i[1], i[2], i[3]}; }

// Reads the current value of a Lerp or Slerp record (accessor or transform) into v.
void ReadValue(Record& r, Transform* t, float* v) {
    // Only an accessor record may come here with a null transform; the other branches dereference
    // it.
    if (r.c.prop == Prop::Accessor)
        r.access(AccessOp::Get, v, nullptr);
    else if (r.c.shape == Shape::Slerp)
        PutQuat(ReadRot(*t, r.c.prop), v);
    else
        PutVec(ReadVec(*t, r.c.prop), v);
}
void WriteValue(Record& r, Transform* t, float* v) {
    if (r.c.prop == Prop::Accessor)
        r.access(AccessOp::Set, v, nullptr);
    else if (r.c.shape == Shape::Slerp)
        WriteRot(*t, r.c.prop, QuatOf(v));
    else
        WriteVec(*t, r.c.prop, VecOf(v));
}

// ---- Paths ----

int PathResolution(const Record& r) { return r.c.optB ? std::max(1, int(r.c.param[1])) : 1; }

// Point at t (0 to 1) between points s and s + 1, so s may be at most n - 2. The curve is a
// Catmull-Rom spline: t = 0 gives exactly p1 and t = 1 exactly p2, so neighbouring segments join
// without a gap.
Vec3 SegmentPoint(const Record& r, size_t s, float t) {
    const auto& p = r.points;
    const size_t n = p.size();
    Vec3 p1 = p[s], p2 = p[s + 1];
    if (!r.c.optB) return Vec3::Lerp(p1, p2, t);
    // The first and last segments lack an outer neighbour, so one is mirrored: with p1 = 0 and p2
    // = 3 on an axis, p0 becomes -3.
    Vec3 p0 = s > 0 ? p[s - 1] : p1 + (p1 - p2);  // the ends continue straight
    Vec3 p3 = s + 2 < n ? p[s + 2] : p2 + (p2 - p1);
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// Cumulative length at each sample, so the object moves at a constant speed.
void BuildPathTable(Record& r) {
    // Entry k is the length travelled up to curve parameter k / res, counted in segments. Three
    // points at resolution 10 give 1 + 2 × 10 = 21 entries; PathAt relies on this spacing to turn
    // an index back into a segment.
    r.table.clear();
    r.table.push_back(0);
    if (r.points.size() < 2) return;
    const int res = PathResolution(r);
    float len = 0;
    Vec3 prev = r.points[0];
    for (size_t s = 0; s + 1 < r.points.size(); ++s)
        for (int j = 1; j <= res; ++j) {
            Vec3 p = SegmentPoint(r, s, float(j) / float(res));
            len += Vec3::Distance(prev, p);
            r.table.push_back(len);
            prev = p;
        }
}

// Turns a fraction of the total length into a point. For straight points at x = 0, 1, 4 the table
// is 0, 1, 4. With f = 0.5 the distance is 2, which lies a third of the way from entry 1 to entry
// 2, so param is 1.33, seg is 1 and the result is x = 2.
Vec3 PathAt(const Record& r, float f) {
    if (r.points.size() < 2) return r.points.empty() ? Vec3{} : r.points[0];
    const float total = r.table.back();
    // Fractions outside 0 to 1, which overshooting eases can produce, stop at the end points. The
    // total is zero when the points coincide, and then the first one serves for all fractions
    // below.
    if (f <= 0 || total <= 0) return r.points.front();
    if (f >= 1) return r.points.back();
    const float dist = f * total;
    size_t i = size_t(std::upper_bound(r.table.begin(), r.table.end(), dist) - r.table.begin());
    // Rounding can bring dist up to the last entry, where upper_bound returns the end; the clamp
    // keeps both i - 1 and i inside the table.
    i = std::clamp<size_t>(i, 1, r.table.size() - 1);
    float a = r.table[i - 1], b = r.table[i];
    // Two samples at the same place have equal lengths, so the division is skipped for them.
    float frac = b > a ? (dist - a) / (b - a) : 0;
    const int res = PathResolution(r);
    float param = (float(i - 1) + frac) / float(res);
    // If param rounds up to the last point's index, the last segment is used with a local t of 1
    // instead of reading past the points.
    size_t seg = std::min(size_t(param), r.points.size() - 2);
    return SegmentPoint(r, seg, param - float(seg));
}

// The side-scroller case rolls about the forward axis so that local x points along the motion: a
// direction of (0, 1, 0) gives 90 degrees. The top-down case drops height, so the object stays
// upright on slopes.
Quat FacingAlong(Vec3 dir, PathMode mode) {
    switch (mode) {
        case PathMode::SideScroller2D:
            return Quat::AngleAxis(std::atan2(dir.y, dir.x) * kRad2Deg, Vec3::Forward());
        case PathMode::TopDown2D:
            dir.y = 0;
            return Quat::LookRotation(dir);
        default:
            return Quat::LookRotation(dir);
    }
}

// ---- Text ----

bool IsTagStart(const std::string& s, size_t i) { return s[i] == '<' && s.find('>', i) != std::string::npos; }

// The text with its first `letters` letters (tags before them kept whole).
void TypedPrefix(const std::string& s, int letters, bool rich, std::string& out) {
    // Clearing keeps the string's capacity, so a record's scratch text can be refilled on each
    // update, usually without allocating.
    out.clear();
    int count = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (rich && IsTagStart(s, i)) {
            // IsTagStart has already found a closing bracket, so this search succeeds.
            size_t close = s.find('>', i);
            out.append(s, i, close - i + 1);
            i = close + 1;
            continue;
        }
        // Tested after the tag branch, so tags directly behind the last letter are still copied.
        // For "<b>ab</b>c", two letters give "<b>ab</b>" and one letter gives "<b>a".
        if (count == letters) break;
        size_t next = i + 1;
        while (next < s.size() && (uint8_t(s[next]) & 0xC0) == 0x80) ++next;  // the rest of a UTF-8 letter
        out.append(s, i, next - i);
        i = next;
        ++count;
    }
}

// An even spread of z together with an even angle covers the unit sphere evenly, without bunching
// at the poles. The max guards the square root against a slightly negative value from rounding.
Vec3 RandomDirection(Rng& rng) {
    float z = rng.Range(-1.0f, 1.0f);
    float a = rng.Range(0.0f, 2 * kPi);
    float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return {s * std::cos(a), s * std::sin(a), z};
}

}  // namespace

// Counts bytes that begin a UTF-8 letter, so a two-byte letter counts once. It must skip tags just
// as TypedPrefix does, because its result is the total from which Apply works out how many letters
// to ask for.
int CountLetters(const std::string& s, bool rich) {
    int count = 0;
    for (size_t i = 0; i < s.size();) {
        if (rich && IsTagStart(s, i)) {
            i = s.find('>', i) + 1;
            continue;
        }
        if ((uint8_t(s[i]) & 0xC0) != 0x80) ++count;
        ++i;
    }
    return count;
}

float ChangeUnits(const Record& r) {
    switch (r.c.shape) {
        case Shape::Lerp:
        case Shape::Euler:
        case Shape::EulerAdd:
        case Shape::Jump: {
            // Loop counts below 1 are treated as a single loop here.
            int loops = std::max(r.c.loops, 1);
            // Three incremental loops move the value by three changes. Yoyo ends back at the start
            // after an even number of loops (0) and at the far end after an odd number (1).
            if (r.c.loopType == LoopType::Incremental) return float(loops);
            if (r.c.loopType == LoopType::Yoyo) return float(loops % 2);
            return 1;
        }
        default:
            // The shapes left over do not read shift in Apply, so they have no change to carry
            // into a parent's next loop.
            return 0;
    }
}

bool SameProperty(const Record& a, const Record& b) {
    if (&a == &b) return true;
    // Shapes whose change is stored the same way share a number: Lerp and Jump both add a vector
    // to the start. Zero means the changes cannot be added up, so such a record matches only
    // itself.
    auto kind = [](Shape s) {
        switch (s) {
            case Shape::Lerp:
            case Shape::Jump:
                return 1;
            case Shape::Euler:
                return 2;
            case Shape::EulerAdd:
                return 3;
            default:
                return 0;
        }
    };
    // Values behind accessors cannot be told apart: each counts as its own property.
    return a.c.prop != Prop::Accessor && a.c.prop == b.c.prop && a.c.subject == b.c.subject && kind(a.c.shape) != 0 &&
           kind(a.c.shape) == kind(b.c.shape);
}

// Builds alternating swings that shrink towards zero. Vibrato 10 over 0.5 seconds makes 5 moves:
// offsets 0, punch, -0.75 × elasticity × punch, 0.5 × punch, -0.25 × elasticity × punch, 0, at
// times 0, 0.2, 0.4, 0.6, 0.8, 1.
void BuildPunch(Record& r, Vec3 punch, float duration, int vibrato, float elasticity) {
    // At least two moves, so there is one waypoint between the zero ends and moves - 1 is never
    // zero in the decay.
    const int moves = std::max(2, int(float(vibrato) * duration));
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    r.points.clear();
    r.table.clear();
    r.points.push_back({});
    r.table.push_back(0);
    for (int i = 1; i < moves; ++i) {
        float decay = 1 - float(i - 1) / float(moves - 1);
        // Odd waypoints go with the punch, even ones back past the start. With elasticity 0 the
        // even ones sit on the start value, so the object never swings to the other side.
        r.points.push_back(i % 2 == 1 ? punch * decay : punch * (-decay * elasticity));
        r.table.push_back(float(i) / float(moves));
    }
    // The closing zero offset brings the value back to the start captured by Startup.
    r.points.push_back({});
    r.table.push_back(1);
}

// Uses the same layout as BuildPunch, equally spaced times with zero offsets at both ends, so
// Apply plays both alike. Only the waypoints differ: each points in a random direction.
void BuildShake(Record& r, Vec3 strength, float duration, int vibrato, float randomness, bool fadeOut,
                ShakeRandomness mode) {
    const int moves = std::max(2, int(float(vibrato) * duration));
    // Harmonic halves the spread: a randomness of 90 turns each swing by up to 45 degrees either
    // way instead of 90.
    const float maxTurn = std::clamp(randomness, 0.0f, 180.0f) * (mode == ShakeRandomness::Harmonic ? 0.5f : 1.0f);
    Rng& rng = Random::Generator();
    r.points.clear();
    r.table.clear();
    r.points.push_back({});
    r.table.push_back(0);
    Vec3 dir = RandomDirection(rng);
    for (int i = 1; i < moves; ++i) {
        if (i > 1) {
            // Swing back the other way, turned by a random angle.
            Vec3 axis = Vec3::Cross(dir, RandomDirection(rng)).Normalized();
            // A usable normalized axis has length 1, so anything under 0.5 means the two vectors
            // were nearly parallel. Up is tried next, and right covers a dir that is itself
            // vertical.
            if (axis.LengthSquared() < 0.5f) axis = Vec3::Cross(dir, Vec3::Up()).Normalized();
            if (axis.LengthSquared() < 0.5f) axis = Vec3::Right();
            // The axis is perpendicular to dir, so the angle is the full deviation from a straight
            // return. A maxTurn of 0 shakes back and forth along one line.
            dir = Quat::AngleAxis(rng.Range(-maxTurn, maxTurn), axis) * (-dir);
        }
        float fade = fadeOut ? 1 - float(i - 1) / float(moves - 1) : 1;
        // Strength scales each axis by itself, so a zero component keeps that axis still.
        r.points.push_back(Vec3::Scale(dir, strength) * fade);
        r.table.push_back(float(i) / float(moves));
    }
    r.points.push_back({});
    r.table.push_back(1);
}

// Captures start values and converts the requested end into the form Apply reads, so it has to run
// before Apply. It edits the record in place: a second run would add the start to a relative end
// again, or put another start point on a path.
bool Startup(Record& r) {
    Core& c = r.c;
    Transform* t = nullptr;
    // Accessor records have no object to resolve, so t stays null for them and the branches below
    // must not use it.
    if (c.prop != Prop::Accessor && c.shape != Shape::Callback && c.shape != Shape::Sequence) {
        t = SubjectOf(r);
        if (!t) return false;
    }
    switch (c.shape) {
        case Shape::Lerp:
            if (!c.startGiven) ReadValue(r, t, c.start);
            for (int i = 0; i < 4; ++i) {
                // A relative end becomes absolute here: start 2 with a relative end of 3 gives end
                // 5 and change 3.
                if (c.relative) c.end[i] += c.start[i];
                c.change[i] = (c.mask & (1u << i)) ? c.end[i] - c.start[i] : 0.0f;
            }
            break;
        case Shape::Slerp:
            if (!c.startGiven) ReadValue(r, t, c.start);
            break;
        case Shape::Euler: {
            Vec3 s = ReadRot(*t, c.prop).EulerAngles();
            Vec3 e = VecOf(c.end);
            if (c.relative) e += s;
            Vec3 d = e - s;
            // Fast takes the short way on each axis: from 350 to 10 it turns by 20. FastBeyond360
            // keeps the plain difference of -340, which also allows several full turns.
            if (RotateMode(c.mode) == RotateMode::Fast)
                d = {mathf::DeltaAngle(s.x, e.x), mathf::DeltaAngle(s.y, e.y), mathf::DeltaAngle(s.z, e.z)};
            PutVec(s, c.start);
            PutVec(d, c.change);
            break;
        }
        // The given angles are already the turn itself, so they become the change directly and the
        // relative flag plays no part.
        case Shape::EulerAdd:
            PutQuat(ReadRot(*t, c.prop), c.start);
            for (int i = 0; i < 3; ++i) c.change[i] = c.end[i];
            break;
        // Apply has no branch for LookAt, so each outcome below must replace the shape with Slerp
        // or Euler and fill in the values that shape needs.
        case Shape::LookAt: {
            // The facing is fixed now; then it turns like any rotation tween.
            Quat cur = t->rotation();
            Vec3 dir = VecOf(c.end) - t->position();
            if (c.optA) dir.y = 0;
            // No direction exists when the target is at the object, or straight above or below it
            // in vertical-only mode. The tween then runs from the current rotation to itself and
            // holds still.
            if (dir.LengthSquared() < 1e-10f) {
                c.shape = Shape::Slerp;
                PutQuat(cur, c.start);
                PutQuat(cur, c.end);
            } else if (c.optA) {
                Vec3 s = cur.EulerAngles();
                // Measured from +z towards +x: a target along +z gives 0, along +x gives 90.
                float yaw = std::atan2(dir.x, dir.z) * kRad2Deg;
                c.shape = Shape::Euler;
                PutVec(s, c.start);
                // Only the y angle changes; pitch and roll stay as they were at the start.
                PutVec({0, mathf::DeltaAngle(s.y, yaw), 0}, c.change);
            } else {
                c.shape = Shape::Slerp;
                PutQuat(cur, c.start);
                PutQuat(Quat::LookRotation(dir, VecOf(c.param)), c.end);
            }
            break;
        }
        case Shape::Jump: {
            Vec3 s = ReadVec(*t, c.prop);
            Vec3 e = VecOf(c.end);
            if (c.relative) e += s;
            PutVec(s, c.start);
            PutVec(e, c.end);
            PutVec(e - s, c.change);
            break;
        }
        case Shape::Path: {
            Vec3 s = ReadVec(*t, c.prop);
            // The given points are shifted before the start point goes in front; in the other
            // order the start itself would be shifted too.
            if (c.relative)
                for (auto& p : r.points) p += s;
            // The path begins where the object is now, not at the first given point. The table
            // must be built after this, since its lengths include the stretch from here.
            r.points.insert(r.points.begin(), s);
            BuildPathTable(r);
            break;
        }
        case Shape::Offsets:
            // Rotation offsets are added to Euler angles, and ReadVec has no case for rotations.
            if (c.prop == Prop::LocalRotation)
                PutVec(t->localEulerAngles(), c.start);
            else
                PutVec(ReadVec(*t, c.prop), c.start);
            break;
        case Shape::Text:
            // No letter count equals -1, so the first Apply writes the text even when it shows
            // zero letters.
            c.shown = -1;
            break;
        case Shape::Callback:
        case Shape::Sequence:
            break;
    }
    return true;
}

// Shows the value at one place in a loop. Here eased is the eased progress, u the progress before
// easing, and inc a number of whole changes added on top. With start 10, change 4, inc 2 and eased
// 0.5, a Lerp shows 10 + 4 × 2.5 = 20. Slerp, Path, Offsets and Text ignore inc and shift.
bool Apply(Record& r, float u, float eased, float inc, SceneItem* subject) {
    Core& c = r.c;
    if (c.shape == Shape::Callback || c.shape == Shape::Sequence) return true;
    Transform* t = nullptr;
    if (c.prop != Prop::Accessor) {
        t = subject ? &static_cast<Object*>(subject)->transform() : SubjectOf(r);
        if (!t) return false;
    }
    const float f = inc + eased;
    const float* sh = c.shift;
    switch (c.shape) {
        case Shape::Lerp: {
            float v[4] = {0, 0, 0, 0};
            // One bit per component: three components give binary 111.
            const uint8_t all = uint8_t((1u << c.comps) - 1);
            // An x-only move therefore writes back the y and z of this moment, so other tweens can
            // drive those axes at the same time.
            if ((c.mask & all) != all) ReadValue(r, t, v);  // keep the components not tweened
            for (int i = 0; i < c.comps; ++i)
                if (c.mask & (1u << i)) v[i] = c.start[i] + sh[i] + c.change[i] * f;
            WriteValue(r, t, v);
            break;
        }
        case Shape::Slerp: {
            float v[4];
            PutQuat(Quat::Slerp(QuatOf(c.start), QuatOf(c.end), eased).Normalized(), v);
            WriteValue(r, t, v);
            break;
        }
        case Shape::Euler:
            // Interpolates the angles and builds the rotation afterwards, so a change of 720
            // really spins twice. Blending quaternions would lose the full turns.
            WriteRot(*t, c.prop, Quat::Euler(VecOf(c.start) + VecOf(sh) + VecOf(c.change) * f));
            break;
        case Shape::EulerAdd: {
            Quat turn = Quat::Euler(VecOf(sh) + VecOf(c.change) * f);
            Quat s = QuatOf(c.start);
            // Multiplying on the right turns about the object's own axes, on the left about the
            // outer ones. Normalizing stops rounding errors from skewing the rotation.
            WriteRot(*t, c.prop, (c.optA ? s * turn : turn * s).Normalized());
            break;
        }
        case Shape::Jump: {
            Vec3 p = VecOf(c.start) + VecOf(sh) + VecOf(c.change) * f;
            // param[1] is the number of hops and h the place within the current one. With 2 hops
            // and eased 0.25, hops is 0.5 and h is 0.5, so the height is power × 4 × 0.25 = power,
            // the top of the first arc. The clamp keeps an overshooting ease from starting another
            // hop.
            float hops = std::clamp(eased, 0.0f, 1.0f) * c.param[1];
            float h = hops - std::floor(hops);
            if (eased < 1) p.y += c.param[0] * 4 * h * (1 - h);
            WriteVec(*t, c.prop, p);
            break;
        }
        case Shape::Path: {
            Vec3 p = PathAt(r, eased);
            WriteVec(*t, c.prop, p);
            if (c.optA) {
                float la = std::max(c.param[0], 1e-4f);
                // Looks ahead by a fraction of the path's length. At the end there is nothing
                // ahead, so the direction is taken from a point behind instead; if that is zero
                // too, the rotation is left alone.
                Vec3 dir = PathAt(r, std::min(eased + la, 1.0f)) - p;
                if (dir.LengthSquared() < 1e-12f) dir = p - PathAt(r, std::max(eased - la, 0.0f));
                if (dir.LengthSquared() > 1e-12f) WriteRot(*t, c.prop, FacingAlong(dir, PathMode(c.mode)));
            }
            break;
        }
        case Shape::Offsets: {
            Vec3 off{};
            const size_t n = r.points.size();
            if (n >= 2) {
                // Offsets use u, not eased, because the ease is applied separately to each stretch
                // between two waypoints.
                float uu = std::clamp(u, 0.0f, 1.0f);
                size_t i = size_t(std::upper_bound(r.table.begin(), r.table.end(), uu) - r.table.begin());
                // Finds the waypoint that starts the current stretch. With times 0, 0.2, 0.4, 0.6,
                // 0.8, 1 and uu = 0.5 it is 2, and local is 0.5. At uu = 1 the clamp picks the
                // last stretch with local 1.
                i = std::clamp<size_t>(i, 1, n - 1) - 1;
                float a = r.table[i], b = r.table[i + 1];
                float local = b > a ? (uu - a) / (b - a) : 1;
                off = Vec3::Lerp(r.points[i], r.points[i + 1], Evaluate(c.ease, local, c.overshoot, c.period));
            }
            if (c.prop == Prop::LocalRotation)
                t->SetLocalRotation(Quat::Euler(VecOf(c.start) + off));
            else
                WriteVec(*t, c.prop, VecOf(c.start) + off);
            break;
        }
        case Shape::Text: {
            const int total = int(c.param[0]);
            // Rounds down, so a letter appears once its share has fully passed: 10 letters at 0.37
            // show 3. From 1 on the total is used directly, and the clamp catches eases that dip
            // below 0.
            int k = eased >= 1 ? total : std::clamp(int(std::floor(eased * float(total))), 0, total);
            // An unchanged count skips the setter. Scrambled text is rebuilt on each call, because
            // its random tail has to keep changing.
            if (k == c.shown && !c.optB) break;
            c.shown = k;
            TypedPrefix(r.text, k, c.optA, r.scratch);
            // One random letter from A to Z stands in for each letter not yet shown, so the
            // visible count stays at total. At the end k equals total and no filler remains.
            if (c.optB)
                for (int i = k; i < total; ++i) r.scratch.push_back(char('A' + Random::Range(0, 26)));
            r.access(AccessOp::Set, nullptr, &r.scratch);
            break;
        }
        default:
            break;
    }
    return true;
}

}  // namespace detail

// ---- Making tweens ----

namespace {

// A new record of the current engine, with the service busy while it is filled in.
class Builder {
public:
    // Without a current engine r_ stays null: On and Vec then do nothing and Done returns a
    // default Tween, so callers need a check only before touching the record itself.
    Builder(Shape shape, float duration) : m_(CurrentTweens()) {
        if (!m_) return;
        ++m_->depth;
        i_ = m_->Create(shape, duration);
        // The pointer can be kept while the record is filled in, since records live in chunks that
        // do not move.
        r_ = &m_->At(i_);
    }
    ~Builder() {
        // Only the outermost call flushes; a tween made inside a callback leaves the releases to
        // the service call around it.
        if (m_ && --m_->depth == 0) m_->FlushReleases();
    }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    explicit operator bool() const { return r_ != nullptr; }
    Record& operator*() { return *r_; }
    Core& c() { return r_->c; }
    // Drives `t`, bound to its object.
    Builder& On(Transform& t, Prop prop) {
        if (!r_) return *this;
        r_->c.prop = prop;
        // The object is both what is driven and the key for killing by target. The target is set
        // again through LinkTarget, which puts the record in that object's list.
        r_->c.subject = r_->c.target = t.gameObject().SlotId();
        m_->LinkTarget(i_, r_->c.target);
        return *this;
    }
    Builder& Vec(Vec3 end, uint8_t mask = 0x7) {
        if (!r_) return *this;
        r_->c.comps = 3;
        r_->c.mask = mask;
        PutVec(end, r_->c.end);
        return *this;
    }
    Tween Done() const { return m_ && r_ ? Tween(m_->IdOf(i_)) : Tween(); }

private:
    static void PutVec(Vec3 v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
    Impl* m_;
    uint32_t i_ = 0;
    Record* r_ = nullptr;
};

Tween MakeMove(Transform& t, Prop prop, Vec3 end, uint8_t mask, float d) {
    Builder b(Shape::Lerp, d);
    return b.On(t, prop).Vec(end, mask).Done();
}

Tween MakeRotate(Transform& t, Prop prop, Vec3 euler, float d, RotateMode mode) {
    // For the two add modes the angles are a turn to apply; for the others they are the angles to
    // reach, so the shape is chosen before the record is created.
    bool add = mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd;
    Builder b(add ? Shape::EulerAdd : Shape::Euler, d);
    b.On(t, prop).Vec(euler);
    if (b) {
        b.c().mode = uint8_t(mode);
        b.c().optA = mode == RotateMode::LocalAxisAdd;
    }
    return b.Done();
}

Tween MakeSlerp(Transform& t, Prop prop, Quat to, float d) {
    Builder b(Shape::Slerp, d);
    b.On(t, prop);
    if (b) {
        b.c().comps = 4;
        b.c().end[0] = to.x, b.c().end[1] = to.y, b.c().end[2] = to.z, b.c().end[3] = to.w;
    }
    return b.Done();
}

Tween MakeJump(Transform& t, Prop prop, Vec3 to, float power, int jumps, float d) {
    Builder b(Shape::Jump, d);
    b.On(t, prop).Vec(to);
    if (b) {
        b.c().param[0] = power;
        // Counts below 1 become one hop; zero hops would leave h at 0 and the move flat.
        b.c().param[1] = float(std::max(jumps, 1));
    }
    return b.Done();
}

Tween MakePunch(Transform& t, Prop prop, Vec3 punch, float d, int vibrato, float elasticity) {
    Builder b(Shape::Offsets, d);
    b.On(t, prop);
    // The number of swings is fixed here from d. The waypoint times are fractions of a loop, so
    // they do not depend on the duration afterwards.
    if (b) BuildPunch(*b, punch, d, vibrato, elasticity);
    return b.Done();
}

Tween MakeShake(Transform& t, Prop prop, float d, Vec3 strength, int vibrato, float randomness, bool fadeOut,
                ShakeRandomness mode) {
    Builder b(Shape::Offsets, d);
    b.On(t, prop);
    if (b) BuildShake(*b, strength, d, vibrato, randomness, fadeOut, mode);
    return b.Done();
}

Tween MakePath(Transform& t, Prop prop, std::span<const Vec3> points, float d, const PathOptions& o) {
    Builder b(Shape::Path, d);
    b.On(t, prop);
    // The points are copied, so the caller's span need not outlive this call. Startup later puts
    // the start position in front of them.
    if (b) {
        (*b).points.assign(points.begin(), points.end());
        b.c().optA = o.orientToPath;
        b.c().optB = o.type == PathType::CatmullRom;
        b.c().mode = uint8_t(o.mode);
        b.c().param[0] = std::clamp(o.lookAhead, 1e-4f, 1.0f);
        // Bounds the table at 100 samples per segment. PathResolution reads this only for
        // Catmull-Rom; straight segments need one sample each.
        b.c().param[1] = float(std::clamp(o.resolution, 1, 100));
    }
    return b.Done();
}

}  // namespace

Tween Move(Transform& t, Vec3 to, float d) { return MakeMove(t, Prop::Position, to, 0x7, d); }
Tween LocalMove(Transform& t, Vec3 to, float d) { return MakeMove(t, Prop::LocalPosition, to, 0x7, d); }
// The zeros are placeholders: mask 0x1 lets only x be written, 0x2 only y and 0x4 only z.
Tween MoveX(Transform& t, float to, float d) { return MakeMove(t, Prop::Position, {to, 0, 0}, 0x1, d); }
Tween MoveY(Transform& t, float to, float d) { return MakeMove(t, Prop::Position, {0, to, 0}, 0x2, d); }
Tween MoveZ(Transform& t, float to, float d) { return MakeMove(t, Prop::Position, {0, 0, to}, 0x4, d); }
Tween LocalMoveX(Transform& t, float to, float d) { return MakeMove(t, Prop::LocalPosition, {to, 0, 0}, 0x1, d); }
Tween LocalMoveY(Transform& t, float to, float d) { return MakeMove(t, Prop::LocalPosition, {0, to, 0}, 0x2, d); }
Tween LocalMoveZ(Transform& t, float to, float d) { return MakeMove(t, Prop::LocalPosition, {0, 0, to}, 0x4, d); }

Tween Rotate(Transform& t, Vec3 e, float d, RotateMode mode) { return MakeRotate(t, Prop::Rotation, e, d, mode); }
Tween LocalRotate(Transform& t, Vec3 e, float d, RotateMode mode) {
    return MakeRotate(t, Prop::LocalRotation, e, d, mode);
}
Tween RotateQuaternion(Transform& t, Quat to, float d) { return MakeSlerp(t, Prop::Rotation, to, d); }
Tween LocalRotateQuaternion(Transform& t, Quat to, float d) { return MakeSlerp(t, Prop::LocalRotation, to, d); }

// The end values hold the point to face, not a rotation; Startup works out the rotation from where
// the object stands then. The up vector is used only when verticalOnly is off.
Tween LookAt(Transform& t, Vec3 towards, float d, bool verticalOnly, Vec3 up) {
    Builder b(Shape::LookAt, d);
    b.On(t, Prop::Rotation).Vec(towards);
    if (b) {
        b.c().optA = verticalOnly;
        b.c().param[0] = up.x, b.c().param[1] = up.y, b.c().param[2] = up.z;
    }
    return b.Done();
}

Tween Scale(Transform& t, Vec3 to, float d) { return MakeMove(t, Prop::LocalScale, to, 0x7, d); }
Tween Scale(Transform& t, float to, float d) { return MakeMove(t, Prop::LocalScale, {to, to, to}, 0x7, d); }
Tween ScaleX(Transform& t, float to, float d) { return MakeMove(t, Prop::LocalScale, {to, 0, 0}, 0x1, d); }
Tween ScaleY(Transform& t, float to, float d) { return MakeMove(t, Prop::LocalScale, {0, to, 0}, 0x2, d); }
Tween ScaleZ(Transform& t, float to, float d) { return MakeMove(t, Prop::LocalScale, {0, 0, to}, 0x4, d); }

Tween Jump(Transform& t, Vec3 to, float power, int n, float d) { return MakeJump(t, Prop::Position, to, power, n, d); }
Tween LocalJump(Transform& t, Vec3 to, float power, int n, float d) {
    return MakeJump(t, Prop::LocalPosition, to, power, n, d);
}

// Punches and shakes drive local properties, so the object still follows a moving parent while it
// swings.
Tween PunchPosition(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
    return MakePunch(t, Prop::LocalPosition, punch, d, vibrato, elasticity);
}
Tween PunchScale(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
    return MakePunch(t, Prop::LocalScale, punch, d, vibrato, elasticity);
}
Tween PunchRotation(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
    return MakePunch(t, Prop::LocalRotation, punch, d, vibrato, elasticity);
}

Tween ShakePosition(Transform& t, float d, Vec3 s, int vibrato, float randomness, bool fadeOut, ShakeRandomness m) {
    return MakeShake(t, Prop::LocalPosition, d, s, vibrato, randomness, fadeOut, m);
}
// A single strength applies equally to all three axes.
Tween ShakePosition(Transform& t, float d, float s, int vibrato, float randomness, bool fadeOut, ShakeRandomness m) {
    return MakeShake(t, Prop::LocalPosition, d, {s, s, s}, vibrato, randomness, fadeOut, m);
}
Tween ShakeScale(Transform& t, float d, Vec3 s, int vibrato, float randomness, bool fadeOut, ShakeRandomness m) {
    return MakeShake(t, Prop::LocalScale, d, s, vibrato, randomness, fadeOut, m);
}
Tween ShakeScale(Transform& t, float d, float s, int vibrato, float randomness, bool fadeOut, ShakeRandomness m) {
    return MakeShake(t, Prop::LocalScale, d, {s, s, s}, vibrato, randomness, fadeOut, m);
}
Tween ShakeRotation(Transform& t, float d, Vec3 s, int vibrato, float randomness, bool fadeOut, ShakeRandomness m) {
    return MakeShake(t, Prop::LocalRotation, d, s, vibrato, randomness, fadeOut, m);
}
Tween ShakeRotation(Transform& t, float d, float s, int vibrato, float randomness, bool fadeOut, ShakeRandomness m) {
    return MakeShake(t, Prop::LocalRotation, d, {s, s, s}, vibrato, randomness, fadeOut, m);
}

Tween Path(Transform& t, std::span<const Vec3> points, float d, const PathOptions& o) {
    return MakePath(t, Prop::Position, points, d, o);
}
Tween LocalPath(Transform& t, std::span<const Vec3> points, float d, const PathOptions& o) {
    return MakePath(t, Prop::LocalPosition, points, d, o);
}

namespace detail {

// Both end and start must point to four floats whatever the kind, because four are copied; start
// may be null, and then Startup reads the value through the accessor. No object is bound, so the
// property stays Accessor. Without an engine the result is a default id and access is not moved
// from.
TweenId CreateValue(ValueKind kind, Accessor&& access, const float* end, float duration, uint8_t mask,
                    const float* start) {
    Builder b(kind == ValueKind::Quat ? Shape::Slerp : Shape::Lerp, duration);
    if (!b) return {};
    // Indexed by the numeric value of ValueKind, so the order here must follow that enum.
    static constexpr uint8_t kComps[] = {1, 2, 3, 4, 4};
    Core& c = b.c();
    c.comps = kComps[int(kind)];
    c.mask = mask;
    for (int i = 0; i < 4; ++i) c.end[i] = end[i];
    if (start) {
        c.startGiven = true;
        for (int i = 0; i < 4; ++i) c.start[i] = start[i];
    }
    (*b).access = std::move(access);
    return b.Done().Id();
}

TweenId CreateText(Accessor&& access, std::string_view fullText, float duration, TextOptions options) {
    Builder b(Shape::Text, duration);
    if (!b) return {};
    Record& r = *b;
    r.text.assign(fullText);
    r.c.optA = options.richText;
    r.c.optB = options.scramble;
    // Counted once, with the same rich text setting that Apply later passes to TypedPrefix;
    // otherwise the tags would count as letters and the typing would run at the wrong pace.
    r.c.param[0] = float(CountLetters(r.text, options.richText));
    r.access = std::move(access);
    return b.Done().Id();
}

// A record with no duration and nothing to animate: the wait is its delay, and the function is
// called as its Complete callback.
TweenId CreateDelayedCall(float delay, Callback&& fn, bool unscaled) {
    Builder b(Shape::Callback, 0);
    if (!b) return {};
    // Negative delays become 0, and so do NaN and infinity. The finite test is needed because max
    // would let a NaN through.
    b.c().delay = std::isfinite(delay) ? std::max(delay, 0.0f) : 0.0f;
    b.c().unscaled = unscaled;
    SetCallback(*b, CallbackKind::Complete, std::move(fn));
    return b.Done().Id();
}

}  // namespace detail
}  // namespace eng::tween
