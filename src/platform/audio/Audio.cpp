/*
 * Plays clips for scene sources and keeps each source's voices in step with the backend that makes
 * the sound. An AudioSource finds the AudioService through its scene's engine and registers
 * itself. A play request then passes through StartVoice, which asks the backend for a voice and
 * returns its id for the source to keep. Volume, mute and stop act later through those ids, so
 * they are dropped before a backend swap or a shutdown. Service and sources hold plain pointers to
 * each other, and OnDestroy and the service's destructor each cut the link from their side. When
 * no device opens, SilentAudio takes over and only counts time.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace eng {

// ---- silent backend ----

int SilentAudio::Play(const AudioClip& clip, float volume, bool loop) {
    // Finished voices are forgotten here, so a long run keeps the list short.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.elapsed >= v.length; });
    // Ids count up from 1, so 0 stays free for a source to mean "no voice".
    int id = next_++;
    voices_.push_back({id, clip.length(), 0, volume, loop});
    return id;
}

void SilentAudio::Stop(int voice) {
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

const SilentAudio::Voice* SilentAudio::Find(int voice) const {
    for (auto& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

void SilentAudio::SetVolume(int voice, float volume) {
    for (auto& v : voices_)
        if (v.id == voice) v.volume = volume;
}

float SilentAudio::VolumeOf(int voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : 0;
}

bool SilentAudio::IsPlaying(int voice) const {
    const Voice* v = Find(voice);
    return v && (v->loop || v->elapsed < v->length);
}

void SilentAudio::Update(float dt) {
    if (paused_) return;
    for (auto& v : voices_) v.elapsed += dt;
}

// ---- service ----

AudioService::AudioService(Engine& engine, std::unique_ptr<AudioBackend> backend) : engine_(engine) {
    Install(std::move(backend));
}

AudioService::~AudioService() {
    // A source that outlives the service must not reach it from Stop or OnDestroy; with the
    // pointer cleared, both skip it.
    for (AudioSource* s : sources_) s->service_ = nullptr;
    if (backend_) backend_->Close();
}

void AudioService::Install(std::unique_ptr<AudioBackend> backend) {
    std::string error;
    if (!backend || !backend->Open(error)) {
        if (backend) Log::Warning("Audio: no sound device (" + error + "); running silently");
        backend = std::make_unique<SilentAudio>();
        backend->Open(error);
    }
    backend_ = std::move(backend);
    // The pause outlives the backend: one installed while the service is paused starts out paused.
    backend_->SetPaused(paused_);
}

void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // Remember which sources were looping, then move everything to the new backend.
    std::vector<AudioSource*> looping;
    for (AudioSource* s : sources_) {
        // isPlaying asks the old backend, so it must run before the id is cleared and that backend
        // closed. Clearing the id also keeps the later Play from stopping an unrelated voice with
        // the same number on the new backend.
        if (s->voice_ && s->voiceLoops_ && s->isPlaying()) looping.push_back(s);
        s->voice_ = 0;
        s->oneShots_.clear();
    }
    if (backend_) backend_->Close();
    backend_.reset();
    Install(std::move(backend));
    for (AudioSource* s : looping) s->Play();
}

void AudioService::SetPaused(bool paused) {
    paused_ = paused;
    backend_->SetPaused(paused);
}

void AudioService::SetMasterVolume(float v) {
    master_ = std::clamp(v, 0.0f, 1.0f);
    for (AudioSource* s : sources_) s->ApplyVolume();
}

void AudioService::Preload(const std::vector<AudioClipRef>& clips) {
    for (auto& c : clips)
        if (c) backend_->Prepare(*c);
}

// Real time, not scaled time: a voice's length does not stretch when the game slows or stops.
void AudioService::PreUpdate(float) { backend_->Update(engine_.time().unscaledDeltaTime); }

void AudioService::Shutdown() {
    for (AudioSource* s : sources_) {
        s->voice_ = 0;
        s->oneShots_.clear();
    }
    if (backend_) backend_->Close();
}

int AudioService::StartVoice(AudioSource& src, const AudioClip& clip, float scale, bool loop, bool oneShot) {
    if (recordHistory) {
        // At 20000 records the oldest 10000 go in one cut, so the shift is paid once in 10000
        // plays, not on each.
        if (history.size() >= 20000) history.erase(history.begin(), history.begin() + 10000);
        history.push_back({src.gameObject().name(), clip.name(), src.volume() * scale, oneShot, loop});
    }
    return backend_->Play(clip, src.Effective(scale), loop);
}

void AudioService::Register(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioService::Unregister(AudioSource& s) { std::erase(sources_, &s); }

// ---- source ----

float AudioSource::Effective(float scale) const {
    if (mute_ || !service_) return 0;
    // The clamp comes before the master volume: volume 0.5 at scale 3 gives 1, and with a master
    // of 0.4 the voice plays at 0.4, not 0.6.
    return std::clamp(volume_ * scale, 0.0f, 1.0f) * service_->MasterVolume();
}

void AudioSource::ApplyVolume() {
    if (!service_) return;
    AudioBackend& b = service_->backend();
    if (voice_) b.SetVolume(voice_, Effective(1));
    for (auto& o : oneShots_) b.SetVolume(o.voice, Effective(o.scale));
}

void AudioSource::DropFinished() {
    if (!service_) return;
    AudioBackend& b = service_->backend();
    std::erase_if(oneShots_, [&](const OneShot& o) { return !b.IsPlaying(o.voice); });
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    ApplyVolume();
}

bool AudioSource::Bind() {
    // Tried again at each play until a service is found, so a source that woke before the service
    // existed still gets its sound.
    if (!service_) {
        Engine* e = gameObject().scene().engine();
        service_ = e ? e->Find<AudioService>() : nullptr;
        if (service_) service_->Register(*this);
    }
    return service_ != nullptr;
}

void AudioSource::Play() {
    if (!Bind() || !clip) return;
    if (voice_) service_->backend().Stop(voice_);
    voice_ = service_->StartVoice(*this, *clip, 1, loop, false);
    // Kept apart from `loop`, which may change while this voice plays; a backend swap asks how the
    // voice was started.
    voiceLoops_ = loop;
}

void AudioSource::Stop() {
    if (!service_) return;
    AudioBackend& b = service_->backend();
    if (voice_) b.Stop(voice_);
    voice_ = 0;
    for (auto& o : oneShots_) b.Stop(o.voice);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipRef& c, float volumeScale) {
    if (!Bind() || !c) return;
    DropFinished();
    int id = service_->StartVoice(*this, *c, volumeScale, false, true);
    if (id) oneShots_.push_back({id, volumeScale});
}

bool AudioSource::isPlaying() const { return service_ && voice_ && service_->backend().IsPlaying(voice_); }

void AudioSource::Awake() { Bind(); }

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // Stop needs the service to end the voices, so the link is cut last.
    Stop();
    if (service_) service_->Unregister(*this);
    service_ = nullptr;
}

AudioService* Audio::Service() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Find<AudioService>() : nullptr;
}

bool Audio::HasDevice() {
    auto* s = Service();
    return s && s->HasDevice();
}

}  // namespace eng
