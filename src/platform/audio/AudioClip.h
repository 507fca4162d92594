#pragma once
// Audio clips. The game has no sound files: every clip is synthesised in code, from a recipe named
// like the clip ("Coin", "Explosion", "bg_Fight" ...). A clip's length is known from its recipe
// without synthesising it; the samples are made the first time a real device needs them, so
// headless runs never pay for them.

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

    // A clip of the built-in set, or none for an unknown name. The same object on every call.
    static std::shared_ptr<const AudioClip> Named(std::string_view name);
    static std::vector<std::string> BuiltInNames();

private:
    std::string name_;
    float length_;
    uint32_t id_;
    Synth synth_;
    mutable std::unique_ptr<PcmData> pcm_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace eng
