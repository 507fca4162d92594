#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/audio/Audio.h"
#include "platform/log/Log.h"
#include "platform/ui/Services.h"
#include "support/ServicesFixture.h"

namespace {

using namespace eng;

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
    SilentAudio& silent = static_cast<SilentAudio&>(audio.backend());
    AudioSource& src = scene.CreateObject("Shooting").AddComponent<AudioSource>();
    AudioClipRef coin = AudioClip::Named("Coin");
    AudioClipRef rifleLoop = AudioClip::Named("RifleLoop");
};

TEST(AudioDevice, WithoutADeviceItRunsSilentlyAndSaysSoOnce) {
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
    src.clip = AudioClip::Named("Victory");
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
    Frames(int(std::ceil(coin->length() * 60)) + 1);
    EXPECT_FALSE(src.isPlaying());

    src.clip = rifleLoop;
    src.loop = true;
    src.Play();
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
    audio.recordHistory = true;
    src.Play();
    src.PlayOneShot(AudioClip::Named("Explosion"), 0.4f);
    ASSERT_EQ(audio.history.size(), 2u);
    EXPECT_EQ(audio.history[1].clip, "Explosion");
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
    audio.SetBackend(std::make_unique<SilentAudio>());
    EXPECT_TRUE(src.isPlaying());
    EXPECT_FALSE(other.isPlaying());
}

TEST(AudioClips, EveryCueAndTrackHasAClipWhoseSoundMatchesItsLength) {
    const char* needed[] = {"RifleLoop",  "Rifle",         "FlameLoop",    "ShootGun",    "Explosion",   "FightStart",
                            "Injured",    "Door",          "Btn",          "Coin",        "Victory",     "UnlockArea",
                            "DoorBroken", "DoorRepairAll", "CollectMoney", "ShootPistol", "ShootLaser",  "ShootRocket",
                            "ShootTail",  "bg_Normal",     "bg_MainMenu",  "bg_Fight",    "bg_BossFight"};
    std::set<size_t> fingerprints;
    for (const char* name : needed) {
        AudioClipRef c = AudioClip::Named(name);
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(AudioClip::Named(name), c) << "one object per clip";
        const PcmData& pcm = c->Samples();
        EXPECT_NEAR(pcm.Seconds(), c->length(), 0.01) << name;
        int peak = 0;
        double energy = 0;
        size_t fp = 0;
        for (size_t i = 0; i < pcm.samples.size(); ++i) {
            peak = std::max(peak, std::abs(int(pcm.samples[i])));
            energy += double(pcm.samples[i]) * pcm.samples[i];
            if (i % 97 == 0) fp = fp * 31 + size_t(pcm.samples[i] + 32768);
        }
        EXPECT_GT(peak, 32767 / 4) << name << " is too quiet";
        EXPECT_LT(peak, 32767 * 0.95) << name << " is too loud";
        EXPECT_GT(energy / double(pcm.samples.size()), 1e5) << name << " is mostly silence";
        EXPECT_TRUE(fingerprints.insert(fp).second) << name << " sounds like another clip";
        bool music = std::string_view(name).starts_with("bg_") || std::string_view(name).ends_with("Loop");
        if (!music) {
            EXPECT_LT(std::abs(int(pcm.samples.back())), 100) << name << " ends with a click";
        } else {
            // A loop wraps without a jump: the last sample leads into the first.
            EXPECT_LT(std::abs(int(pcm.samples.back()) - int(pcm.samples.front())), 6000) << name;
        }
    }
    EXPECT_FALSE(AudioClip::Named("NoSuchClip"));
}

}  // namespace
