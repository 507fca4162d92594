#pragma once
// What plays the voices: the SDL mixer in the game, the silent backend headless or without a sound
// device. A voice is one playing clip; its id is above 0.

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Opens the device; false with a reason when there is none.
    virtual bool Open(std::string& error) = 0;
    virtual const char* Name() const = 0;
    virtual bool Audible() const = 0;
    // Makes the clip ready to play at once (synthesised and converted); optional.
    virtual void Prepare(const AudioClip&) {}
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;  // 0: could not play
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetPaused(bool paused) = 0;
    // Once a frame with the real time passed.
    virtual void Update(float /*unscaledDt*/) {}
    virtual void Close() {}
};

// Plays nothing but keeps time: a voice lasts its clip's length (for ever when looping), and stops
// counting while paused, so "is it playing" answers as it would with sound.
class SilentAudio : public AudioBackend {
public:
    bool Open(std::string&) override { return true; }
    const char* Name() const override { return "silent"; }
    bool Audible() const override { return false; }
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void Update(float unscaledDt) override;
    bool Paused() const { return paused_; }
    float VolumeOf(int voice) const;

private:
    struct Voice {
        int id;
        float length;
        float elapsed;
        float volume;
        bool loop;
    };
    const Voice* Find(int voice) const;
    std::vector<Voice> voices_;
    int next_ = 1;
    bool paused_ = false;
};

}  // namespace eng
