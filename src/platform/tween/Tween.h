#pragma once
// Tweens and sequences: values animated over time with an easing curve, as the game's interface,
// pickups, doors and hero animate.
//
//     using namespace eng::tween;
//     Move(transform(), {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([this] { Land(); });
//     Scale(icon, 1.02f, 0.095f).SetDelay(2.5f).SetLoops(12, LoopType::Yoyo).SetEase(Ease::InOutSine);
//     Sequence s = NewSequence();
//     s.AppendInterval(wait).Append(Rotate(t, {0, 180, 0}, 1)).SetLoops(-1, LoopType::Yoyo);
//     Float(0, 100, 0.6f, [this](float v) { ShowMoney(v); });
//
// Clocks. A tween runs on one update: Normal (after the frame's Update), Late (after LateUpdate) or
// Fixed (in every physics step, after FixedUpdate). It counts scaled time (stops at time scale 0)
// unless SetUnscaled makes it count real time. Fixed tweens advance only when physics steps run, and
// the engine runs none while the time scale is 0, so an unscaled Fixed tween also waits then.
//
// Lifetime. A tween plays at once (after its delay) and is killed when it completes, unless
// SetAutoKill(false). Tweens made on a transform are bound to its object; others can be bound with
// SetTarget. A tween whose target object (or component) is destroyed is killed silently at its next
// update: no completion, no kill callback. A tween keeps running while its target is inactive in the
// hierarchy, as a tweening library does; components that want it stopped kill it in OnDisable.
// Start values (where a move starts) are read when the tween first starts, after its delay.
//
// Handles. Tween and Sequence are small handles (index, version, owner). A handle to a tween that has
// completed or was killed is inert: every call on it does nothing and IsActive() is false. A tween
// placed in a sequence is driven by it: controls on the nested handle are ignored.
//
// Callbacks run on the main thread, inside the engine's tween update. They may create, kill, pause
// or complete any tween, their own included. Small captures (up to 32 bytes: a few pointers or
// handles) are stored inline, so making a tween from a warm pool does not allocate; bigger ones
// work but take a heap block. An exception escaping a callback is logged and the tween goes on.
//
// Widgets add typed overloads on top of the value tweens, e.g. for an image:
//     Tween Fade(Image& img, float alpha, float d) {
//         return tween::Fade([&img] { return img.color; }, [&img](Color c) { img.color = c; }, alpha, d)
//             .SetTarget(img);  // killed with the image, and by tween::Kill(img)
//     }
// Scroll positions and slider values are float (or Vec2) value tweens in the same way.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/InplaceFunction.h"
#include "platform/tween/TweenId.h"

namespace eng {

class SceneItem;
class Transform;

// Which of the engine's tween updates drives a tween.
enum class TweenUpdate : uint8_t { Normal, Late, Fixed };

namespace tween {

using UpdateKind = TweenUpdate;

// What happens at the end of each loop: start over, play backwards, or start over from where the
// last loop ended (a move of +1 moves +1 more each loop).
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

// How a rotation tween reaches its Euler target:
//   Fast          the shortest way per axis, never more than 180 degrees
//   FastBeyond360 exactly the difference of the angles, so 0 -> 720 turns twice
//   WorldAxisAdd  the target is added to the current rotation about the world axes
//   LocalAxisAdd  the target is added to the current rotation about the object's own axes
enum class RotateMode : uint8_t { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

enum class PathType : uint8_t { Linear, CatmullRom };
// The plane the object turns in when it faces along its path: full 3D (+Z forward), top-down
// (yaw only) or side-scroller (in the XY plane, +X forward, as a 2D interface image).
enum class PathMode : uint8_t { Full3D, TopDown2D, SideScroller2D };

struct PathOptions {
    PathType type = PathType::Linear;
    PathMode mode = PathMode::Full3D;
    int resolution = 10;        // samples per segment for constant speed along curved paths
    bool orientToPath = false;  // turn the object along its direction of travel
    float lookAhead = 0.01f;    // how far ahead (fraction of the path) the facing looks
};

// Full: each shake direction is a random turn of up to `randomness` degrees from the last.
// Harmonic: a steadier back-and-forth, with half the random turn.
enum class ShakeRandomness : uint8_t { Full, Harmonic };

struct TextOptions {
    bool richText = true;   // markup tags <...> are copied whole and not counted as typed letters
    bool scramble = false;  // letters not yet typed show as random capitals
};

using Callback = InplaceFunction<void(), 32>;

namespace detail {

enum class CallbackKind : uint8_t { Start, Update, StepComplete, Complete, Kill };

// The non-template half of a handle, in Tween.cpp.
class Controls {
public:
    // True while the tween exists: playing, paused or waiting its delay; false once killed or done.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played since its delay ended; with includeLoops false, within the current loop.
    float Elapsed(bool includeLoops = true) const;
    // One loop's length, or all loops' (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;

