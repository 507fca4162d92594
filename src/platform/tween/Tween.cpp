// The tween service: the record pool, the update lists, timing (delays, loops, sequences) and the
// handles. What a record animates lives in TweenValues.cpp.

#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/Object.h"
#include "platform/tween/TweenImpl.h"

namespace eng {

using namespace tween;
using namespace tween::detail;
using Impl = TweenManager::Impl;

namespace {

// Gives each manager its own number, so a handle made by one manager is not accepted by another
// whose records have the same index and version.
uint32_t g_nextOwner = 1;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Loops a single update may play through in full before it skips to the last one.
constexpr double kMaxLoopsShown = 4;

constexpr uint8_t Bit(TweenUpdate k) { return uint8_t(1u << int(k)); }

// Finds the manager a handle belongs to. It returns null without logging when no engine runs or
// the current one has a different manager, which turns calls on an old handle into no-ops.
Impl* ManagerOf(TweenId id) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    Impl& m = e->tweens().impl();
    return m.ownerId == id.owner ? &m : nullptr;
}

}  // namespace

namespace tween::detail {
// Keeps the bit mask and the stored callable in step. The bit is worked out before the move, as fn
// is empty afterwards. Fire relies on the bit to tell a callback it has taken out for running from
// one that was removed meanwhile.
void SetCallback(Record& r, CallbackKind kind, Callback&& fn) {
    const uint8_t bit = uint8_t(1u << int(kind));
    r.c.callbacks = fn ? uint8_t(r.c.callbacks | bit) : uint8_t(r.c.callbacks & ~bit);
    r.cb[int(kind)] = std::move(fn);
}

Impl* CurrentTweens() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        Log::Error("tween: no engine is running, the tween is not made");
        return nullptr;
    }
    return &e->tweens().impl();
}
}  // namespace tween::detail

// ---- Pool and lists ----

Impl::Impl() : ownerId(g_nextOwner++) {}

// The version tells a handle's own tween from a later one in the same record. Killed records are
// refused too, although they keep their version until they are released.
Record* Impl::Find(TweenId id) {
    if (id.owner != ownerId || id.index >= records) return nullptr;
    Record& r = At(id.index);
    return r.version == id.version && r.c.state == State::Alive ? &r : nullptr;
}

// Adds whole chunks until the pool has at least the given number of records. Chunks are separate
// arrays, so growing leaves existing records where they are, and references held across Create
// stay valid. The reserves let the lists fill up to the pool's size without allocating.
void Impl::Grow(uint32_t atLeast) {
    while (records < atLeast) {
        chunks.push_back(std::make_unique<Record[]>(kChunk));
        uint32_t first = records;
        records += kChunk;
        freeList.reserve(records);
        pendingRelease.reserve(records);
        for (auto& l : lists) l.reserve(records);
        for (uint32_t i = records; i-- > first;) freeList.push_back(i);  // lowest index handed out first
    }
}

uint32_t Impl::Create(Shape shape, float duration) {
    if (freeList.empty()) Grow(records + kChunk);
    uint32_t i = freeList.back();
    freeList.pop_back();
    Record& r = At(i);
    // Resets the settings but not the version, which lies outside the core and must carry on from
    // the record's last use.
    r.c = Core{};
    r.c.state = State::Alive;
    r.c.shape = shape;
    // Negative, NaN and infinite durations become 0, so later code can count on a finite duration
    // that is not negative.
    r.c.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    r.c.ease = shape == Shape::Sequence ? Ease::Linear : defaultEase;
    ++alive;
    Enlist(i, TweenUpdate::Normal);
    return i;
}

// Adds a record to an update list at most once for each use of the record; the bit remembers that
// an entry is already there. Update clears the bit when it drops the entry.
void Impl::Enlist(uint32_t i, TweenUpdate kind) {
    Record& r = At(i);
    if (r.c.listBits & Bit(kind)) return;
    r.c.listBits |= Bit(kind);
    lists[int(kind)].push_back({i, r.version});
}

// Returns a record to the pool. Kill has already lowered the count for killed records, so only a
// record still alive lowers it here. Unlinking comes before the core is reset because it reads the
// links and target stored there.
void Impl::Release(uint32_t i) {
    Record& r = At(i);
    if (r.c.state == State::Free) return;
    if (r.c.state == State::Alive) --alive;
    UnlinkTarget(i);
    // A new version invalidates old handles and leftover list entries. Zero is skipped when the
    // counter wraps.
    if (++r.version == 0) r.version = 1;
    r.c = Core{};
    r.points.clear();
    r.table.clear();
    r.children.clear();
    r.text.clear();
    r.scratch.clear();
    // Destroying captures last: their destructors may call back into the service.
    r.access.Reset();
    for (auto& cb : r.cb) cb.Reset();
    // Last, so a capture's destructor that makes a tween cannot be handed this half-cleared
    // record.
    freeList.push_back(i);
}

