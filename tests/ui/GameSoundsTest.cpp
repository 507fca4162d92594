// The game's sounds: every cue and track the game plays has a clip, audible, of the length it
// claims, unlike the others, and without a click at its end (or a jump at a loop's seam).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "ui/GameSounds.h"

namespace {

TEST(GameSounds, EveryCueAndTrackHasAClipWhoseSoundMatchesItsLength) {
    game::RegisterGameSounds();
    const char* needed[] = {"RifleLoop",  "Rifle",         "FlameLoop",    "ShootGun",    "Explosion",   "FightStart",
                            "Injured",    "Door",          "Btn",          "Coin",        "Victory",     "UnlockArea",
                            "DoorBroken", "DoorRepairAll", "CollectMoney", "ShootPistol", "ShootLaser",  "ShootRocket",
                            "ShootTail",  "bg_Normal",     "bg_MainMenu",  "bg_Fight",    "bg_BossFight"};
    std::set<size_t> fingerprints;
    for (const char* name : needed) {
        eng::AudioClipRef c = eng::AudioClip::Named(name);
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(eng::AudioClip::Named(name), c) << "one object per clip";
        const eng::PcmData& pcm = c->Samples();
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
    EXPECT_FALSE(eng::AudioClip::Named("NoSuchClip"));
}

}  // namespace
