#pragma once
// The SDL mixer behind the audio service: one mixer channel per voice, clips converted once from
// their synthesised samples to the device's format.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace eng {

class MixerAudio : public AudioBackend {
public:
    ~MixerAudio() override;
    bool Open(std::string& error) override;
    const char* Name() const override { return "SDL mixer"; }
    bool Audible() const override { return open_; }
    void Prepare(const AudioClip& clip) override;
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void SetPaused(bool paused) override;
    void Close() override;

private:
    Mix_Chunk* ChunkOf(const AudioClip& clip);
    int ChannelOf(int voice) const;
    bool open_ = false;
    std::unordered_map<uint32_t, Mix_Chunk*> chunks_;
    std::vector<int> owner_;                 // voice on each channel
    std::unordered_map<int, int> channels_;  // voice -> channel
    int next_ = 1;
};

}  // namespace eng
