/*
 * Plays haptic kinds through the static Haptics::Play and checks what the service records and what
 * reaches a pad. A fake pad writes its bursts to a vector owned by the test, and can be told to be
 * unplugged or to throw. Frames have to run after a play, because a pattern's further pulses come
 * later.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <tuple>

#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/ui/Services.h"
#include "support/ServicesFixture.h"

namespace {

using namespace eng;

class FakePad : public Rumbler {
public:
    bool connected = true;
    bool throws = false;
    struct Burst {
        float low, high, seconds;
    };
    // Points at the test's own vector, which stays readable after the service has taken the pad.
    // The vector must outlive any rumbling.
    std::vector<Burst>* bursts;
    explicit FakePad(std::vector<Burst>* b) : bursts(b) {}
    bool Connected() const override { return connected; }
    bool Rumble(float low, float high, float seconds) override {
        if (throws) throw std::runtime_error("pad gone");
        bursts->push_back({low, high, seconds});
        return true;
    }
};

class HapticsTest : public testing_support::ServicesTest {
protected:
    HapticsService& haptics = *engine.Find<HapticsService>();
};

// Listed by hand: a new kind has to be added here or these tests will pass over it.
const HapticKind kAll[] = {HapticKind::Selection,   HapticKind::Success,     HapticKind::Failure,
                           HapticKind::HeavyImpact, HapticKind::RigidImpact, HapticKind::SoftImpact};

TEST_F(HapticsTest, EveryKindIsRecordedEvenWithNothingToRumble) {
    for (HapticKind k : kAll) Haptics::Play(k);
    ASSERT_EQ(haptics.record().size(), std::size(kAll));
    for (size_t i = 0; i < std::size(kAll); ++i) {
        EXPECT_EQ(haptics.record()[i].kind, kAll[i]);
        EXPECT_FALSE(haptics.record()[i].rumbled);
    }
}

TEST_F(HapticsTest, AGamepadRumblesEachKindWithItsOwnPattern) {
    std::vector<FakePad::Burst> bursts;
    haptics.SetRumbler(std::make_unique<FakePad>(&bursts));
    std::set<std::tuple<float, float, float>> patterns;
    for (HapticKind k : kAll) {
        bursts.clear();
        Haptics::Play(k);
        // Half a second at 60 frames per second.
        Frames(30);  // long enough for a second pulse
        RumblePattern p = PatternOf(k);
        // An assertion rather than an expectation, because bursts[0] is read next and must exist.
        ASSERT_EQ(int(bursts.size()), p.pulses) << ToString(k);
        EXPECT_FLOAT_EQ(bursts[0].high, p.highMotor);
        EXPECT_GT(bursts[0].seconds, 0);
        EXPECT_TRUE(haptics.record().back().rumbled);
        // Equal patterns collapse in the set, so its size matches the number of kinds just when no
        // two are the same.
        patterns.insert({p.lowMotor, p.highMotor, p.seconds});
    }
    EXPECT_EQ(patterns.size(), std::size(kAll)) << "each kind should feel different";
}

TEST_F(HapticsTest, ADisconnectedOrFailingPadIsRecordedAndSwallowed) {
    std::vector<FakePad::Burst> bursts;
    auto pad = std::make_unique<FakePad>(&bursts);
    // Taken before the move; it stays valid while the service keeps this pad, and lets the test
    // change the flags.
    FakePad& p = *pad;
    haptics.SetRumbler(std::move(pad));
    p.connected = false;
    Haptics::Play(HapticKind::HeavyImpact);
    EXPECT_FALSE(haptics.record().back().rumbled);
    p.connected = true;
    p.throws = true;
    LogCapture log;
    EXPECT_NO_THROW(Haptics::Play(HapticKind::Failure));
    EXPECT_NO_THROW(Frames(30));
    // One record for each Play, whether the pad was absent or threw.
    EXPECT_EQ(haptics.record().size(), 2u);
    EXPECT_TRUE(log.Contains("pad gone"));
}

}  // namespace
