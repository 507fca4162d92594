/*
 * Plays clips through SDL_mixer and gives callers voice numbers in place of channel numbers. Play
 * takes a clip's chunk from a cache keyed by clip id, building a WAV in memory on first use, and
 * starts it on a free channel. owner_ and channels_ hold the two directions of the
 * voice-to-channel link, so an old voice number cannot act on a channel that has passed to another
 * sound. Open has to succeed before Play makes any sound, and Close frees the chunks.
 */
#include "platform/backends/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/log/Log.h"

namespace eng {
namespace {
constexpr int kChannels = 32;

// A WAV file in memory around mono 16-bit samples, so SDL converts it to the device's format.
std::vector<uint8_t> Wav(const PcmData& pcm) {
    // Three samples give 6 data bytes, a 50-byte file and a RIFF size field of 42, which leaves
    // out that field and the four bytes before it.
    uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
    std::vector<uint8_t> w(44 + dataBytes);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&w[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&w[at], &v, 2); };
    std::memcpy(&w[0], "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(&w[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, uint32_t(pcm.sampleRate));
    put32(28, uint32_t(pcm.sampleRate * 2));
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&w[36], "data", 4);
    put32(40, dataBytes);
    // With no samples w ends at byte 43, so &w[44] would index past it.
    if (dataBytes) std::memcpy(&w[44], pcm.samples.data(), dataBytes);
    return w;
}
// Keeps standard error closed while it lives. The sound libraries below SDL (ALSA, PulseAudio) print
// their own lines when a device is missing; SDL reports the same failure to us, and we say it once.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered goes out before the switch, so it still reaches the real stream.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Text buffered meanwhile is flushed into /dev/null before the old stream comes back.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

MixerAudio::~MixerAudio() { Close(); }

bool MixerAudio::Open(std::string& error) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // The message is copied before the shutdown, which undoes the init above so that a failed
        // Open leaves the subsystem released.
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    owner_.assign(kChannels, 0);
    open_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("Audio: playing through SDL driver '") + (driver ? driver : "?") + "'");
    return true;
}

void MixerAudio::Close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    channels_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

Mix_Chunk* MixerAudio::ChunkOf(const AudioClip& clip) {
    auto it = chunks_.find(clip.id());
    if (it != chunks_.end()) return it->second;
    std::vector<uint8_t> wav = Wav(clip.Samples());
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!chunk) Log::Warning("Audio: clip '" + clip.name() + "' could not be loaded: " + Mix_GetError());
    // A failed load is stored as null too, so the clip is not converted again and the warning is
    // not repeated while the mixer stays open.
    chunks_[clip.id()] = chunk;
    return chunk;
}

void MixerAudio::Prepare(const AudioClip& clip) {
    if (open_) ChunkOf(clip);
}

int MixerAudio::Play(const AudioClip& clip, float volume, bool loop) {
    if (!open_) return 0;
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= int(owner_.size())) return 0;  // every channel busy: this sound is dropped
    int voice = next_++;
    // A sound that ended by itself keeps its voice in channels_ until its channel is reused here,
    // so the map holds at most one voice per channel. Voice 0 means none.
    if (owner_[size_t(ch)]) channels_.erase(owner_[size_t(ch)]);
    owner_[size_t(ch)] = voice;
    channels_[voice] = ch;
    // A channel keeps its last volume, so each voice sets its own: 0.5 becomes int(64.5), 64 of
    // 128.
    Mix_Volume(ch, int(volume * MIX_MAX_VOLUME + 0.5f));
    return voice;
}

int MixerAudio::ChannelOf(int voice) const {
    auto it = channels_.find(voice);
    if (it == channels_.end()) return -1;
    return owner_[size_t(it->second)] == voice ? it->second : -1;
}

void MixerAudio::Stop(int voice) {
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_HaltChannel(ch);
    channels_.erase(voice);
    if (ch >= 0) owner_[size_t(ch)] = 0;
}

void MixerAudio::SetVolume(int voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, int(volume * MIX_MAX_VOLUME + 0.5f));
}

bool MixerAudio::IsPlaying(int voice) const {
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch);
}

void MixerAudio::SetPaused(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace eng
