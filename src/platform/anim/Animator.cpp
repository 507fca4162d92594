/*
 * Turns a controller's named parameters, states and transitions into index tables, then runs the
 * resulting state machine one time step at a time. Validate builds the tables, and nothing plays
 * or accepts a value until it has succeeded. Ready binds the controller lazily by comparing
 * pointers, and Rebind sizes the values to match its parameter list. Evaluate then advances time
 * and fires events, tries one transition and runs the IK pass, in that order. Listeners may switch
 * state in the middle of a step, so each state change bumps enters_, and the event code compares
 * it with an earlier copy to know when to stop.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/log/Log.h"
#include "platform/loop/Time.h"

namespace eng {

namespace {

// The article belongs to the text because callers splice it into sentences such as "is a bool, not
// a float".
const char* KindName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "a float";
        case AnimatorParameterType::Bool:
            return "a bool";
        case AnimatorParameterType::Trigger:
            return "a trigger";
    }
    return "unknown";
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

// ---------------------------------------------------------------- controller

AnimatorController& AnimatorController::AddFloat(std::string n, float def) {
    parameters.push_back({std::move(n), AnimatorParameterType::Float, def, false});
    valid_ = false;
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string n, bool def) {
    parameters.push_back({std::move(n), AnimatorParameterType::Bool, 0, def});
    valid_ = false;
    return *this;
}

// A trigger has no default to choose; it starts cleared.
AnimatorController& AnimatorController::AddTrigger(std::string n) {
    parameters.push_back({std::move(n), AnimatorParameterType::Trigger, 0, false});
    valid_ = false;
    return *this;
}

AnimatorController& AnimatorController::AddState(AnimatorStateDef s) {
    states.push_back(std::move(s));
    valid_ = false;
    return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransitionDef t) {
    transitions.push_back(std::move(t));
    valid_ = false;
    return *this;
}

// The result indexes hashes_, the parameters and an animator's values_ alike, since all three keep
// the same order. During Validate it searches only the parameters accepted so far, which is how an
// id collision is found.
int AnimatorController::ParameterIndex(int hash) const {
    for (size_t i = 0; i < hashes_.size(); ++i)
        if (hashes_[i] == hash) return int(i);
    return -1;
}

int AnimatorController::StateIndex(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return int(i);
    return -1;
}

// Rebuilds every table from nothing, so it can be called again after changes. It stops at the
// first problem, and valid_ turns true only at the very end.
bool AnimatorController::Validate(std::string& error) {
    valid_ = false;
    hashes_.clear();
    resolved_.clear();
    speedParams_.clear();
    const std::string who = "controller '" + name + "': ";
    // Empties the tables again, so a failed run leaves no half-built indices behind. It returns
    // false so that each check can report and leave in one statement.
    auto fail = [&](std::string text) {
        error = who + std::move(text);
        hashes_.clear();
        resolved_.clear();
        speedParams_.clear();
        return false;
    };

    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const AnimatorParameter& p = parameters[i];
        if (p.name.empty()) return fail("parameter " + std::to_string(i) + " has no name");
        if (!seen.insert(p.name).second) return fail("parameter '" + p.name + "' is declared twice");
        if (p.type == AnimatorParameterType::Float && !Finite(p.defaultFloat))
            return fail("parameter '" + p.name + "' has a default that is not a number");
        // Equal names were rejected just above, so a match here means two different names hash to
        // the same id. Lookups go by id alone and could not tell them apart.
        int h = Animator::StringToHash(p.name);
        if (ParameterIndex(h) >= 0) return fail("parameters '" + p.name + "' and another share an id; rename one");
        hashes_.push_back(h);
    }
    auto paramOf = [&](const std::string& n) {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].name == n) return int(i);
        return -1;
    };

    if (states.empty()) return fail("has no state");
    seen.clear();
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorStateDef& s = states[i];
        const std::string at = "state '" + s.name + "': ";
        if (s.name.empty()) return fail("state " + std::to_string(i) + " has no name");
        if (!seen.insert(s.name).second) return fail("state '" + s.name + "' is declared twice");
        // Zero is refused because normalised time and the loop arithmetic divide by the length. A
        // speed of 0 is allowed and simply holds the state.
        if (!Finite(s.length) || s.length <= 0) return fail(at + "length must be above 0");
        if (!Finite(s.speed) || s.speed < 0) return fail(at + "speed must be 0 or more");
        int sp = -1;
        if (!s.speedParameter.empty()) {
            sp = paramOf(s.speedParameter);
            if (sp < 0) return fail(at + "no parameter '" + s.speedParameter + "'");
            if (parameters[size_t(sp)].type != AnimatorParameterType::Float)
                return fail(at + "speed parameter '" + s.speedParameter + "' is not a float");
        }
        // Pushed for every state, -1 included, so that this table can be indexed by state number.
        speedParams_.push_back(sp);
        float last = 0;
        for (const AnimatorEventMarker& m : s.events) {
            if (!Finite(m.time) || m.time < 0 || m.time > s.length)
                return fail(at + "event '" + m.name + "' lies outside the state's length");
            // FireEvents walks the markers in list order, so this check is what makes events fire
            // in time order. Equal times pass and keep the order they were listed in.
            if (m.time < last) return fail(at + "events are not in time order");
            last = m.time;
        }
    }
    // Index 0 exists here because an empty state list has already failed.
    defaultIndex_ = defaultState.empty() ? 0 : StateIndex(defaultState);
    if (defaultIndex_ < 0) return fail("no default state '" + defaultState + "'");

    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransitionDef& t = transitions[i];
        const std::string at =
            "transition " + std::to_string(i) + " (" + (t.from.empty() ? "any" : t.from) + " -> " + t.to + "): ";
        Trans r;
        // -1 stands both for "any state" and for a failed lookup; the next line separates the two
        // by testing whether a name was given.
        r.from = t.from.empty() ? -1 : StateIndex(t.from);
        if (r.from < 0 && !t.from.empty()) return fail(at + "no state '" + t.from + "'");
        r.to = StateIndex(t.to);
        if (r.to < 0) return fail(at + "no state '" + t.to + "'");
        // With neither, nothing would hold the transition back, and it would fire as soon as its
        // source state allowed.
        if (t.conditions.empty() && !t.hasExitTime) return fail(at + "has neither a condition nor an exit time");
        if (!Finite(t.duration) || t.duration < 0) return fail(at + "duration must be 0 or more");
        if (!Finite(t.exitTime) || t.exitTime < 0) return fail(at + "exit time must be 0 or more");
        for (const AnimatorCondition& c : t.conditions) {
            int p = paramOf(c.parameter);
            if (p < 0) return fail(at + "no parameter '" + c.parameter + "'");
            AnimatorParameterType type = parameters[size_t(p)].type;
            bool ok = false;
            // Each mode must suit the kind of parameter, because Holds reads the bool or the float
            // of a union by mode alone. A trigger accepts If but not IfNot; Greater and Less need
            // a float and a finite threshold.
            switch (c.mode) {
                case AnimatorCondition::Mode::If:
                    ok = type != AnimatorParameterType::Float;
                    break;
                case AnimatorCondition::Mode::IfNot:
                    ok = type == AnimatorParameterType::Bool;
                    break;
                case AnimatorCondition::Mode::Greater:
                case AnimatorCondition::Mode::Less:
                    ok = type == AnimatorParameterType::Float && Finite(c.threshold);
                    break;
            }
            if (!ok) return fail(at + "condition on '" + c.parameter + "' does not suit " + KindName(type));
            r.conditions.push_back({p, c.mode, c.threshold});
        }
        r.hasExitTime = t.hasExitTime;
        r.exitTime = t.exitTime;
        r.duration = t.duration;
        r.canTransitionToSelf = t.canTransitionToSelf;
        resolved_.push_back(std::move(r));
    }
    valid_ = true;
    error.clear();
    return true;
}

// ---------------------------------------------------------------- binding and parameters

bool Animator::Ready() {
    if (controller != bound_) Rebind();
    if (!bound_) return false;
    if (!bound_->IsValid()) {
        // Logged once per binding; Rebind clears the flag, so another controller gets its own
        // message.
        if (!invalidLogged_) {
            invalidLogged_ = true;
            Log::Error("Animator on " + gameObject().name() + ": controller '" + bound_->name +
                       "' did not validate; nothing plays");
        }
        return false;
    }
    return true;
}

// Validate must have succeeded before a controller is bound, since the values are sized and filled
// only here. The list of warnings already given and the transition count are kept.
void Animator::Rebind() {
    bound_ = controller;
    invalidLogged_ = false;
    values_.clear();
    current_ = previous_ = -1;
    stateTime_ = 0;
    fadeLeft_ = 0;
    // Lets a listener rebind from inside an event: the changed count ends the marker loop that
    // raised it.
    ++enters_;
    if (!bound_ || !bound_->IsValid()) return;
    values_.resize(bound_->parameters.size());
    for (size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameter& p = bound_->parameters[i];
        // Only the union member that matches the parameter's kind is written, and later reads
        // follow the same kind. Triggers always end up false.
        if (p.type == AnimatorParameterType::Float)
            values_[i].f = p.defaultFloat;
        else
            values_[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    }
    current_ = bound_->DefaultStateIndex();
}

// One warning per id for the life of the animator, whatever the text: after a missing parameter is
// reported by SetFloat, SetBool on the same id stays quiet.
void Animator::Warn(int id, std::string_view name, const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
    warned_.push_back(id);
    (void)name;
    Log::Warning("Animator on " + gameObject().name() + ": " + text);
}

// Gives the index of a parameter of the wanted kind, or -1 after a warning. When only an id is
// known, the message shows it as "#" and the number.
int Animator::Find(int id, std::string_view name, AnimatorParameterType want, const char* op) {
    std::string shown = name.empty() ? "#" + std::to_string(id) : std::string(name);
    if (!Ready()) {
        // An invalid controller adds no warning here, because Ready has already logged it.
        if (!bound_) Warn(id, name, std::string(op) + " '" + shown + "' without a controller");
        return -1;
    }
    int i = bound_->ParameterIndex(id);
    if (i < 0) {
        Warn(id, name, std::string(op) + ": no parameter '" + shown + "'");
        return -1;
    }
    AnimatorParameterType have = bound_->parameters[size_t(i)].type;
    if (have != want) {
        Warn(id, name,
             std::string(op) + ": parameter '" + bound_->parameters[size_t(i)].name + "' is " + KindName(have) +
                 ", not " + KindName(want));
        return -1;
    }
    return i;
}

void Animator::SetFloat(int id, float value, std::string_view name) {
    int i = Find(id, name, AnimatorParameterType::Float, "SetFloat");
    if (i < 0) return;
    if (!std::isfinite(value)) {
        // The altered id gives this warning its own entry in warned_, so it neither hides nor is
        // hidden by one about the parameter itself.
        Warn(id ^ 0x5f3759df, name,
             "SetFloat: '" + bound_->parameters[size_t(i)].name + "' ignores a value that is not a number");
        return;
    }
    values_[size_t(i)].f = value;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
    int i = Find(id, name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) values_[size_t(i)].b = value;
}

void Animator::SetTriggerState(int id, bool on, std::string_view name) {
    int i = Find(id, name, AnimatorParameterType::Trigger, on ? "SetTrigger" : "ResetTrigger");
    if (i >= 0) values_[size_t(i)].b = on;
}

// Being const, the getters cannot rebind. Between assigning a new controller and the next call
// that binds it, they return 0 or false rather than that controller's defaults or the old values.
float Animator::GetFloat(int id) const {
    if (!bound_ || !bound_->IsValid() || bound_ != controller) return 0;
    int i = bound_->ParameterIndex(id);
    if (i < 0 || bound_->parameters[size_t(i)].type != AnimatorParameterType::Float) return 0;
    return values_[size_t(i)].f;
}

bool Animator::GetBool(int id) const {
    if (!bound_ || !bound_->IsValid() || bound_ != controller) return false;
    int i = bound_->ParameterIndex(id);
    if (i < 0 || bound_->parameters[size_t(i)].type != AnimatorParameterType::Bool) return false;
    return values_[size_t(i)].b;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    if (!bound_ || !bound_->IsValid() || bound_ != controller) return false;
    int i = bound_->ParameterIndex(StringToHash(name));
    if (i < 0 || bound_->parameters[size_t(i)].type != AnimatorParameterType::Trigger) return false;
    return values_[size_t(i)].b;
}

// Asks the assigned controller rather than the bound one, so it answers correctly even before
// binding.
bool Animator::HasParameter(std::string_view name) const {
    return controller && controller->IsValid() && controller->ParameterIndex(StringToHash(name)) >= 0;
}

// ---------------------------------------------------------------- states

std::string_view Animator::CurrentStateName() const {
    if (!bound_ || current_ < 0 || bound_ != controller) return {};
    return bound_->states[size_t(current_)].name;
}

std::string_view Animator::PreviousStateName() const {
    if (!bound_ || previous_ < 0 || fadeLeft_ <= 0) return {};
    return bound_->states[size_t(previous_)].name;
}

// Keeps counting past 1 for states that do not loop too: with a length of 2 s and 5 s elapsed it
// gives 2.5.
float Animator::NormalizedTime() const {
    if (!bound_ || current_ < 0) return 0;
    return float(stateTime_ / double(bound_->states[size_t(current_)].length));
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!Ready()) return false;
    int s = bound_->StateIndex(stateName);
    if (s < 0) {
        // The altered hash keeps an unknown state apart from a parameter of the same name in the
        // warning list.
        Warn(StringToHash(stateName) ^ 0x2545f491, stateName, "Play: no state '" + std::string(stateName) + "'");
        return false;
    }
    // Restarts the state even if it is already current, and ends any running cross-fade. Negative
    // or non-finite times become 0.
    Enter(s, 0, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
    return true;
}

// The one place where a playing state is replaced. A fade needs both a duration and a state to
// fade from; otherwise the switch is immediate. A normalised time of 0.5 in a 4 s state starts it
// at 2 s.
void Animator::Enter(int state, float duration, float normalizedTime) {
    bool fade = duration > 0 && current_ >= 0;
    previous_ = fade ? current_ : -1;
    fadeLeft_ = fade ? duration : 0;
    current_ = state;
    stateTime_ = double(normalizedTime) * double(bound_->states[size_t(state)].length);
    ++enters_;
}

bool Animator::FireEvents(const AnimatorStateDef& s, double from, double to, bool includeEnd) {
    const uint32_t stamp = enters_;
    for (const AnimatorEventMarker& m : s.events) {
        double t = m.time;
        // The open end leaves a marker on a step boundary to the next step: with steps [0, 0.5)
        // and [0.5, 1), a marker at 0.5 fires once, in the second.
        bool inside = t >= from && (t < to || (includeEnd && t <= to));
        if (!inside) continue;
        onEvent.Raise(m.name);
        if (enters_ != stamp) return false;
    }
    return true;
}

void Animator::Advance(float dt) {
    // The fade runs down before the state's own speed is applied, so a held state still finishes
    // fading. A fade that ends here leaves TryTransition free to act in the same evaluation.
    if (fadeLeft_ > 0) {
        fadeLeft_ -= dt;
        if (fadeLeft_ <= 0) {
            fadeLeft_ = 0;
            previous_ = -1;
        }
    }
    if (current_ < 0) return;
    const AnimatorStateDef& s = bound_->states[size_t(current_)];
    float rate = s.speed;
    int sp = bound_->StateSpeedParameters()[size_t(current_)];
    if (sp >= 0) rate *= values_[size_t(sp)].f;
    double step = double(dt) * double(rate);
    if (!(step > 0)) return;  // negative or not-a-number speeds hold the state

    const double from = stateTime_, to = from + step, len = s.length;
    const uint32_t stamp = enters_;
    if (!s.events.empty()) {
        // With a length of 1, a step from 0.9 to 1.1 covers [0.9, 1.0] with the end included. The
        // next step starts at 1.1, past the length, and fires nothing.
        if (!s.loop) {
            // A state that holds its end fires a marker at the very end once, when it gets there.
            if (from < len && !FireEvents(s, from, std::min(to, len), to >= len)) return;
        } else {
            // Splits the step at loop edges. For a length of 2, going from 1.5 to 4.5 fires [1.5,
            // 2), then [0, 2), then [0, 0.5). Beyond the loop limit the remaining markers are
            // skipped, but time still moves the full step.
            double t = from;
            for (int loops = 0; t < to && loops < kMaxLoopsPerStep; ++loops) {
                double loopStart = std::floor(t / len) * len;
                double segEnd = std::min(to, loopStart + len);
                if (segEnd <= t) break;  // rounding at a loop's edge
                if (!FireEvents(s, t - loopStart, segEnd - loopStart, false)) return;
                t = segEnd;
            }
        }
    }
    // Time is neither wrapped nor clamped, which lets exit times above 1 be reached. If a listener
    // switched state, the new state's start time must not be overwritten.
    if (enters_ == stamp) stateTime_ = to;
}

bool Animator::Holds(const AnimatorController::Cond& c) const {
    const Value& v = values_[size_t(c.parameter)];
    switch (c.mode) {
        case AnimatorCondition::Mode::If:
            return v.b;
        case AnimatorCondition::Mode::IfNot:
            return !v.b;
        case AnimatorCondition::Mode::Greater:
            return v.f > c.threshold;
        case AnimatorCondition::Mode::Less:
            return v.f < c.threshold;
    }
    return false;
}

bool Animator::TryTransition() {
    if (fadeLeft_ > 0 || current_ < 0) return false;
    const auto& all = bound_->Resolved();
    // The first pass takes only transitions from any state, the second only those from the current
    // one; from is -1 for the former and so never matches current_ in the second.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorController::Trans& t : all) {
            bool any = t.from < 0;
            if (pass == 0 ? !any : t.from != current_) continue;
            if (any && t.to == current_ && !t.canTransitionToSelf) continue;
            // Loops count: an exit time of 1.5 on a 2 s state waits until 3 s have passed.
            if (t.hasExitTime && NormalizedTime() < t.exitTime) continue;
            bool ok = true;
            for (const auto& c : t.conditions) ok = ok && Holds(c);
            if (!ok) continue;
            // Triggers are cleared only once the whole transition is certain to fire, so one whose
            // other conditions fail leaves them set for a later try.
            for (const auto& c : t.conditions)
                if (bound_->parameters[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
                    values_[size_t(c.parameter)].b = false;
            // The new state starts at 0; time the old state ran beyond its exit is not carried
            // over. Its markers are first considered in the next evaluation.
            Enter(t.to, t.duration, 0);
            ++transitions_;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- IK and the frame

void Animator::RunIK() {
    // Listeners must set their weights again on every pass, while goal positions and rotations
    // persist. This has to come before the event, or it would wipe what they set.
    for (IKGoalState& g : ik_) g.positionWeight = g.rotationWeight = 0;
    onAnimatorIK.Raise(0);
    for (size_t i = 0; i < ik_.size(); ++i) {
        Object* bone = ikBones[i].get();
        if (!bone) continue;
        Transform& t = bone->transform();
        Rest& r = rest_[i];
        // The rest pose is taken when this slot first sees a bone, and again when a different one
        // is assigned. It must be read before the goal moves the bone.
        if (!(r.bone == bone->SlotId())) r = Rest{bone->SlotId(), t.localPosition(), t.localRotation()};
        // Each pass starts from the bone's own pose, so a goal that goes away lets the bone return.
        t.SetLocalPosition(r.localPosition);
        t.SetLocalRotation(r.localRotation);
        const IKGoalState& g = ik_[i];
        // The blend starts from the restored pose, so the weight does not build up over frames:
        // from x = 0 to a goal at x = 10, a weight of 0.25 gives 2.5 each time.
        if (g.positionWeight > 0) t.SetPosition(Vec3::Lerp(t.position(), g.position, g.positionWeight));
        if (g.rotationWeight > 0) t.SetRotation(Quat::Slerp(t.rotation(), g.rotation, g.rotationWeight));
    }
}

void Animator::Evaluate(float dt) {
    if (!Ready()) return;
    // A step of zero, negative or not-a-number time still goes on to transitions and IK, so a
    // trigger can take effect while time stands still.
    if (!(dt > 0)) dt = 0;
    Advance(dt * (std::isfinite(speed) && speed > 0 ? speed : 0.0f));
    TryTransition();
    if (ikPass) RunIK();
}

// Binding here makes the default state and parameter values readable before the first LateUpdate.
void Animator::Awake() {
    if (controller) Ready();
}

void Animator::LateUpdate() { Evaluate(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace eng