// Destructors run by Release can kill more tweens and lengthen the queue, hence the loop by index
// with a fresh size check. The raised depth keeps handle calls made inside them from starting a
// second flush.
void Impl::FlushReleases() {
    ++depth;
    for (size_t k = 0; k < pendingRelease.size(); ++k) Release(pendingRelease[k]);
    pendingRelease.clear();
    --depth;
}

// Puts the record at the head of a doubly linked list kept for each target slot. The list is found
// by slot index alone, so it may hold records of an earlier object in that slot; ForTarget
// compares the full id.
void Impl::LinkTarget(uint32_t i, Slots::Id target) {
    Record& r = At(i);
    if (target.index == 0 || r.c.linked) return;
    if (targetHead.size() <= target.index)
        targetHead.resize(std::max<size_t>(target.index + 1, targetHead.size() * 2), kNone);
    uint32_t head = targetHead[target.index];
    r.c.targetPrev = kNone;
    r.c.targetNext = head;
    if (head != kNone) At(head).c.targetPrev = i;
    targetHead[target.index] = i;
    r.c.linked = true;
}

// The head is looked up through the record's current target, so the target must not change while
// the record is linked.
void Impl::UnlinkTarget(uint32_t i) {
    Record& r = At(i);
    if (!r.c.linked) return;
    if (r.c.targetPrev != kNone)
        At(r.c.targetPrev).c.targetNext = r.c.targetNext;
    else
        targetHead[r.c.target.index] = r.c.targetNext;
    if (r.c.targetNext != kNone) At(r.c.targetNext).c.targetPrev = r.c.targetPrev;
    r.c.targetPrev = r.c.targetNext = kNone;
    r.c.linked = false;
}

// ---- Timing ----

Impl::Root Impl::RootOf(uint32_t i) {
    while (At(i).c.parent != kNone) i = At(i).c.parent;
    return {i, At(i).version};
}

// Zero loops count as one. The result is -1 only for an endless tween with a duration above 0, so
// code that divides or loops by it can treat negative as truly endless.
int Impl::EffectiveLoops(const Record& r) const {
    if (r.c.loops < 0) return r.c.duration > 0 ? -1 : 1;  // an endless loop of nothing would never end
    return std::max(r.c.loops, 1);
}

// The time at which the record is finished, its own delay included: delay 0.5, duration 2 and 3
// loops give 6.5.
double Impl::TimelineEnd(const Record& r) const {
    int loops = EffectiveLoops(r);
    return loops < 0 ? kInfinity : double(r.c.delay) + double(r.c.duration) * loops;
}

// Runs one callback and reports whether the root survived it; on false the caller must stop
// working on the tree. A callback that throws is logged and otherwise counts as having run.
bool Impl::Fire(Record& r, CallbackKind kind, Root root) {
    Callback& slot = r.cb[int(kind)];
    if (!slot) return Alive(root);
    // Called from a local, so a callback that replaces itself does not destroy what is running.
    Callback fn = std::move(slot);
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("tween: a callback failed: ") + e.what());
    } catch (...) {
        Log::Error("tween: a callback failed");
    }
    // Back in place unless it was replaced or removed meanwhile.
    if (!slot && (r.c.callbacks & (1u << int(kind))) && r.c.state != State::Free) slot = std::move(fn);
    return Alive(root);
}

// Moves a top-level record on by dt, stopping at its end. An exception that escapes Render, unlike
// one from a callback, kills the tween, so it is not repeated on every update.
void Impl::Advance(uint32_t i, double dt) {
    Record& r = At(i);
    Root root{i, r.version};
    try {
        if (!Render(i, std::min(r.c.elapsed + dt, TimelineEnd(r)), root)) return;
    } catch (const std::exception& e) {
        Log::Error(std::string("tween: killed after a failure: ") + e.what());
        Kill(i, false);
        return;
    } catch (...) {
        Log::Error("tween: killed after a failure");
        Kill(i, false);
        return;
    }
    FinishIfComplete(i);
}

// Only top-level records finish here. A finished child must stay, since its sequence may loop or
// play back over it.
void Impl::FinishIfComplete(uint32_t i) {
    Record& r = At(i);
    if (r.c.state != State::Alive || !r.c.complete || r.c.parent != kNone) return;
    if (r.c.autoKill)
        Kill(i, true);
    else
        r.c.playing = false;
}

