/*
 * Builds clips and keeps the library that finds them by name. Registering stores only the name,
 * the length and the synth function. The samples are made when Samples is first called and then
 * kept for the clip's life; a clip without a function gets an empty set.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <map>
#include <utility>

namespace eng {

AudioClip::AudioClip(std::string name, float lengthSeconds, Synth synth)
    : name_(std::move(name)), length_(lengthSeconds), synth_(std::move(synth)) {
    static std::atomic<uint32_t> next{1};
    id_ = next++;
}

const PcmData& AudioClip::Samples() const {
    if (!pcm_) pcm_ = std::make_unique<PcmData>(synth_ ? synth_() : PcmData{});
    return *pcm_;
}

namespace {

std::map<std::string, AudioClipRef, std::less<>>& Library() {
    // Built on first use, so it is ready even for a clip registered during static initialisation.
    static std::map<std::string, AudioClipRef, std::less<>> lib;
    return lib;
}

}  // namespace

AudioClipRef AudioClip::Register(std::string name, float lengthSeconds, Synth synth) {
    auto& lib = Library();
    if (auto it = lib.find(name); it != lib.end()) return it->second;
    AudioClipRef clip = std::make_shared<AudioClip>(name, lengthSeconds, std::move(synth));
    lib.emplace(std::move(name), clip);
    return clip;
}

AudioClipRef AudioClip::Named(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    return it == lib.end() ? nullptr : it->second;
}

std::vector<std::string> AudioClip::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Library()) out.push_back(k);
    return out;
}

}  // namespace eng
