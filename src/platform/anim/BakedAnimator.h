#pragma once
// A baked mesh-animation player, as the zombies use it: clips chosen by index, a playback speed,
// pause and restart, and named events at given clip times (the gate blow) handed to listeners.
// Headless and deterministic: the clip time advances by the scaled frame time times `speed`, and an
// event fires in the frame its time is crossed, once per loop.
//
// Events of a clip fire in the frame whose step covers their time: a step from a to b fires the
// markers with a <= time < b (a clip that stops at its end includes the end). So a marker at 0
// fires in the first update after the clip starts, and again after each wrap of a looping clip; a
// frame that spans several loops fires each loop's markers, at most kMaxLoopsPerFrame loops.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace eng {

struct AnimClip {
    struct Marker {
        float time = 0;    // seconds into the clip
        std::string name;  // e.g. "HitAnim"
        float value = 0;   // handed to the listener
    };
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = true;
    std::vector<Marker> events;  // in time order
};

// Clips are shared between every copy of a template.
using AnimClipSet = std::shared_ptr<const std::vector<AnimClip>>;

class BakedAnimator : public Component {
public:
    static constexpr int kMaxLoopsPerFrame = 4;

    AnimClipSet clips;
    float speed = 1;
    int defaultClip = 0;  // played from its start each time the object is enabled
    bool playOnEnable = true;

    // Raised with the marker's name and value; listeners subscribe in OnEnable.
    Event<const std::string&, float> onEvent;

    // Starts clip `index` from its beginning; the clip already playing goes on undisturbed (a paused
    // or finished one starts over). An index out of range stops playback, with a log line.
    void Play(int index);
    // By name; false when no clip has that name.
    bool Play(std::string_view name);
    // Holds the current time; Resume goes on from it.
    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    // The current clip again from its beginning, playing.
    void RestartAnim();
    // Advances by `seconds` of clip time at speed 1 (what Update does with deltaTime × speed).
    void Advance(float seconds);

    bool isPaused() const { return paused_; }
    bool isPlaying() const { return current_ >= 0 && !paused_ && !ended_; }
    int currentClip() const { return current_; }
    float currentTime() const { return time_; }
    // How many times the current clip has wrapped since it started.
    int loopsDone() const { return loops_; }
    int ClipCount() const { return clips ? int(clips->size()) : 0; }

    void OnEnable() override;
    void Update() override;
    std::string_view TypeName() const override { return "BakedAnimator"; }

private:
    void FireBetween(const AnimClip& clip, float from, float to, bool includeEnd);
    int current_ = -1;
    float time_ = 0;
    int loops_ = 0;
    bool paused_ = false;
    bool ended_ = false;
};

}  // namespace eng