// Shows a record at time t, counted from the start of its delay, and fires the callbacks due on
// the way. It calls itself through RenderChildren for sequences. False means the whole tree under
// root was killed, by a failure, a lost target or a callback, and callers must return at once.
bool Impl::Render(uint32_t i, double t, Root root) {
    Record& r = At(i);
    Core& c = r.c;
    SceneItem* target = c.target.index != 0 ? Slots::Resolve(c.target) : nullptr;
    if (c.target.index != 0 && !target) {  // its object is gone: end quietly
        Kill(root.index, false);
        return false;
    }
    SceneItem* subject = c.subject == c.target ? target : nullptr;
    // Read before elapsed is overwritten, since the loops completed by this step are counted from
    // it.
    const double prev = c.elapsed;
    const int loops = EffectiveLoops(r);
    const double d = c.duration;
    t = std::clamp(t, 0.0, TimelineEnd(r));
    c.elapsed = t;

    if (!c.started) {
        // A tween with a duration does not start at the exact end of its delay but at the first
        // moment after it. One without a duration has no later moment, so it starts right there.
        if (t < c.delay || (t == c.delay && d > 0)) return true;  // still waiting
        if (c.shape != Shape::Sequence && !Startup(r)) {
            Kill(root.index, false);
            return false;
        }
        // Set before the Start callback, so setters called from it already see a started tween.
        c.started = true;
        if (!Call(r, CallbackKind::Start, root)) return false;
    }

    if (t < c.delay) {  // shown before its delay again: rewound by a sequence or restarted
        c.complete = false;
        if (c.shape == Shape::Sequence) return Rewind(i, root);
        if (!Apply(r, 0, 0, 0, subject)) {
            Kill(root.index, false);
            return false;
        }
        return true;
    }

    // Which loop, where in it, and how many loops are complete now and were before.
    auto loopAt = [&](double time, double& loop, double& pos) -> double {
        double e = time - c.delay;
        if (d <= 0) {
            loop = loops - 1, pos = 0;
            return loops;
        }
        // The exact end belongs to the last loop, not to a new one. With d = 2 and 3 loops, e = 5
        // gives loop 2 at position 1 with 2 done, while e = 6 gives loop 2 at position 2 with 3
        // done.
        if (loops > 0 && e >= d * loops) {
            loop = loops - 1, pos = d;
            return loops;
        }
        loop = std::floor(e / d);
        pos = e - loop * d;
        return loop;
    };
    double k, pos;
    const double doneNow = loopAt(t, k, pos);
    double pk, ppos;
    const double doneBefore = (prev < c.delay || prev < 0 || !(prev <= t)) ? 0 : loopAt(prev, pk, ppos);
    // Odd yoyo loops play back. With d = 2 and 2.5 seconds played, loop 1 is at position 0.5, so u
    // goes from 0.25 to 0.75.
    const bool backwards = c.loopType == LoopType::Yoyo && (int64_t(k) & 1) != 0;
    float u = d > 0 ? float(pos / d) : 1.0f;
    if (backwards) u = 1 - u;
    const float eased = Evaluate(c.ease, u, c.overshoot, c.period);

    if (c.shape == Shape::Sequence) {
        if (k != c.seqLoop) {
            if (k > c.seqLoop) {
                // After a long step only the loop before the current one is played through. Going
                // from loop 2 to loop 10 sets seqLoop to 9, while a step of 4 loops or fewer plays
                // each of them.
                if (k - c.seqLoop > kMaxLoopsShown) c.seqLoop = int(k - 1);
                while (c.seqLoop < k) {
                    // The loop ends at its far end; the next one starts over unless it plays back.
                    bool back = c.loopType == LoopType::Yoyo && c.seqLoop % 2 != 0;
                    if (!RenderChildren(i, back ? 0 : d, root)) return false;
                    // Counted up before Rewind, which multiplies the incremental shift by this
                    // number.
                    ++c.seqLoop;
                    if (c.loopType != LoopType::Yoyo && !Rewind(i, root)) return false;
                }
            } else {
                // Going back to an earlier loop replays nothing: the children return to their
                // start and are then rendered forward to the new position.
                c.seqLoop = int(k);
                if (!Rewind(i, root)) return false;
            }
        }
        // The eased value is used as time inside the sequence, so the sequence's ease bends the
        // pace of its children. An overshooting ease can leave 0..d; each child clamps its own
        // time.
        if (!RenderChildren(i, d > 0 ? double(eased) * d : 0, root)) return false;
    } else {
        float inc = c.loopType == LoopType::Incremental ? float(k) : 0.0f;
        if (!Apply(r, u, eased, inc, subject)) {
            Kill(root.index, false);
            return false;
        }
    }

    if (!Call(r, CallbackKind::Update, root)) return false;
    // One call for each loop newly completed: going from 1 to 3 completed loops makes two calls.
    for (double n = doneBefore; n < doneNow; ++n)
        if (!Call(r, CallbackKind::StepComplete, root)) return false;
    const bool done = loops > 0 && doneNow >= loops;
    if (done && !c.complete) {
        // Set before the callback, so a handle asked from inside it already reports completion.
        c.complete = true;
        if (!Call(r, CallbackKind::Complete, root)) return false;
    } else if (!done) {
        c.complete = false;
    }
    return true;
}

