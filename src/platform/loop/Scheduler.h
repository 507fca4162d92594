#pragma once
// Drives the running routines of every component. Owned by the engine.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/loop/Routine.h"

namespace eng {

class Component;
class TimeState;

class Scheduler {
public:
    explicit Scheduler(const TimeState& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a routine owned by the component and runs it to its first wait. Returns its id, or 0
    // when it ended at once (or could not start).
    uint64_t Start(Component& owner, Routine routine);
    void Stop(uint64_t id);
    void StopAll(const Component& owner);

    // Resume points in the frame.
    void RunFixedStep();   // after each physics step
    void RunFrame();       // after the frame updates: next-frame, timed and until waits
    void RunEndOfFrame();  // end of the frame

    size_t Running() const { return live_; }

private:
    void Resume(RoutineEntry& e);
    void Finish(RoutineEntry& e);
    void Cancel(RoutineEntry& e);
    void CompactIfIdle();
    template <class Pred>
    void RunWhere(Pred ready);

    const TimeState& time_;
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::vector<std::unique_ptr<RoutineEntry>> spare_;
    uint64_t nextId_ = 1;
    size_t live_ = 0;
    int depth_ = 0;
};

}  // namespace eng
