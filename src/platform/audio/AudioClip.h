#pragma once
// Audio clips, each made by a synthesis function (see Synth.h) rather than read from a file. A clip's
// length is given with its function, so it is known without synthesising; the samples are made the
// first time a real device needs them, so headless runs never pay for them. The game registers its
// clips by name once at start and looks them up by that name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Mono 16-bit samples.
struct PcmData {
    int sampleRate = 44100;
    std::vector<int16_t> samples;
    float Seconds() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0; }
};

class AudioClip {
public:
    using Synth = std::function<PcmData()>;
    AudioClip(std::string name, float lengthSeconds, Synth synth);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    uint32_t id() const { return id_; }
    // The samples, synthesised on the first call.
    const PcmData& Samples() const;
    bool Synthesised() const { return bool(pcm_); }

    // Registers a clip under `name` and returns it; a name already registered keeps its first clip,
    // which is returned.
    static std::shared_ptr<const AudioClip> Register(std::string name, float lengthSeconds, Synth synth);
    // The clip registered under `name`, or none. The same object on every call.
    static std::shared_ptr<const AudioClip> Named(std::string_view name);
    // Every registered name, in order.
    static std::vector<std::string> Names();

private:
    std::string name_;
    float length_;
    uint32_t id_;
    Synth synth_;
    mutable std::unique_ptr<PcmData> pcm_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace eng