// Moves the children from the last position to p, in list order going forward and in reverse going
// back, so that playing back undoes later tweens first.
bool Impl::RenderChildren(uint32_t i, double p, Root root) {
    Record& s = At(i);
    const double prevP = s.c.seqPos;
    const bool forward = p >= prevP;
    const size_t n = s.children.size();
    for (size_t j = 0; j < n; ++j) {
        uint32_t ci = s.children[forward ? j : n - 1 - j];
        Record& ch = At(ci);
        const double st = ch.c.seqStart;
        if (ch.c.shape == Shape::Callback) {
            // Fired on the way through; a callback where a yoyo turns back fires once, on arrival.
            bool crossed = forward ? (prevP < st && st <= p) : (p < st && st < prevP);
            if (crossed && !Fire(ch, CallbackKind::Complete, root)) return false;
            continue;
        }
        double local = p - st;
        if (forward ? local < 0 : ch.c.elapsed < 0) continue;  // not reached yet / never shown
        local = std::clamp(local, 0.0, TimelineEnd(ch));
        // Skips children already at this time, such as those finished earlier, so they neither
        // write their value nor call back again.
        if (local == ch.c.elapsed) continue;
        if (!Render(ci, local, root)) return false;
    }
    s.c.seqPos = p;
    return true;
}

// Takes the children back to their start for a new loop, a restart or a jump back. The shifts are
// set for all of them first, then the shown ones are rendered at 0. This compares every pair of
// children when the sequence is incremental.
bool Impl::Rewind(uint32_t i, Root root) {
    Record& s = At(i);
    // Incremental sequences carry each tween on by what the loops played moved its property, so
    // a chain of moves on one object goes on from where the chain ended.
    const bool incremental = s.c.loopType == LoopType::Incremental && s.c.seqLoop > 0;
    for (uint32_t ci : s.children) {
        Record& ch = At(ci);
        float sum[4] = {0, 0, 0, 0};
        if (incremental)
            for (uint32_t cj : s.children) {
                const Record& other = At(cj);
                if (!other.c.started || !SameProperty(ch, other)) continue;
                float units = ChangeUnits(other);
                for (int k = 0; k < 4; ++k) sum[k] += other.c.change[k] * units;
            }
        // The change of one loop times the loops played: two moves of 2 and 3 on the same
        // property, going into loop 2, give both a shift of 5 * 2 = 10.
        for (int k = 0; k < 4; ++k) ch.c.shift[k] = sum[k] * float(s.c.seqLoop);
    }
    // Backwards, so the first tween's start value wins where several drive the same property.
    for (size_t j = s.children.size(); j-- > 0;) {
        uint32_t ci = s.children[j];
        Record& ch = At(ci);
        if (ch.c.shape == Shape::Callback || ch.c.elapsed < 0) continue;
        if (ch.c.shape == Shape::Sequence) {
            ch.c.seqLoop = 0;
            if (!Rewind(ci, root)) return false;
            ch.c.elapsed = 0;
            ch.c.complete = false;
        } else if (!Render(ci, 0, root)) {
            return false;
        }
    }
    // Below any valid start time, so a callback placed at 0 counts as crossed on the next forward
    // step.
    s.c.seqPos = -1;
    return true;
}

// Marks the record and its children dead but only queues them. The memory stays valid until the
// flush, so code further up the stack can still read it. The state changes first, which makes a
// repeated Kill, even from the Kill callback, do nothing. Children die without their callback.
void Impl::Kill(uint32_t i, bool fireOnKill) {
    Record& r = At(i);
    if (r.c.state != State::Alive) return;
    r.c.state = State::Killed;
    --alive;
    UnlinkTarget(i);
    for (uint32_t ci : r.children) Kill(ci, false);
    pendingRelease.push_back(i);
    if (fireOnKill) Fire(r, CallbackKind::Kill, Root{i, r.version});
}

// Jumps a top-level record to its end, with the callbacks due there. Endless tweens have no end
// and are left as they are.
void Impl::CompleteTop(uint32_t i) {
    Record& r = At(i);
    if (r.c.state != State::Alive || r.c.parent != kNone || EffectiveLoops(r) < 0) return;
    try {
        if (!Render(i, TimelineEnd(r), Root{i, r.version})) return;
    } catch (const std::exception& e) {
        Log::Error(std::string("tween: killed after a failure: ") + e.what());
        Kill(i, false);
        return;
    }
    FinishIfComplete(i);
}

