#pragma once
// Sound: audio sources on scene objects play clips through the audio service, which hands the
// voices to a backend (the SDL mixer, or silence when there is no device or no window).
//
// Sources behave as the game's sound code expects:
//   Play()         starts the source's clip from the beginning (stopping what it played before);
//   PlayOneShot()  plays a clip once at a volume scale, overlapping whatever the source plays;
//   loop           read by the next Play;
//   volume, mute   apply at once to everything the source is playing, one-shots included;
//   isPlaying      the clip started by Play is still sounding (one-shots do not count);
//   disabling or destroying the source stops its sound.
// The service's pause (the window losing focus) holds every voice where it is.

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Object.h"

namespace eng {

class AudioSource;

class AudioService : public System {
public:
    // Opens the backend; with no device it falls back to silence and says so once in the log.
    AudioService(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioService() override;

    // Swaps the backend (the window brings the mixer after a headless start); looping sources that
    // were playing go on on the new one.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    bool HasDevice() const { return backend_->Audible(); }

    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    float MasterVolume() const { return master_; }
    void SetMasterVolume(float v);

    // Synthesises and prepares clips ahead of their first play (the window does it at start).
    void Preload(const std::vector<AudioClipRef>& clips);

    // What was played, for tests and the script driver. Off by default: the firing code plays
    // sounds every frame and must not allocate for it.
    struct PlayRecord {
        std::string source;
        std::string clip;
        float volume;  // the source's volume x the one-shot scale
        bool oneShot;
        bool loop;
    };
    bool recordHistory = false;
    std::vector<PlayRecord> history;

    void PreUpdate(float) override;
    void Shutdown() override;

    // Used by AudioSource.
    int StartVoice(AudioSource& src, const AudioClip& clip, float scale, bool loop, bool oneShot);
    void Register(AudioSource& s);
    void Unregister(AudioSource& s);

    static AudioService* Of(Engine& e) { return e.Find<AudioService>(); }

private:
    void Install(std::unique_ptr<AudioBackend> backend);
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    bool paused_ = false;
    float master_ = 1;
};

class AudioSource : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = false;  // plays each time the source is enabled

    float volume() const { return volume_; }
    void SetVolume(float v);
    bool mute() const { return mute_; }
    void SetMute(bool m);

    void Play();
    void Stop();  // stops the clip started by Play and every one-shot
    void PlayOneShot(const AudioClipRef& c, float volumeScale = 1);
    bool isPlaying() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string_view TypeName() const override { return "AudioSource"; }

private:
    friend class AudioService;
    struct OneShot {
        int voice;
        float scale;
    };
    bool Bind();
    float Effective(float scale) const;
    void ApplyVolume();
    void DropFinished();
    AudioService* service_ = nullptr;
    int voice_ = 0;
    bool voiceLoops_ = false;
    std::vector<OneShot> oneShots_;
    float volume_ = 1;
    bool mute_ = false;
};

// Static access for the game and the settings.
struct Audio {
    static AudioService* Service();
    static bool HasDevice();
};

}  // namespace eng