    // Kills it; with complete, it first jumps to its end and calls its completion (not for endless loops).
    void Kill(bool complete = false);
    void Pause();
    void Play();
    void TogglePause();
    // Back to the start values and playing; with includeDelay the delay is waited again.
    void Restart(bool includeDelay = true);
    // Jumps to the end, calling the completion callbacks; nothing for endless loops.
    void Complete();
    // Shows the tween at `seconds` of its whole run (delay excluded); completes it at or past the end.
    void Goto(float seconds, bool andPlay = false);

    explicit operator bool() const { return IsActive(); }
    TweenId Id() const { return id_; }
    bool operator==(const Controls& o) const { return id_ == o.id_; }

protected:
    void DoSetEase(Ease ease, float overshoot, float period);
    void DoSetDelay(float seconds);
    void DoSetLoops(int loops, LoopType type);
    void DoSetUpdate(TweenUpdate kind);
    void DoSetUnscaled(bool unscaled);
    void DoSetTimeScale(float scale);
    void DoSetRelative(bool relative);
    void DoSetAutoKill(bool autoKill);
    void DoSetTarget(const SceneItem& target);
    void DoSetTarget(const Transform& target);
    void DoSetCallback(CallbackKind kind, Callback&& fn);
    TweenId id_;
};

// Settings, chainable; Self keeps the handle type through a chain.
template <class Self>
class Settings : public Controls {
public:
    // Ease of the whole tween; overshoot and period tune Back, Elastic and Flash (see Evaluate).
    Self& SetEase(Ease ease, float overshoot = kEaseDefault, float period = 0) {
        DoSetEase(ease, overshoot, period);
        return self();
    }
    // Waited once, before the first loop. Set before the tween starts.
    Self& SetDelay(float seconds) {
        DoSetDelay(seconds);
        return self();
    }
    // Number of loops, -1 for endless. Set before adding the tween to a sequence.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        DoSetLoops(loops, type);
        return self();
    }
    Self& SetUpdate(TweenUpdate kind) {
        DoSetUpdate(kind);
        return self();
    }
    Self& SetUpdate(TweenUpdate kind, bool unscaled) {
        DoSetUpdate(kind);
        DoSetUnscaled(unscaled);
        return self();
    }
    // Real time instead of game time: runs while the game is paused at time scale 0.
    Self& SetUnscaled(bool unscaled = true) {
        DoSetUnscaled(unscaled);
        return self();
    }
    // Its own speed factor on top of its clock.
    Self& SetTimeScale(float scale) {
        DoSetTimeScale(scale);
        return self();
    }
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true) {
        DoSetRelative(relative);
        return self();
    }
    // With false, a completed tween stays (inactive playing) so it can be restarted; kill it yourself.
    Self& SetAutoKill(bool autoKill) {
        DoSetAutoKill(autoKill);
        return self();
    }
    // Binds the tween to an object or component: killed with it, found by tween::Kill(target).
    Self& SetTarget(const SceneItem& target) {
        DoSetTarget(target);
        return self();
    }
    Self& SetTarget(const Transform& target) {
        DoSetTarget(target);
        return self();
    }