// Calls f for each living top-level tween of the target and returns their number. Tweens inside
// sequences are not linked, so they are reached only through their sequence. The next link is read
// first, so f may unlink the current record.
template <class F>
int Impl::ForTarget(Slots::Id target, F&& f) {
    if (target.index == 0 || target.index >= targetHead.size()) return 0;
    int n = 0;
    for (uint32_t i = targetHead[target.index]; i != kNone;) {
        Record& r = At(i);
        uint32_t next = r.c.targetNext;
        if (r.c.state == State::Alive && r.c.target == target && r.c.parent == kNone) {
            f(i, r);
            ++n;
        }
        i = next;
    }
    return n;
}

int Impl::KillTarget(Slots::Id target, bool complete) {
    // Callbacks may add or kill tweens of the same target while this runs, so each round collects
    // a few, kills them, and walks the list again; only the tweens there at the start are killed.
    const int total = ForTarget(target, [](uint32_t, Record&) {});
    // The count caps the work, so a callback that makes a new tween for each one killed cannot
    // keep this going. With 40 tweens and no interference, the rounds take 16, 16 and 8.
    int killed = 0;
    while (killed < total) {
        Root batch[16];
        int n = 0;
        ForTarget(target, [&](uint32_t i, Record& r) {
            if (n < 16) batch[n++] = {i, r.version};
        });
        if (n == 0) break;
        for (int k = 0; k < n && killed < total; ++k) {
            if (!Alive(batch[k])) continue;
            if (complete) CompleteTop(batch[k].index);
            // Does nothing if completing has already killed the tween through autoKill.
            Kill(batch[k].index, true);
            ++killed;
        }
    }
    return killed;
}

// ---- The manager ----

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}
TweenManager::~TweenManager() { KillAll(); }

// Advances the tweens of one update kind and closes gaps in the list as it goes: entries worth
// keeping move down to position w. Each entry is copied, because callbacks may add tweens and make
// the list reallocate.
void TweenManager::Update(TweenUpdate kind, float scaledDt, float unscaledDt) {
    Impl& m = *impl_;
    auto& list = m.lists[int(kind)];
    if (list.empty()) return;
    Impl::Busy busy(m);
    const uint8_t bit = Bit(kind);
    const size_t n = list.size();
    size_t w = 0;
    for (size_t k = 0; k < n; ++k) {
        const Impl::Entry e = m.lists[int(kind)][k];
        Record& r = m.At(e.index);
        if (r.version != e.version) continue;  // a record since reused; its own entry is elsewhere
        if (r.c.state == State::Alive && r.c.parent == kNone && r.c.update == kind) {
            if (r.c.playing) {
                double dt = double(r.c.unscaled ? unscaledDt : scaledDt) * r.c.timeScale;
                // A time scale of 0 or a stopped clock skips the tween altogether, without an
                // Update callback.
                if (dt > 0) m.Advance(e.index, dt);
            } else if (r.c.target.index != 0 && !Slots::Resolve(r.c.target)) {
                m.Kill(e.index, false);  // paused, but its object is gone
            }
        }
        // Checked again after advancing, since callbacks may have killed the tween, put it in a
        // sequence or changed its update kind. Clearing the bit of a dropped entry lets Enlist add
        // the record again later.
        if (r.version == e.version && r.c.state == State::Alive && r.c.parent == kNone && r.c.update == kind)
            m.lists[int(kind)][w++] = e;
        else if (r.version == e.version)
            r.c.listBits &= uint8_t(~bit);
    }
    // Tweens made by callbacks during this update start with the next one.
    auto& l = m.lists[int(kind)];
    // With 5 entries at the start, 2 dropped and 1 added, w is 3: the new entry moves from
    // position 5 to 3 and the list shrinks to 4.
    for (size_t k = n; k < l.size(); ++k) l[w++] = l[k];
    l.resize(w);
}

// Ends everything without running Kill callbacks.
void TweenManager::KillAll() {
    Impl& m = *impl_;
    Impl::Busy busy(m);
    for (uint32_t i = 0; i < m.records; ++i) m.Kill(i, false);
}

// Both kinds share one pool, so 200 and 50 ask for 250 records in total, rounded up to whole
// chunks. The pool never shrinks here, and a request is capped at 2^24 records.
void TweenManager::SetCapacity(int tweeners, int sequences) {
    long want = long(std::max(tweeners, 0)) + long(std::max(sequences, 0));
    impl_->Grow(uint32_t(std::min(want, long(1) << 24)));
    // Any record may become a sequence; a few places for its tweens keep small ones off the heap.
    for (uint32_t i = 0; i < impl_->records; ++i) impl_->At(i).children.reserve(4);
}

void TweenManager::SetDefaultEase(Ease ease) { impl_->defaultEase = ease; }
int TweenManager::AliveCount() const { return impl_->alive; }
int TweenManager::PoolSize() const { return int(impl_->records); }

// ---- Handles ----

