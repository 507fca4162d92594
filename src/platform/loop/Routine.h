#pragma once
// Resumable routines as C++20 coroutines, owned by a component:
//
//     eng::Routine Blink() {
//         co_await eng::WaitForSeconds(0.5f);       // scaled game time
//         co_await eng::WaitForSecondsRealtime(1);  // real time, runs at time scale 0
//         co_await eng::NextFrame();
//         co_await eng::WaitForEndOfFrame();
//         co_await Other();                          // a sub-routine, run to its end
//     }
//     StartCoroutine(Blink());
//
// Clocks: WaitForSeconds counts scaled time (stops while the time scale is 0); WaitForSecondsRealtime
// counts unscaled time. A wait never ends in the frame it began, so a wait of 0 lasts one frame.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

struct RoutineEntry;

class Routine {
public:
    struct promise_type;
    using HandleT = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(HandleT h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(HandleT::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from free lists by size and go back to them, so a game that starts the same
        // routines over and over stops asking the heap once each size has been used.
        static void* operator new(std::size_t n);
        static void operator delete(void* p, std::size_t n) noexcept;
    };

    Routine() = default;
    explicit Routine(HandleT h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    explicit operator bool() const { return bool(h_); }
    HandleT Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it inside the current one until it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(HandleT parent) noexcept;
    void await_resume() const noexcept {}

private:
    HandleT h_;
};

enum class WaitKind : uint8_t { None, NextFrame, ScaledTime, RealTime, EndOfFrame, FixedStep, Until };

// The scheduler's record of a running routine.
struct RoutineEntry {
    uint64_t id = 0;
    Routine::HandleT root;
    std::coroutine_handle<> leaf;  // where to resume
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;
    uint64_t startFrame = 0;
    std::function<bool()> until;
    class Component* owner = nullptr;
    bool running = false;
    bool cancelled = false;
    bool done = false;
};

namespace detail {
// Records what the routine waits for; the scheduler resumes it when that comes.
void SetWait(RoutineEntry& e, std::coroutine_handle<> leaf, WaitKind kind, double seconds);
}

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleT h) const { detail::SetWait(*h.promise().entry, h, WaitKind::ScaledTime, seconds); }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleT h) const { detail::SetWait(*h.promise().entry, h, WaitKind::RealTime, seconds); }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleT h) const { detail::SetWait(*h.promise().entry, h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleT h) const { detail::SetWait(*h.promise().entry, h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

// Resumes after the next physics step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleT h) const { detail::SetWait(*h.promise().entry, h, WaitKind::FixedStep, 0); }
    void await_resume() const noexcept {}
};

// Checked once a frame, after the frame updates.
struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::HandleT h) {
        auto& e = *h.promise().entry;
        e.until = std::move(pred);
        detail::SetWait(e, h, WaitKind::Until, 0);
    }
    void await_resume() const noexcept {}
};

}  // namespace eng
