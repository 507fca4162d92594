#include "platform/anim/BakedAnimator.h"

#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/loop/Time.h"

namespace eng {

void BakedAnimator::Play(int index) {
    if (index < 0 || index >= ClipCount()) {
        Log::Warning("BakedAnimator on " + gameObject().name() + ": no clip " + std::to_string(index));
        current_ = -1;
        return;
    }
    // Asking for the clip already playing changes nothing, as a state that is already entered.
    if (index == current_ && !paused_ && !ended_) return;
    current_ = index;
    time_ = 0;
    loops_ = 0;
    paused_ = false;
    ended_ = false;
}

bool BakedAnimator::Play(std::string_view name) {
    for (int i = 0; i < ClipCount(); ++i)
        if ((*clips)[size_t(i)].name == name) {
            Play(i);
            return true;
        }
    return false;
}

void BakedAnimator::RestartAnim() {
    int clip = current_ >= 0 ? current_ : defaultClip;
    current_ = -1;
    if (ClipCount() > 0) Play(clip);
}

void BakedAnimator::OnEnable() {
    if (playOnEnable && ClipCount() > 0) {
        current_ = -1;
        Play(defaultClip);
    }
}

void BakedAnimator::Update() {
    if (paused_ || current_ < 0 || ended_) return;
    Advance(Time::deltaTime() * speed);
}

void BakedAnimator::FireBetween(const AnimClip& clip, float from, float to, bool includeEnd) {
    for (const AnimClip::Marker& m : clip.events) {
        // Half-open steps [from, to): a marker on a step boundary fires exactly once.
        bool inside = m.time >= from && (includeEnd ? m.time <= to : m.time < to);
        if (inside) {
            int clipBefore = current_;
            onEvent.Raise(m.name, m.value);
            // A listener that switched clips ends this clip's events.
            if (current_ != clipBefore || paused_) return;
        }
    }
}

void BakedAnimator::Advance(float seconds) {
    if (current_ < 0 || ended_ || seconds <= 0) return;
    const AnimClip& clip = (*clips)[size_t(current_)];
    float length = clip.length > 1e-4f ? clip.length : 1e-4f;
    int clipAtStart = current_;
    float t = time_ + seconds;
    if (!clip.loop) {
        bool reachesEnd = t >= length;
        FireBetween(clip, time_, reachesEnd ? length : t, reachesEnd);
        if (current_ != clipAtStart) return;
        time_ = reachesEnd ? length : t;
        ended_ = reachesEnd;
        return;
    }
    // Looping: this loop's rest, then whole loops, then the start of the last one.
    int wraps = 0;
    float from = time_;
    while (t >= length && wraps < kMaxLoopsPerFrame) {
        FireBetween(clip, from, length, false);
        if (current_ != clipAtStart) return;
        t -= length;
        from = 0;
        ++wraps;
        ++loops_;
    }
    if (t >= length) t = std::fmod(t, length);
    FireBetween(clip, from, t, false);
    if (current_ != clipAtStart) return;
    time_ = t;
}

}  // namespace eng