namespace tween::detail {

namespace {
// The manager and the alive record of a handle, with the service marked busy meanwhile.
struct Access {
    Impl* m = nullptr;
    Record* r = nullptr;
    explicit Access(TweenId id) : m(ManagerOf(id)) {
        if (m) {
            ++m->depth;
            r = m->Find(id);
        }
    }
    // The outermost access releases what was killed meanwhile. Until then the record pointer stays
    // readable, even if a callback killed the tween.
    ~Access() {
        if (m && --m->depth == 0) m->FlushReleases();
    }
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;
    explicit operator bool() const { return r != nullptr; }
    // Timing controls ask for this, because a tween inside a sequence is driven by the sequence
    // alone.
    bool top() const { return r && r->c.parent == kNone; }
};
}  // namespace

bool Controls::IsActive() const {
    Impl* m = ManagerOf(id_);
    return m && m->Find(id_);
}
bool Controls::IsPlaying() const {
    Impl* m = ManagerOf(id_);
    Record* r = m ? m->Find(id_) : nullptr;
    return r && r->c.playing && !r->c.complete;
}
bool Controls::IsComplete() const {
    Impl* m = ManagerOf(id_);
    Record* r = m ? m->Find(id_) : nullptr;
    return r && r->c.complete;
}
float Controls::Elapsed(bool includeLoops) const {
    Impl* m = ManagerOf(id_);
    Record* r = m ? m->Find(id_) : nullptr;
    if (!r) return 0;
    double e = std::max(0.0, r->c.elapsed - r->c.delay);
    if (includeLoops || r->c.duration <= 0) return float(e);
    // At the end the remainder below would be 0, so a finished tween reports its full duration
    // instead. With duration 2, 3 seconds played give 1.
    if (r->c.complete) return r->c.duration;
    return float(std::fmod(e, double(r->c.duration)));
}
float Controls::Duration(bool includeLoops) const {
    Impl* m = ManagerOf(id_);
    Record* r = m ? m->Find(id_) : nullptr;
    if (!r) return 0;
    if (!includeLoops) return r->c.duration;
    int loops = m->EffectiveLoops(*r);
    return loops < 0 ? std::numeric_limits<float>::infinity() : r->c.duration * float(loops);
}
int Controls::CompletedLoops() const {
    Impl* m = ManagerOf(id_);
    Record* r = m ? m->Find(id_) : nullptr;
    if (!r) return 0;
    int loops = m->EffectiveLoops(*r);
    if (r->c.complete) return std::max(loops, 1);
    if (r->c.duration <= 0) return 0;
    double e = std::max(0.0, r->c.elapsed - r->c.delay);
    // Capped before the conversion, as a double beyond the range of int has no defined result.
    return int(std::min(std::floor(e / r->c.duration), double(std::numeric_limits<int>::max())));
}
int Controls::Loops() const {
    Impl* m = ManagerOf(id_);
    Record* r = m ? m->Find(id_) : nullptr;
    return r ? r->c.loops : 0;
}

void Controls::Kill(bool complete) {
    Access a(id_);
    if (!a.top()) return;
    if (complete) a.m->CompleteTop(id_.index);
    a.m->Kill(id_.index, true);
}
void Controls::Pause() {
    Access a(id_);
    if (a.top()) a.r->c.playing = false;
}
void Controls::Play() {
    Access a(id_);
    // A completed tween stays stopped; Restart clears the completed flag first.
    if (a.top() && !a.r->c.complete) a.r->c.playing = true;
}
void Controls::TogglePause() {
    Access a(id_);
    if (a.top()) a.r->c.playing ? Pause() : Play();
}
// Goes back to the beginning and plays. The started flag is kept, so the Start callback does not
// fire a second time. Without the delay, time resumes at the delay's end.
void Controls::Restart(bool includeDelay) {
    Access a(id_);
    if (!a.top()) return;
    Record& r = *a.r;
    r.c.playing = true;
    r.c.complete = false;
    double t = includeDelay ? 0.0 : double(r.c.delay);
    Impl::Root root{id_.index, id_.version};
    if (r.c.shape == Shape::Sequence) {
        // Cleared before Rewind, so an incremental sequence loses the shift of the loops it had
        // played.
        r.c.seqLoop = 0;
        if (!a.m->Rewind(id_.index, root)) return;
        r.c.elapsed = t;
    } else if (r.c.started) {
        a.m->Render(id_.index, t, root);
    } else {
        r.c.elapsed = t;
    }
}
void Controls::Complete() {
    Access a(id_);
    if (a.top()) a.m->CompleteTop(id_.index);
}
// Seconds are counted after the delay: with a delay of 0.5, going to 2 renders time 2.5. Negative
// values go to 0, and values past the end are clamped by Render. Without andPlay, the playing
// state stays as it was unless the tween completes.
void Controls::Goto(float seconds, bool andPlay) {
    Access a(id_);
    if (!a.top()) return;
    Record& r = *a.r;
    if (!a.m->Render(id_.index, double(r.c.delay) + std::max(0.0f, seconds), Impl::Root{id_.index, id_.version}))
        return;
    if (andPlay) r.c.playing = true;
    a.m->FinishIfComplete(id_.index);
}

void Controls::DoSetEase(Ease ease, float overshoot, float period) {
    Access a(id_);
    if (!a) return;
    a.r->c.ease = ease;
    a.r->c.overshoot = overshoot;
    a.r->c.period = period;
}
void Controls::DoSetDelay(float seconds) {
    Access a(id_);
    // Fixed once the tween starts or joins a sequence, as the sequence's length and the tween's
    // place in it were worked out with this delay.
    if (a.top() && !a.r->c.started) a.r->c.delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
}
void Controls::DoSetLoops(int loops, LoopType type) {
    Access a(id_);
    // Children are refused for the same reason: their loops are already part of the sequence's
    // length.
    if (!a.top()) return;
    a.r->c.loops = loops < 0 ? -1 : std::max(loops, 1);
    a.r->c.loopType = type;
}
void Controls::DoSetUpdate(TweenUpdate kind) {
    Access a(id_);
    if (!a) return;
    a.r->c.update = kind;
    // The entry in the old list is not removed here; the next update of that kind drops it because
    // the kind no longer matches.
    if (a.top()) a.m->Enlist(id_.index, kind);
}
void Controls::DoSetUnscaled(bool unscaled) {
    Access a(id_);
    if (a) a.r->c.unscaled = unscaled;
}
void Controls::DoSetTimeScale(float scale) {
    Access a(id_);
    if (a) a.r->c.timeScale = std::isfinite(scale) ? std::max(scale, 0.0f) : 1.0f;
}
void Controls::DoSetRelative(bool relative) {
    Access a(id_);
    if (a && !a.r->c.started) a.r->c.relative = relative;
}
void Controls::DoSetAutoKill(bool autoKill) {
    Access a(id_);
    if (a) a.r->c.autoKill = autoKill;
}
void Controls::DoSetTarget(const SceneItem& target) {
    Access a(id_);
    if (!a) return;
    // Must come before the new target is stored, since unlinking finds the list through the old
    // one. A child of a sequence gets the target but is not linked, so calls by target keep
    // passing it by.
    a.m->UnlinkTarget(id_.index);
    a.r->c.target = target.SlotId();
    if (a.top()) a.m->LinkTarget(id_.index, a.r->c.target);
}
void Controls::DoSetTarget(const Transform& target) { DoSetTarget(target.gameObject()); }
void Controls::DoSetCallback(CallbackKind kind, Callback&& fn) {
    Access a(id_);
    if (a) SetCallback(*a.r, kind, std::move(fn));
}

}  // namespace tween::detail

