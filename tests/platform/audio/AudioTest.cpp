/*
 * Runs the audio service and its sources on backends that make no sound, so playback can be
 * checked by stepping frames and reading voice volumes. One test hands the service a device that
 * refuses to open and expects it to fall back to silence; the fixture tests use the service found
 * in the shared engine and read its backend as SilentAudio. Clips carry a generator instead of
 * samples, which lets the last test check that synthesis waits for the first request. Frames run
 * at 60 to the second, so clip lengths turn into frame counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"
#include "platform/log/Log.h"
#include "platform/ui/Services.h"
#include "support/ServicesFixture.h"

namespace {

using namespace eng;

// A plain tone of the given length, and a clip made of one.
PcmData Tone(float seconds) {
    synth::Buffer b(seconds);
    synth::AddTone(b, {.dur = seconds, .f0 = 440, .f1 = 440, .amp = 0.5f});
    return synth::Finish(b, 0.6f);
}
AudioClipRef Clip(const char* name, float seconds) {
    // The length is captured by value because the generator may run long after this function has
    // returned.
    return std::make_shared<AudioClip>(name, seconds, [seconds] { return Tone(seconds); });
}

// A device that is not there.
class NoDevice : public AudioBackend {
public:
    bool Open(std::string& error) override {
        error = "no audio device found";
        return false;
    }
    const char* Name() const override { return "none"; }
    bool Audible() const override { return true; }
    int Play(const AudioClip&, float, bool) override { return 0; }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    bool IsPlaying(int) const override { return false; }
    void SetPaused(bool) override {}
};

class AudioTest : public testing_support::ServicesTest {
protected:
    AudioService& audio = *engine.Find<AudioService>();
    // The cast is unchecked, so it relies on the fixture running with a SilentAudio backend. The
    // reference names the backend present at set-up, so do not read through it after SetBackend.
    SilentAudio& silent = static_cast<SilentAudio&>(audio.backend());
    AudioSource& src = scene.CreateObject("Shooting").AddComponent<AudioSource>();
    AudioClipRef coin = Clip("Coin", 0.22f);
    AudioClipRef rifleLoop = Clip("RifleLoop", 0.66f);
};

TEST(AudioDevice, WithoutADeviceItRunsSilentlyAndSaysSoOnce) {
    // Capturing starts before the services are installed, because the message about the device is
    // logged during installation.
    LogCapture log;
    Engine engine;
    InstallServices(engine, {std::make_unique<NoDevice>()});
    auto& audio = *engine.Find<AudioService>();
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_STREQ(audio.backend().Name(), "silent");
    EXPECT_EQ(log.Count("no sound device"), 1);
    EXPECT_TRUE(log.Contains("no audio device found"));

    // Sources keep working, silently, and keep time.
    auto& src = engine.scene().CreateObject("bg").AddComponent<AudioSource>();
    src.clip = Clip("Victory", 1.0f);
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    engine.StepFrames(70);  // 1.17 s, the clip is 1 s
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(log.Count("no sound device"), 1);
}

TEST_F(AudioTest, PlayLastsTheClipLoopsForEverAndOneShotsDoNotCount) {
    src.clip = coin;
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    // For 0.22 s this is ceil(13.2) + 1 = 15 frames, or 0.25 s, just past the end.
    Frames(int(std::ceil(coin->length() * 60)) + 1);
    EXPECT_FALSE(src.isPlaying());

    src.clip = rifleLoop;
    src.loop = true;
    src.Play();
    // Ten seconds is about fifteen lengths of the 0.66 s clip, so a source that ignored loop would
    // have stopped.
    Frames(600);
    EXPECT_TRUE(src.isPlaying());
    src.loop = false;  // as the shooting stop does: loop off, then stop
    src.Stop();
    EXPECT_FALSE(src.isPlaying());

    src.PlayOneShot(coin, 0.35f);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, VolumeAndMuteApplyToEverythingTheSourcePlays) {
    src.clip = rifleLoop;
    src.loop = true;
    src.SetVolume(0.5f);
    // Recording goes on before the first Play, so history[0] is the loop and history[1] the
    // one-shot.
    audio.recordHistory = true;
    src.Play();
    src.PlayOneShot(Clip("Explosion", 0.9f), 0.4f);
    ASSERT_EQ(audio.history.size(), 2u);
    EXPECT_EQ(audio.history[1].clip, "Explosion");
    // The source's 0.5 times the one-shot's own 0.4.
    EXPECT_FLOAT_EQ(audio.history[1].volume, 0.2f);
    EXPECT_TRUE(audio.history[1].oneShot);
    EXPECT_TRUE(audio.history[0].loop);
    // Voice ids are handed out in order; read both voices' volumes from the silent backend.
    int loopVoice = 1, shotVoice = 2;
    EXPECT_FLOAT_EQ(silent.VolumeOf(loopVoice), 0.5f);
    EXPECT_FLOAT_EQ(silent.VolumeOf(shotVoice), 0.2f);
    src.SetMute(true);
    EXPECT_FLOAT_EQ(silent.VolumeOf(loopVoice), 0);
    EXPECT_FLOAT_EQ(silent.VolumeOf(shotVoice), 0);
    src.SetMute(false);
    // The one-shot's own scale is kept apart from the source's volume: 1 * 0.4 gives 0.4 now,
    // though it began at 0.2.
    src.SetVolume(1);
    EXPECT_FLOAT_EQ(silent.VolumeOf(loopVoice), 1);
    EXPECT_FLOAT_EQ(silent.VolumeOf(shotVoice), 0.4f);

    // Hiding the source's object stops its sound.
    src.gameObject().SetActive(false);
    EXPECT_FALSE(silent.IsPlaying(loopVoice));
    EXPECT_FALSE(silent.IsPlaying(shotVoice));
}

TEST_F(AudioTest, PauseHoldsEveryVoiceWhereItIs) {
    src.clip = coin;
    src.Play();
    audio.SetPaused(true);
    // Two seconds pass, far more than the 0.22 s clip needs, so a paused voice must not age. After
    // resuming, half a second is enough to end it.
    Frames(120);
    EXPECT_TRUE(src.isPlaying());
    audio.SetPaused(false);
    Frames(30);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, ALoopingSourceGoesOnWhenTheBackendIsSwapped) {
    src.clip = rifleLoop;
    src.loop = true;
    src.Play();
    auto& other = scene.CreateObject("sfx").AddComponent<AudioSource>();
    other.clip = coin;
    other.Play();
    // The looping source must go on playing on the new backend, while a clip played once is
    // dropped, though no frame has passed.
    audio.SetBackend(std::make_unique<SilentAudio>());
    EXPECT_TRUE(src.isPlaying());
    EXPECT_FALSE(other.isPlaying());
}

TEST(AudioClips, ANameKeepsItsFirstClipAndUnknownNamesHaveNone) {
    AudioClipRef first = AudioClip::Register("TestRegistered", 0.5f, [] { return Tone(0.5f); });
    // The length differs from the first one, so a replaced clip would show up as 2 s below.
    AudioClipRef again = AudioClip::Register("TestRegistered", 2.0f, [] { return Tone(2.0f); });
    EXPECT_EQ(first, again) << "a second registration changes nothing";
    EXPECT_EQ(AudioClip::Named("TestRegistered"), first);
    EXPECT_FLOAT_EQ(first->length(), 0.5f);
    // Has to be checked before Samples() is called, as that runs the generator.
    EXPECT_FALSE(first->Synthesised()) << "samples wait until a device needs them";
    EXPECT_NEAR(first->Samples().Seconds(), 0.5f, 1e-3);
    std::vector<std::string> names = AudioClip::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "TestRegistered"), names.end());
    EXPECT_FALSE(AudioClip::Named("NoSuchClip"));
}

}  // namespace
