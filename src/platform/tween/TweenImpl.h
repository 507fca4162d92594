#pragma once
// The tween manager's insides, shared by the timing code (Tween.cpp) and the value code
// (TweenValues.cpp). Not for game code.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/tween/Tween.h"

namespace eng::tween::detail {

inline constexpr uint32_t kNone = 0xffffffffu;

// What a record animates, and how.
enum class Shape : uint8_t {
    Lerp,      // 1 to 4 components from start to end
    Slerp,     // a rotation, the short way
    Euler,     // Euler angles from start by change (Fast, FastBeyond360)
    EulerAdd,  // the start rotation turned by change about world or local axes
    LookAt,    // becomes Euler or Slerp when it starts
    Jump,
    Path,
    Offsets,  // punch and shake: waypoints added to the start value
    Text,
    Callback,  // nothing to animate (delayed calls, sequence callbacks)
    Sequence,
};

// Where the value goes.
enum class Prop : uint8_t { Accessor, Position, LocalPosition, Rotation, LocalRotation, LocalScale };

enum class State : uint8_t { Free, Alive, Killed };

inline constexpr int kCallbackCount = 5;

// Plain settings and state, reset as a whole when a record is reused.
struct Core {
    State state = State::Free;
    Shape shape = Shape::Lerp;
    Prop prop = Prop::Accessor;
    TweenUpdate update = TweenUpdate::Normal;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    uint8_t comps = 0;      // Lerp: number of components
    uint8_t mask = 0xF;     // Lerp: components written
    uint8_t listBits = 0;   // update lists holding an entry for this record
    bool linked = false;    // in its target's list (top-level tweens with a target)
    uint8_t callbacks = 0;  // bit per CallbackKind set, so updates need not look at the callbacks
    bool playing = true;
    bool started = false;  // start values read, OnStart called
    bool complete = false;
    bool unscaled = false;
    bool autoKill = true;
    bool relative = false;
    bool startGiven = false;  // start values came with the tween
    bool optA = false;        // LookAt: vertical only. EulerAdd: local axes. Path: orient. Text: rich text
    bool optB = false;        // Path: Catmull-Rom. Text: scramble
    uint8_t mode = 0;         // Path: PathMode. Euler: RotateMode
    int loops = 1;
    float duration = 0;
    float delay = 0;
    float timeScale = 1;
    float overshoot = kEaseDefault;
    float period = 0;
    double elapsed = 0;   // place on the timeline: the delay, then loops × duration; -1 never shown
    double seqStart = 0;  // start inside the parent sequence
    double seqPos = -1;   // Sequence: in-loop time its children were last shown at (-1 before any)
    double seqLast = 0;   // Sequence: start of the last tween added (for Join)
    int seqLoop = 0;      // Sequence: loop its children were last shown in
    uint32_t parent = kNone;
    Slots::Id target{};   // lifetime and kill-by-target key
    Slots::Id subject{};  // transform tweens: the object whose transform is driven
    uint32_t targetPrev = kNone, targetNext = kNone;
    float start[4] = {0, 0, 0, 0};
    float end[4] = {0, 0, 0, 0};
    float change[4] = {0, 0, 0, 0};
    float shift[4] = {0, 0, 0, 0};  // added to the start by the loops of an incremental parent sequence
    float param[4] = {0, 0, 0, 0};  // Jump: power, count. Path: look-ahead, resolution. LookAt: up
    int shown = -1;                 // Text: letters shown by the last render
};

// Stores a callback and notes that it is there.
struct Record;
void SetCallback(Record& r, CallbackKind kind, Callback&& fn);

struct Record {
    uint32_t version = 1;  // first: the update loop reads it before anything else
    Core c;
    // Capacity kept across reuse, so a warm pool does not allocate.
    std::vector<Vec3> points;        // Path: the points (start first). Offsets: the waypoints
    std::vector<float> table;        // Path: cumulative lengths. Offsets: times (0..1)
    std::vector<uint32_t> children;  // Sequence
    std::string text;                // Text: the full text
    std::string scratch;             // Text: the text shown
    Accessor access;
    Callback cb[kCallbackCount];
};

// Value code (TweenValues.cpp). Both return false when the target is gone. `subject` is the
// driven object when the caller has resolved it already, else null.
bool Startup(Record& r);
bool Apply(Record& r, float u, float eased, float inc, SceneItem* subject = nullptr);
// How many "changes" one full run of the record moves its value (for incremental parents).
float ChangeUnits(const Record& r);
// Both records drive the same property of the same thing, in the same way (so their changes add up).
bool SameProperty(const Record& a, const Record& b);
// Punch and shake waypoints.
void BuildPunch(Record& r, Vec3 punch, float duration, int vibrato, float elasticity);
void BuildShake(Record& r, Vec3 strength, float duration, int vibrato, float randomness, bool fadeOut,
                ShakeRandomness mode);
int CountLetters(const std::string& text, bool richText);

}  // namespace eng::tween::detail

