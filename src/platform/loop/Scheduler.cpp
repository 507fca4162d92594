#include "platform/loop/Scheduler.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/Object.h"

namespace eng {

// ---- Routine plumbing ----

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(HandleT h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        // Back to the routine that awaited this one, in the same resume.
        if (p.entry) p.entry->leaf = p.continuation;
        return p.continuation;
    }
    if (p.entry) p.entry->done = true;
    return std::noop_coroutine();
}

namespace {

// Routine frames kept for reuse, one list per 32-byte size class up to 2 KB; larger frames are the
// heap's. A freed frame's first bytes link it into its list. Lists are per thread, so a routine made
// and ended on one thread never locks.
constexpr std::size_t kFrameStep = 32;
constexpr std::size_t kFrameClasses = 64;

struct FrameLists {
    void* head[kFrameClasses] = {};
    ~FrameLists() {
        for (void*& h : head)
            while (h) {
                void* next = *static_cast<void**>(h);
                ::operator delete(h);
                h = next;
            }
    }
};
thread_local FrameLists gFrames;

std::size_t FrameClass(std::size_t n) { return (n + kFrameStep - 1) / kFrameStep; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t n) {
    std::size_t c = FrameClass(n);
    if (c >= kFrameClasses) return ::operator new(n);
    if (void* p = gFrames.head[c]) {
        gFrames.head[c] = *static_cast<void**>(p);
        return p;
    }
    return ::operator new(c * kFrameStep);
}

void Routine::promise_type::operator delete(void* p, std::size_t n) noexcept {
    if (!p) return;
    std::size_t c = FrameClass(n);
    if (c >= kFrameClasses) {
        ::operator delete(p);
        return;
    }
    *static_cast<void**>(p) = gFrames.head[c];
    gFrames.head[c] = p;
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
}

std::coroutine_handle<> Routine::await_suspend(HandleT parent) noexcept {
    auto& child = h_.promise();
    child.entry = parent.promise().entry;
    child.continuation = parent;
    if (child.entry) child.entry->leaf = h_;
    return h_;
}

namespace detail {
void SetWait(RoutineEntry& e, std::coroutine_handle<> leaf, WaitKind kind, double seconds) {
    e.leaf = leaf;
    e.kind = kind;
    e.wakeAt = seconds;  // made absolute by the scheduler, which knows the clocks
}
}  // namespace detail

// ---- Scheduler ----

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e->root) e->root.destroy();
}

uint64_t Scheduler::Start(Component& owner, Routine routine) {
    if (!routine) return 0;
    std::unique_ptr<RoutineEntry> e;
    if (!spare_.empty()) {
        e = std::move(spare_.back());
        spare_.pop_back();
        *e = RoutineEntry{};
    } else {
        e = std::make_unique<RoutineEntry>();
    }
    e->id = nextId_++;
    e->root = routine.Release();
    e->root.promise().entry = e.get();
    e->leaf = e->root;
    e->owner = &owner;
    ++owner.routineCount_;
    ++live_;
    RoutineEntry& ref = *e;
    entries_.push_back(std::move(e));
    Resume(ref);
    if (ref.done || ref.cancelled) {
        uint64_t id = ref.id;
        Finish(ref);
        return ref.done && !ref.cancelled ? 0 : id;
    }
    return ref.id;
}

void Scheduler::Resume(RoutineEntry& e) {
    // Turn the wait the routine asks for into an absolute wake-up.
    e.kind = WaitKind::None;
    e.running = true;
    ++depth_;
    e.leaf.resume();
    --depth_;
    e.running = false;
    switch (e.kind) {
        case WaitKind::ScaledTime: e.wakeAt += time_.time; break;
        case WaitKind::RealTime: e.wakeAt += time_.unscaledTime; break;
        default: break;
    }
    e.startFrame = time_.frameCount;
}

void Scheduler::Finish(RoutineEntry& e) {
    if (!e.root) return;
    // Destroying the root frame also destroys any sub-routine it is awaiting.
    e.root.destroy();
    e.root = {};
    e.leaf = {};
    e.until = nullptr;
    e.done = true;
    if (e.owner) --e.owner->routineCount_;
    e.owner = nullptr;
    --live_;
}

void Scheduler::Cancel(RoutineEntry& e) {
    if (!e.running) return Finish(e);
    // A routine that stops itself (or its owner) is destroyed once it suspends; the owner lets go
    // of it now, as the owner may be gone by then.
    e.cancelled = true;
    if (e.owner) --e.owner->routineCount_;
    e.owner = nullptr;
}

void Scheduler::Stop(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id && e->root) return Cancel(*e);
}

void Scheduler::StopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& e : entries_)
        if (e->owner == &owner && e->root) Cancel(*e);
}

template <class Pred>
void Scheduler::RunWhere(Pred ready) {
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        if (!e.root || e.cancelled) continue;
        if (!ready(e)) continue;
        Resume(e);
        if (e.done || e.cancelled) Finish(e);
    }
    CompactIfIdle();
}

void Scheduler::RunFixedStep() {
    RunWhere([](const RoutineEntry& e) { return e.kind == WaitKind::FixedStep; });
}

void Scheduler::RunFrame() {
    const uint64_t frame = time_.frameCount;
    const double t = time_.time, ut = time_.unscaledTime;
    RunWhere([&](const RoutineEntry& e) {
        if (e.startFrame >= frame) return false;  // never in the frame the wait began
        switch (e.kind) {
            case WaitKind::NextFrame: return true;
            case WaitKind::ScaledTime: return t >= e.wakeAt - 1e-9;
            case WaitKind::RealTime: return ut >= e.wakeAt - 1e-9;
            case WaitKind::Until: return !e.until || e.until();
            default: return false;
        }
    });
}

void Scheduler::RunEndOfFrame() {
    RunWhere([](const RoutineEntry& e) { return e.kind == WaitKind::EndOfFrame; });
}

void Scheduler::CompactIfIdle() {
    if (depth_ > 0) return;
    // Finished entries go back to the spare list, keeping the order of the living ones.
    size_t w = 0;
    for (size_t r = 0; r < entries_.size(); ++r) {
        if (entries_[r]->root) {
            if (w != r) std::swap(entries_[w], entries_[r]);
            ++w;
        }
    }
    while (entries_.size() > w) {
        spare_.push_back(std::move(entries_.back()));
        entries_.pop_back();
    }
}

}  // namespace eng
