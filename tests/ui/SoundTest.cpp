// The sound manager in the game scene: the firing loop always stops, and the effect sources are
// muted exactly while a cover is up, however the effects switch moves meanwhile.

#include <gtest/gtest.h>

#include "content/Game.h"
#include "core/SavedKeys.h"
#include "platform/audio/Audio.h"
#include "support/EngineFixture.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

class SoundTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Seconds(0.5);
    }
    SoundManager& S() { return *SoundManager::instance(); }
    UiManager& Ui() { return *UiManager::instance(); }
    bool Muted() { return S().sfx->mute() && S().Shooting->mute(); }
    bool Unmuted() { return !S().sfx->mute() && !S().Shooting->mute(); }
};

TEST_F(SoundTest, TheFiringLoopStopsEvenAfterEffectsWentOff) {
    S().RifleLoop();
    ASSERT_TRUE(S().Shooting->isPlaying());
    keys::IsSound.Set(false);  // the settings screen writes the switch only
    EXPECT_TRUE(S().Shooting->isPlaying());
    S().ShootStop();
    EXPECT_FALSE(S().Shooting->isPlaying());
}

TEST_F(SoundTest, EffectsAreMutedExactlyWhileACoverIsUp) {
    struct Case {
        const char* name;
        bool offUnderCover;  // effects switched off while the cover is up
        bool onUnderCover;   // and on again before it closes
    } const cases[] = {{"switch untouched", false, false}, {"off under the cover", true, false},
                       {"off and on under the cover", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys::IsSound.Set(true);
        Ui().OnOpenStore(false);
        Frames(2);
        EXPECT_TRUE(Muted());
        if (c.offUnderCover) S().SoundOff();
        if (c.onUnderCover) {
            S().SoundON();
            EXPECT_TRUE(Muted()) << "switching effects on does not lift the cover";
        }
        Ui().OnCloseStore(false);
        Frames(2);
        EXPECT_TRUE(Unmuted());
        S().SoundON();
        EXPECT_TRUE(Unmuted());
    }
}

TEST_F(SoundTest, AnyNonZeroSwitchReadsAsOn) {
    struct Case {
        int stored;
        bool on;
    } const cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
    for (const Case& c : cases) {
        engine.store().SetInt("IsSound", c.stored);
        engine.store().SetInt("IsHaptic", c.stored);
        EXPECT_EQ(S().IsSound(), c.on) << c.stored;
        EXPECT_EQ(keys::IsHaptic.Get(), c.on) << c.stored;
    }
}

}  // namespace