namespace eng {

struct TweenManager::Impl {
    using Record = tween::detail::Record;
    struct Entry {
        uint32_t index, version;
    };
    static constexpr uint32_t kChunk = 256;

    Impl();

    uint32_t ownerId;
    std::vector<std::unique_ptr<Record[]>> chunks;  // stable addresses while callbacks add tweens
    uint32_t records = 0;
    std::vector<uint32_t> freeList;
    std::vector<Entry> lists[3];
    std::vector<uint32_t> targetHead;  // by target slot index: first record bound to it
    std::vector<uint32_t> pendingRelease;
    int depth = 0;  // > 0 while inside the service: releases wait, so no record is reused under a caller
    int alive = 0;
    tween::Ease defaultEase = tween::Ease::OutQuad;

    Record& At(uint32_t i) { return chunks[i / kChunk][i % kChunk]; }
    // The alive record behind a handle of this manager, or none.
    Record* Find(tween::detail::TweenId id);
    tween::detail::TweenId IdOf(uint32_t i) { return {i, At(i).version, ownerId}; }

    // A new alive record, playing on the Normal update with the default settings.
    uint32_t Create(tween::detail::Shape shape, float duration);
    void Grow(uint32_t atLeast);
    void Release(uint32_t i);
    void FlushReleases();
    void Enlist(uint32_t i, TweenUpdate kind);
    void LinkTarget(uint32_t i, Slots::Id target);
    void UnlinkTarget(uint32_t i);

    // Timing (Tween.cpp).
    struct Root {
        uint32_t index, version;
    };
    bool Alive(Root root) {
        return At(root.index).version == root.version && At(root.index).c.state == tween::detail::State::Alive;
    }
    Root RootOf(uint32_t i);
    void Advance(uint32_t i, double dt);
    // Shows record i at timeline time t; false when the root was killed meanwhile.
    bool Render(uint32_t i, double t, Root root);
    bool RenderChildren(uint32_t i, double p, Root root);
    bool Rewind(uint32_t i, Root root);
    bool Fire(Record& r, tween::detail::CallbackKind kind, Root root);
    // Fire, skipping the call when there is no callback (nothing ran, so the root lives).
    bool Call(Record& r, tween::detail::CallbackKind kind, Root root) {
        return !(r.c.callbacks & (1u << int(kind))) || Fire(r, kind, root);
    }
    void FinishIfComplete(uint32_t i);
    void Kill(uint32_t i, bool fireOnKill);
    void CompleteTop(uint32_t i);
    double TimelineEnd(const Record& r) const;  // infinity for endless loops
    int EffectiveLoops(const Record& r) const;
    int KillTarget(Slots::Id target, bool complete);
    template <class F>
    int ForTarget(Slots::Id target, F&& f);

    // Keeps depth raised for the life of a call into the service.
    struct Busy {
        Impl& m;
        explicit Busy(Impl& im) : m(im) { ++m.depth; }
        ~Busy() {
            if (--m.depth == 0) m.FlushReleases();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };
};

namespace tween::detail {
// The current engine's tween service, or none (logged).
TweenManager::Impl* CurrentTweens();
}  // namespace tween::detail

}  // namespace eng
