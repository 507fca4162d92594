#pragma once
// A small animation state machine, as the hero's model uses it: float, bool and trigger parameters
// written by game code, states that play for a length (looping or not) and raise named events at
// clip times, and transitions between states on conditions over the parameters, with or without an
// exit time. After each evaluation an inverse-kinematics pass lets listeners place the hands (and
// feet) at targets; the goals are kept as plain data, and optional bone objects are moved to them.
// Headless and deterministic: nothing here draws or blends meshes; the presentation reads the
// current state, its time and the parameters.
//
// One evaluation (LateUpdate, so every Update and physics step of the frame has written its
// parameters), with dt = scaled frame time × speed:
//   1. The current state's time advances by dt × its own speed (× its speed parameter, if any); the
//      events it passes fire, in time order (a looping state fires each loop's events, at most
//      kMaxLoopsPerStep loops per step). A running cross-fade advances too.
//   2. Unless a cross-fade is running, the first transition whose conditions all hold (and whose
//      exit time is reached) fires: transitions from any state first, then those from the current
//      state, each group in the order added. At most one transition fires per evaluation. The
//      triggers its conditions test are consumed. A transition from any state never re-enters the
//      state it leads to, unless canTransitionToSelf.
//   3. The IK pass: every goal's weights go back to 0, onAnimatorIK is raised, then each goal with
//      a bone and a weight above 0 moves that bone towards the goal by the weight.
// Triggers stay set until a transition consumes them or ResetTrigger clears them.
//
// Bad input never stops the machine: a controller that does not validate logs its reason once and
// plays nothing; writing a parameter that does not exist, or with the wrong kind, logs a warning
// once per name and changes nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Object.h"

namespace eng {

enum class AnimatorParameterType : uint8_t { Float, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    // If: the bool is true or the trigger is set. IfNot: the bool is false (not for triggers).
    // Greater, Less: the float compared strictly with the threshold.
    enum class Mode : uint8_t { If, IfNot, Greater, Less };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorEventMarker {
    float time = 0;    // seconds into the state at speed 1
    std::string name;  // e.g. "ThrowObjAnim"
};

struct AnimatorStateDef {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = true;  // else it holds its last frame
    float speed = 1;
    std::string speedParameter;  // a float parameter that multiplies the speed; empty for none
    std::vector<AnimatorEventMarker> events;
};

struct AnimatorTransitionDef {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;     // the source state's normalised time (loops counted) it waits for
    float duration = 0.1f;  // cross-fade, seconds
    bool canTransitionToSelf = false;
};

// The shared description of a state machine; one controller serves every copy of a model.
// Build it, then Validate() once: it checks every name and resolves them to indices.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;
    std::string defaultState;  // empty: the first state

    AnimatorController& AddFloat(std::string n, float def = 0);
    AnimatorController& AddBool(std::string n, bool def = false);
    AnimatorController& AddTrigger(std::string n);
    AnimatorController& AddState(AnimatorStateDef s);
    AnimatorController& AddTransition(AnimatorTransitionDef t);

    // True when usable; otherwise `error` says what is wrong ("transition 2 (Idle -> Run): no
    // parameter 'Speed'"). A controller is used only after it validated.
    bool Validate(std::string& error);
    bool IsValid() const { return valid_; }

    // ---- resolved by Validate ----
    struct Cond {
        int parameter;
        AnimatorCondition::Mode mode;
        float threshold;
    };
    struct Trans {
        int from;  // -1: any state
        int to;
        std::vector<Cond> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
        bool canTransitionToSelf;
    };
    int ParameterIndex(int hash) const;
    int StateIndex(std::string_view stateName) const;
    const std::vector<int>& ParameterHashes() const { return hashes_; }
    const std::vector<Trans>& Resolved() const { return resolved_; }
    const std::vector<int>& StateSpeedParameters() const { return speedParams_; }
    int DefaultStateIndex() const { return defaultIndex_; }

private:
    std::vector<int> hashes_;
    std::vector<Trans> resolved_;
    std::vector<int> speedParams_;
    int defaultIndex_ = 0;
    bool valid_ = false;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

enum class AvatarIKGoal : uint8_t { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
inline constexpr int kAvatarIKGoalCount = 4;

class Animator : public Component {
public:
    static constexpr int kMaxLoopsPerStep = 4;

    // The id of a parameter name, for writes in hot paths without string compares. FNV-1a: the
    // same on every run and machine, so ids can be kept in constants.
    static constexpr int StringToHash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= uint32_t(static_cast<unsigned char>(c));
            h *= 16777619u;
        }
        return int(h);
    }