// ---- Sequences ----

namespace tween {

namespace {
enum class Place { Append, Join, Insert };

// Hands a tween over to a sequence. Both must be unstarted and outside any sequence, and they must
// differ, which also rules out cycles. A refusal logs a warning and leaves both unchanged.
void AddToSequence(TweenId seqId, TweenId tweenId, Place place, float at) {
    detail::Access a(seqId);
    if (!a) return;
    Impl& m = *a.m;
    Record& s = *a.r;
    Record* r = m.Find(tweenId);
    const char* why = nullptr;
    if (s.c.shape != Shape::Sequence)
        why = "not a sequence";
    else if (s.c.parent != kNone)
        why = "the sequence is itself inside a sequence";
    else if (s.c.started || s.c.elapsed > 0)
        why = "the sequence has started";
    else if (!r)
        why = "the tween is not active";
    else if (tweenId == seqId)
        why = "a sequence cannot hold itself";
    else if (r->c.parent != kNone)
        why = "the tween is already in a sequence";
    else if (r->c.started || r->c.elapsed > 0)
        why = "the tween has started";
    if (why) {
        Log::Warning(std::string("tween: not added to the sequence: ") + why);
        return;
    }
    // After appending tweens of 1 and 2 seconds, the second starts at 1 and the length is 3.
    // Joining one of 4 seconds starts it at 1 too and makes the length 5.
    double start = place == Place::Append ? double(s.c.duration)
                   : place == Place::Join ? s.c.seqLast
                                          : std::max(0.0, double(at));
    // An endless child would make the sequence's length infinite, so it plays once.
    if (r->c.loops < 0) r->c.loops = 1;
    m.UnlinkTarget(tweenId.index);
    r->c.parent = seqId.index;
    r->c.seqStart = start;
    // Marks a child that has not been shown. RenderChildren and Rewind leave such children alone
    // when going back, so they do not write a value too early.
    r->c.elapsed = -1;
    r->c.playing = true;
    s.children.push_back(tweenId.index);
    s.c.seqLast = start;
    s.c.duration = float(std::max(double(s.c.duration), start + m.TimelineEnd(*r)));
}
}  // namespace

Sequence& Sequence::Append(const detail::Controls& t) {
    AddToSequence(id_, t.Id(), Place::Append, 0);
    return *this;
}
Sequence& Sequence::Join(const detail::Controls& t) {
    AddToSequence(id_, t.Id(), Place::Join, 0);
    return *this;
}
Sequence& Sequence::Insert(float atSeconds, const detail::Controls& t) {
    AddToSequence(id_, t.Id(), Place::Insert, atSeconds);
    return *this;
}
// Lengthens the sequence, so the next Append starts after the gap. Join still lines up with the
// last tween added.
Sequence& Sequence::AppendInterval(float seconds) {
    detail::Access a(id_);
    if (a.top() && a.r->c.shape == Shape::Sequence && !a.r->c.started && seconds > 0 && std::isfinite(seconds))
        a.r->c.duration += seconds;
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    detail::Access a(id_);
    if (!a.top() || a.r->c.shape != Shape::Sequence || a.r->c.started || !(seconds > 0) || !std::isfinite(seconds))
        return *this;
    // Every start moves by the same amount, and seqLast with them, so a later Join still meets the
    // last tween.
    for (uint32_t ci : a.r->children) a.m->At(ci).c.seqStart += seconds;
    a.r->c.seqLast += seconds;
    a.r->c.duration += seconds;
    return *this;
}
// Stores the callback as a child record that RenderChildren fires on crossing its time. A negative
// time means the current end. It leaves seqLast alone, so a following Join lines up with the last
// tween and not with the callback.
Sequence& Sequence::DoInsertCallback(float atSeconds, Callback&& fn) {
    detail::Access a(id_);
    if (!a.top() || a.r->c.shape != Shape::Sequence || a.r->c.started) return *this;
    uint32_t ci = a.m->Create(Shape::Callback, 0);
    Record& s = *a.r;
    Record& cb = a.m->At(ci);
    double at = atSeconds < 0 ? double(s.c.duration) : double(atSeconds);
    cb.c.parent = id_.index;
    cb.c.seqStart = at;
    cb.c.elapsed = -1;
    SetCallback(cb, CallbackKind::Complete, std::move(fn));
    s.children.push_back(ci);
    // Stretches the sequence to the callback's time, which it would otherwise never reach.
    s.c.duration = float(std::max(double(s.c.duration), at));
    return *this;
}

Sequence NewSequence() {
    Impl* m = detail::CurrentTweens();
    if (!m) return Sequence();
    Impl::Busy busy(*m);
    return Sequence(m->IdOf(m->Create(Shape::Sequence, 0)));
}

// ---- By target ----

namespace {
// Keeps the service busy while f runs, so records killed in it are not reused under its feet.
// Without an engine there are no tweens to find, and the result is 0.
template <class F>
int WithTarget(const SceneItem& target, F&& f) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return 0;
    Impl& m = e->tweens().impl();
    Impl::Busy busy(m);
    return f(m, target.SlotId());
}
}  // namespace