    // When it first starts playing, after its delay.
    template <class F>
    Self& OnStart(F&& fn) {
        return On(CallbackKind::Start, std::forward<F>(fn));
    }
    // After every update that moved it.
    template <class F>
    Self& OnUpdate(F&& fn) {
        return On(CallbackKind::Update, std::forward<F>(fn));
    }
    // At the end of every loop, the last included.
    template <class F>
    Self& OnStepComplete(F&& fn) {
        return On(CallbackKind::StepComplete, std::forward<F>(fn));
    }
    // Once, when the last loop ends.
    template <class F>
    Self& OnComplete(F&& fn) {
        return On(CallbackKind::Complete, std::forward<F>(fn));
    }
    // When it is killed by code or after completing; not when its target vanished, nor at shutdown.
    template <class F>
    Self& OnKill(F&& fn) {
        return On(CallbackKind::Kill, std::forward<F>(fn));
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
    template <class F>
    Self& On(CallbackKind kind, F&& fn) {
        DoSetCallback(kind, Callback(std::forward<F>(fn)));
        return self();
    }
};

enum class ValueKind : uint8_t { Float, Vec2, Vec3, Color, Quat };
enum class AccessOp : uint8_t { Get, Set };
// Reads or writes a tweened value as up to four floats (or, for text, the shown string).
using Accessor = InplaceFunction<void(AccessOp, float*, const std::string*), 48>;

template <class T>
struct Values {
    static constexpr bool kSupported = false;
};
template <>
struct Values<float> {
    static constexpr bool kSupported = true;
    static constexpr ValueKind kKind = ValueKind::Float;
    static void Put(float v, float* o) { o[0] = v; }
    static float Take(const float* i) { return i[0]; }
};
template <>
struct Values<Vec2> {
    static constexpr bool kSupported = true;
    static constexpr ValueKind kKind = ValueKind::Vec2;
    static void Put(Vec2 v, float* o) { o[0] = v.x, o[1] = v.y; }
    static Vec2 Take(const float* i) { return {i[0], i[1]}; }
};
template <>
struct Values<Vec3> {
    static constexpr bool kSupported = true;
    static constexpr ValueKind kKind = ValueKind::Vec3;
    static void Put(Vec3 v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
    static Vec3 Take(const float* i) { return {i[0], i[1], i[2]}; }
};
template <>
struct Values<Color> {
    static constexpr bool kSupported = true;
    static constexpr ValueKind kKind = ValueKind::Color;
    static void Put(Color v, float* o) { o[0] = v.r, o[1] = v.g, o[2] = v.b, o[3] = v.a; }
    static Color Take(const float* i) { return {i[0], i[1], i[2], i[3]}; }
};
template <>
struct Values<Quat> {
    static constexpr bool kSupported = true;
    static constexpr ValueKind kKind = ValueKind::Quat;
    static void Put(Quat v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z, o[3] = v.w; }
    static Quat Take(const float* i) { return {i[0], i[1], i[2], i[3]}; }
};

template <class T, class G, class S>
Accessor MakeAccessor(G&& getter, S&& setter) {
    return [get = std::forward<G>(getter), set = std::forward<S>(setter)](AccessOp op, float* v,
                                                                          const std::string*) mutable {
        if (op == AccessOp::Get)
            Values<T>::Put(T(get()), v);
        else
            set(Values<T>::Take(v));
    };
}

// The creators behind the templates below (Tween.cpp). `mask` picks the components written
// (bit 0 = x/r ... bit 3 = a); `start` given skips reading it.
TweenId CreateValue(ValueKind kind, Accessor&& access, const float* end, float duration, uint8_t mask,
                    const float* start);
TweenId CreateText(Accessor&& access, std::string_view fullText, float duration, TextOptions options);
TweenId CreateDelayedCall(float delay, Callback&& fn, bool unscaled);

}  // namespace detail

class Tween : public detail::Settings<Tween> {
public:
    Tween() = default;
    explicit Tween(detail::TweenId id) { id_ = id; }
};

// Tweens placed on one timeline and played as one tween, with its own delay, loops and ease
// (Linear unless set). Build it before it starts: a tween added must be new (not yet started, not
// in another sequence); a nested tween's delay is kept as time before it, and endless loops inside
// a sequence play once. A callback fires whenever the timeline passes its time, forwards or
// backwards (one where a yoyo turns round fires once). Restart loops show every tween back at its
// start, the first one added winning; incremental loops carry each transform tween on by what the
// loop moved its property, so a chain of moves goes on from where it ended (value tweens carry on
// by their own change; nested sequences are not carried).
class Sequence : public detail::Settings<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(detail::TweenId id) { id_ = id; }
    operator Tween() const { return Tween(id_); }