    // ---- set by the designer ----
    AnimatorControllerRef controller;  // validated; see AnimatorController
    float speed = 1;
    bool unscaledTime = false;  // else it stops with the game at time scale 0
    bool ikPass = true;
    // Bones moved by the IK pass, by goal; empty ones are left alone.
    std::array<Handle<Object>, kAvatarIKGoalCount> ikBones{};

    // Raised with the event's name when a state passes one of its markers.
    Event<const std::string&> onEvent;
    // Raised during the IK pass with the layer (always 0); listeners set the goals.
    Event<int> onAnimatorIK;

    // ---- parameters ----
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name) { SetTriggerState(StringToHash(name), true, name); }
    void SetTrigger(int id) { SetTriggerState(id, true, {}); }
    void ResetTrigger(std::string_view name) { SetTriggerState(StringToHash(name), false, name); }
    void ResetTrigger(int id) { SetTriggerState(id, false, {}); }
    // Whether a trigger is set and waiting for a transition.
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // ---- states ----
    // Switches to the state at once (no cross-fade), at a normalised time; false when unknown.
    bool Play(std::string_view stateName, float normalizedTime = 0);
    // The current state's name; empty when nothing plays.
    std::string_view CurrentStateName() const;
    int CurrentStateIndex() const { return current_; }
    bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
    // Seconds and normalised time (loops counted: 2.5 is half way through the third loop).
    float StateTime() const { return float(stateTime_); }
    float NormalizedTime() const;
    bool IsInTransition() const { return fadeLeft_ > 0; }
    // The state being faded out, while a cross-fade runs; empty otherwise.
    std::string_view PreviousStateName() const;
    // How many transitions have fired since the animator started (for tests and diagnostics).
    int TransitionCount() const { return transitions_; }

    // ---- inverse kinematics, for the listeners of onAnimatorIK ----
    void SetIKPosition(AvatarIKGoal goal, Vec3 p) { ik_[size_t(goal)].position = p; }
    void SetIKRotation(AvatarIKGoal goal, Quat q) { ik_[size_t(goal)].rotation = q; }
    void SetIKPositionWeight(AvatarIKGoal goal, float w) { ik_[size_t(goal)].positionWeight = mathf::Clamp01(w); }
    void SetIKRotationWeight(AvatarIKGoal goal, float w) { ik_[size_t(goal)].rotationWeight = mathf::Clamp01(w); }
    struct IKGoalState {
        Vec3 position{};
        Quat rotation{};
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    // The goal as the last IK pass left it.
    const IKGoalState& GetIKGoal(AvatarIKGoal goal) const { return ik_[size_t(goal)]; }
    Vec3 GetIKPosition(AvatarIKGoal goal) const { return ik_[size_t(goal)].position; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[size_t(goal)].positionWeight; }

    // One evaluation of `dt` seconds (what LateUpdate does with the frame's time × speed).
    void Evaluate(float dt);
    // Parameters back to their defaults, the default state from its start, triggers cleared.
    void Rebind();

    void Awake() override;
    void LateUpdate() override;
    std::string_view TypeName() const override { return "Animator"; }

private:
    union Value {
        float f;
        bool b;
    };
    bool Ready();
    int Find(int id, std::string_view name, AnimatorParameterType want, const char* op);
    void SetFloat(int id, float value, std::string_view name);
    void SetBool(int id, bool value, std::string_view name);
    void SetTriggerState(int id, bool on, std::string_view name);
    void Warn(int id, std::string_view name, const std::string& text);
    bool Holds(const AnimatorController::Cond& c) const;
    void Advance(float dt);
    // Fires the markers in [from, to) of the state's own time (the end included with includeEnd);
    // false when a listener switched state, which ends this step's events.
    bool FireEvents(const AnimatorStateDef& s, double from, double to, bool includeEnd);
    bool TryTransition();
    void Enter(int state, float duration, float normalizedTime);
    void RunIK();

    AnimatorControllerRef bound_;  // the controller the values belong to
    std::vector<Value> values_;
    std::vector<int> warned_;
    bool invalidLogged_ = false;
    int current_ = -1;
    int previous_ = -1;
    double stateTime_ = 0;  // double, so long-running loops keep their events in step
    uint32_t enters_ = 0;   // bumped on every state change, so events stop when a listener switches
    float fadeLeft_ = 0;
    int transitions_ = 0;
    std::array<IKGoalState, kAvatarIKGoalCount> ik_{};
    struct Rest {
        Slots::Id bone{};  // the bone the pose was taken from
        Vec3 localPosition{};
        Quat localRotation{};
    };
    std::array<Rest, kAvatarIKGoalCount> rest_{};
};

}  // namespace eng