int Kill(const SceneItem& target, bool complete) {
    return WithTarget(target, [&](Impl& m, Slots::Id id) { return m.KillTarget(id, complete); });
}
int Kill(const Transform& target, bool complete) { return Kill(target.gameObject(), complete); }
// The number returned includes tweens that were already paused.
int Pause(const SceneItem& target) {
    return WithTarget(target, [](Impl& m, Slots::Id id) {
        return m.ForTarget(id, [](uint32_t, Record& r) { r.c.playing = false; });
    });
}
int Pause(const Transform& target) { return Pause(target.gameObject()); }
// Completed tweens are counted but stay stopped.
int Play(const SceneItem& target) {
    return WithTarget(target, [](Impl& m, Slots::Id id) {
        return m.ForTarget(id, [](uint32_t, Record& r) {
            if (!r.c.complete) r.c.playing = true;
        });
    });
}
int Play(const Transform& target) { return Play(target.gameObject()); }
// True for paused tweens too, and for completed ones kept because autoKill is off.
bool IsTweening(const SceneItem& target) {
    return WithTarget(target, [](Impl& m, Slots::Id id) { return m.ForTarget(id, [](uint32_t, Record&) {}); }) > 0;
}
bool IsTweening(const Transform& target) { return IsTweening(target.gameObject()); }

void KillAll() {
    if (Engine* e = Engine::CurrentOrNull()) e->tweens().KillAll();
}
// Has no effect before an engine runs; the request is not remembered.
void SetTweensCapacity(int tweeners, int sequences) {
    if (Engine* e = Engine::CurrentOrNull()) e->tweens().SetCapacity(tweeners, sequences);
}
void SetDefaultEase(Ease ease) {
    if (Engine* e = Engine::CurrentOrNull()) e->tweens().SetDefaultEase(ease);
}

}  // namespace tween
}  // namespace eng
