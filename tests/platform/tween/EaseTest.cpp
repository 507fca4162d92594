/*
 * Checks the easing curves from three sides: rules that hold for each curve, values worked out by
 * hand, and the shape of the overshooting ones. Time runs from 0 to 1, and Evaluate takes optional
 * parameters that tune some curves. EaseName and ParseEase are tested as a round trip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/tween/Ease.h"

using namespace eng::tween;

namespace {

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndParsesByName) {
    // Casting the index covers each value from 0 to kEaseCount - 1, so the enum must stay
    // contiguous from zero.
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = Ease(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_EQ(Evaluate(e, 0), 0.0f);
        EXPECT_EQ(Evaluate(e, 1), 1.0f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << "clamped below";
        EXPECT_EQ(Evaluate(e, 2.0f), 1.0f) << "clamped above";
        EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f) << "a NaN time shows the start";
        // Continuity close to the ends: the formulas agree with the forced endpoints.
        EXPECT_NEAR(Evaluate(e, 1e-4f), 0.0f, 0.02f);
        // The tolerance has to admit the steep circular curves: InCirc here is about 1 -
        // sqrt(0.0002) = 0.986, already 0.014 short of the end.
        EXPECT_NEAR(Evaluate(e, 1 - 1e-4f), 1.0f, 0.02f);
        ASSERT_TRUE(ParseEase(EaseName(e)).has_value());
        EXPECT_EQ(*ParseEase(EaseName(e)), e);
    }
}

TEST(Ease, KnownValuesOfTheCurves) {
    // Worked by hand: InOutQuad at 0.25 is 2 * 0.0625 = 0.125, and InCirc at 0.6 is 1 - sqrt(1 -
    // 0.36) = 0.2.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},     {Ease::InQuint, 0.5f, 0.03125f},    {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InOutCubic, 0.5f, 0.5f},     {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::InOutBounce, 0.5f, 0.5f},    {Ease::Flash, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, BackAndElasticOvershootAndTheirParametersTuneThem) {
    float lowest = 1, highest = 0;
    for (int i = 1; i < 100; ++i) {
        lowest = std::min(lowest, Evaluate(Ease::InBack, i / 100.0f));
        highest = std::max(highest, Evaluate(Ease::OutBack, i / 100.0f));
    }
    EXPECT_NEAR(lowest, -0.1f, 0.01f) << "the usual 10% pull-back";
    EXPECT_NEAR(highest, 1.1f, 0.01f);
    // At 0.5 both give 1 - 0.125 = 0.875.
    EXPECT_EQ(Evaluate(Ease::OutBack, 0.5f, 0), Evaluate(Ease::OutCubic, 0.5f)) << "no overshoot is a cubic";
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f, 2.0f), Evaluate(Ease::OutElastic, 0.1f)) << "larger amplitude";
    // Flash with two extra flashes goes up, down, up, down, up.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.2f, 2), 1.0f, 1e-5f);
    // Five legs share the time, so each lasts 0.2: the first peak is at 0.2 and the return to zero
    // at 0.4.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.4f, 2), 0.0f, 1e-5f);
}

TEST(Ease, ParseIgnoresCaseAndRefusesUnknownNames) {
    EXPECT_EQ(ParseEase("outback"), Ease::OutBack);
    EXPECT_EQ(ParseEase("INOUTSINE"), Ease::InOutSine);
    EXPECT_EQ(ParseEase("Linear"), Ease::Linear);
    // Only case is forgiven: the whole name must match, without prefix, suffix or space.
    for (const char* bad : {"", "Out", "OutBackX", "Ease.OutBack", " Linear"}) EXPECT_FALSE(ParseEase(bad)) << bad;
}

}  // namespace