    // After everything added so far.
    Sequence& Append(const detail::Controls& t);
    // At the same time as the last tween appended, joined or inserted.
    Sequence& Join(const detail::Controls& t);
    // At `atSeconds` from the sequence's start.
    Sequence& Insert(float atSeconds, const detail::Controls& t);
    Sequence& AppendInterval(float seconds);
    // Shifts everything added so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    template <class F>
    Sequence& AppendCallback(F&& fn) {
        return DoInsertCallback(-1, Callback(std::forward<F>(fn)));
    }
    template <class F>
    Sequence& InsertCallback(float atSeconds, F&& fn) {
        return DoInsertCallback(atSeconds < 0 ? 0 : atSeconds, Callback(std::forward<F>(fn)));
    }

private:
    Sequence& DoInsertCallback(float atSeconds, Callback&& fn);  // negative: at the end
};

// ---- Transform tweens (bound to the transform's object) ----

Tween Move(Transform& t, Vec3 to, float duration);
Tween LocalMove(Transform& t, Vec3 to, float duration);
Tween MoveX(Transform& t, float to, float duration);
Tween MoveY(Transform& t, float to, float duration);
Tween MoveZ(Transform& t, float to, float duration);
Tween LocalMoveX(Transform& t, float to, float duration);
Tween LocalMoveY(Transform& t, float to, float duration);
Tween LocalMoveZ(Transform& t, float to, float duration);
// To Euler angles (degrees).
Tween Rotate(Transform& t, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& t, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
// To a rotation, the short way.
Tween RotateQuaternion(Transform& t, Quat to, float duration);
Tween LocalRotateQuaternion(Transform& t, Quat to, float duration);
// Turns +Z towards a world point; verticalOnly turns about the vertical axis only (a hero facing
// its target). The direction is taken when the tween starts.
Tween LookAt(Transform& t, Vec3 towards, float duration, bool verticalOnly = false, Vec3 up = Vec3::Up());
// Local scale.
Tween Scale(Transform& t, Vec3 to, float duration);
Tween Scale(Transform& t, float to, float duration);
Tween ScaleX(Transform& t, float to, float duration);
Tween ScaleY(Transform& t, float to, float duration);
Tween ScaleZ(Transform& t, float to, float duration);
// Hops `numJumps` times, `power` high, while moving to `to`; the ease applies to the whole jump.
Tween Jump(Transform& t, Vec3 to, float power, int numJumps, float duration);
Tween LocalJump(Transform& t, Vec3 to, float power, int numJumps, float duration);
// Swings by `punch` and back, `vibrato` swings a second, each back-swing `elasticity` (0..1) as far;
// ends where it began. Local position, local scale, local Euler angles.
Tween PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Random shakes of up to `strength` per axis, `vibrato` a second, each direction turned by up to
// `randomness` degrees from the last; fadeOut shrinks them to nothing. Drawn from the engine's
// random generator when made, so a seeded run shakes the same way. Ends where it began.
Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
Tween ShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true, ShakeRandomness mode = ShakeRandomness::Full);
// Through the waypoints from where the object is when the tween starts, at constant speed.
Tween Path(Transform& t, std::span<const Vec3> waypoints, float duration, const PathOptions& options = {});
Tween LocalPath(Transform& t, std::span<const Vec3> waypoints, float duration, const PathOptions& options = {});

// ---- Value tweens (bind with SetTarget) ----

// Any float, Vec2, Vec3, Color or Quat reached through a getter and a setter.
template <class T, class G, class S>
Tween To(G&& getter, S&& setter, const T& endValue, float duration) {
    static_assert(detail::Values<T>::kSupported, "tween::To works on float, Vec2, Vec3, Color and Quat");
    float end[4] = {0, 0, 0, 0};
    detail::Values<T>::Put(endValue, end);
    return Tween(detail::CreateValue(detail::Values<T>::kKind,
                                     detail::MakeAccessor<T>(std::forward<G>(getter), std::forward<S>(setter)), end,
                                     duration, 0xF, nullptr));
}
// From one number to another, handing each value to onUpdate(float).
template <class F>
Tween Float(float from, float to, float duration, F&& onUpdate) {
    float end[4] = {to, 0, 0, 0}, start[4] = {from, 0, 0, 0};
    detail::Accessor access = [fn = std::forward<F>(onUpdate)](detail::AccessOp op, float* v,
                                                               const std::string*) mutable {
        if (op == detail::AccessOp::Set) fn(v[0]);
    };
    return Tween(detail::CreateValue(detail::ValueKind::Float, std::move(access), end, duration, 0xF, start));
}
// Only the alpha of a colour.
template <class G, class S>
Tween Fade(G&& getColor, S&& setColor, float endAlpha, float duration) {
    float end[4] = {0, 0, 0, endAlpha};
    return Tween(detail::CreateValue(detail::ValueKind::Color,
                                     detail::MakeAccessor<Color>(std::forward<G>(getColor), std::forward<S>(setColor)),
                                     end, duration, 0x8, nullptr));
}
template <class G, class S>
Tween ColorTo(G&& getColor, S&& setColor, Color endColor, float duration) {
    return To<Color>(std::forward<G>(getColor), std::forward<S>(setColor), endColor, duration);
}
// An image's fill amount (0..1), a slider's value, a scroll view's normalised position.
template <class G, class S>
Tween FillAmount(G&& getFill, S&& setFill, float endFill, float duration) {
    return To<float>(std::forward<G>(getFill), std::forward<S>(setFill), endFill, duration);
}
// Types `fullText` in over the duration, from an empty text; setter(const std::string&) gets the
// text shown each time it changes. UTF-8 letters are typed whole.
template <class S>
Tween Text(S&& setter, std::string_view fullText, float duration, TextOptions options = {}) {
    detail::Accessor access = [set = std::forward<S>(setter)](detail::AccessOp op, float*,
                                                              const std::string* text) mutable {
        if (op == detail::AccessOp::Set && text) set(*text);
    };
    return Tween(detail::CreateText(std::move(access), fullText, duration, options));
}
// Calls fn after `delay` seconds (real seconds when unscaled): a tween with nothing to animate.
template <class F>
Tween DelayedCall(float delay, F&& fn, bool unscaled = false) {
    return Tween(detail::CreateDelayedCall(delay, Callback(std::forward<F>(fn)), unscaled));
}

Sequence NewSequence();

// ---- By target, and the whole service ----

// Each returns how many top-level tweens it touched (tweens inside sequences are left to them).
int Kill(const SceneItem& target, bool complete = false);
int Kill(const Transform& target, bool complete = false);
int Pause(const SceneItem& target);
int Pause(const Transform& target);
int Play(const SceneItem& target);
int Play(const Transform& target);
bool IsTweening(const SceneItem& target);
bool IsTweening(const Transform& target);
// Kills every tween without callbacks.
void KillAll();
// Reserves room so that this many tweens and sequences alive at once need no new memory.
void SetTweensCapacity(int tweeners, int sequences);
// The ease of tweens made from now on (OutQuad unless changed); sequences stay Linear.
void SetDefaultEase(Ease ease);

}  // namespace tween

// The engine's tween service; game code uses the eng::tween functions, which reach the current
// engine's manager.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances the tweens of one update kind by their clock: scaledDt (game time) or unscaledDt
    // (real time), times their own time scale. The engine calls it once per physics step with
    // Fixed, and each frame with Normal (after Update) and Late (after LateUpdate).
    void Update(TweenUpdate kind, float scaledDt, float unscaledDt);
    // Kills every tween and sequence without callbacks (the engine's shutdown).
    void KillAll();
    void SetCapacity(int tweeners, int sequences);
    void SetDefaultEase(tween::Ease ease);

    // Diagnostics: tweens and sequences alive (nested ones included), and records in the pool.
    int AliveCount() const;
    int PoolSize() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
