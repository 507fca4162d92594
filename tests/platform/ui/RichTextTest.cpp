/*
 * Checks how markup in a string becomes a list of styled text runs, and how colour strings parse.
 * The run tests compare the joined text, the run count and the stripped text, so a tag that is
 * wrongly kept or dropped shows up in more than one place. Input that is not a well-formed tag
 * must come through letter for letter.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

namespace {

using namespace eng;
using namespace eng::ui;

TEST(RichText, TagsBecomeStyledRunsAndAnythingElseStaysText) {
    struct Case {
        const char* input;
        std::string plain;  // the runs' texts joined
        // A run ends where the style changes, not at every tag: nested b and i around one word
        // give 1 run, while two coloured words give 3, because the plain space between them is its
        // own run.
        size_t runs;
    } cases[] = {
        {"Level 12", "Level 12", 1},
        {"<b>+150</b> coins", "+150 coins", 2},
        {"<color=#FF0000>Hot</color> <color=yellow>gold</color>", "Hot gold", 3},
        {"<b><i>both</i></b>", "both", 1},
        {"a < b and c > d", "a < b and c > d", 1},                    // not tags
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>", 1},  // bad colour: shown as typed
        {"<b>open to the end", "open to the end", 1},                 // unclosed runs to the end
        {"<b>x</i>y</b>", "x</i>y", 1},                               // a stray end tag is text
        {"<size=40>Big</size>", "Big", 1},
        {"<size=-3>no</size>", "<size=-3>no</size>", 1},
        {"<", "<", 1},
        {"", "", 0},
    };
    for (auto& c : cases) {
        auto runs = ParseRichText(c.input);
        std::string joined;
        for (auto& r : runs) joined += r.text;
        EXPECT_EQ(joined, c.plain) << c.input;
        EXPECT_EQ(runs.size(), c.runs) << c.input;
        // Stripping must agree with parsing, so malformed tags stay in the stripped text too.
        EXPECT_EQ(StripRichText(c.input), c.plain) << c.input;
    }
}

TEST(RichText, StylesNestAndUnwind) {
    auto runs = ParseRichText("a<color=#00FF0080>b<b>c</b>d</color>e");
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_FALSE(runs[0].hasColor);
    EXPECT_TRUE(runs[1].hasColor);
    EXPECT_FLOAT_EQ(runs[1].color.g, 1);
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(runs[1].color.a, 128 / 255.0f, 1e-6);
    EXPECT_TRUE(runs[2].bold && runs[2].hasColor);
    EXPECT_FALSE(runs[3].bold);
    EXPECT_TRUE(runs[3].hasColor);
    EXPECT_FALSE(runs[4].hasColor);
    auto sized = ParseRichText("<size=40>x</size>");
    EXPECT_FLOAT_EQ(sized[0].size, 40);
}

TEST(RichText, ColoursParseInEveryForm) {
    Color c;
    EXPECT_TRUE(ParseColor("#F00", c));
    EXPECT_EQ(c, Color(1, 0, 0, 1));
    // The quotes are part of the value here, as in a tag that writes its colour quoted.
    EXPECT_TRUE(ParseColor("\"#00FF00\"", c));
    EXPECT_EQ(c, Color(0, 1, 0, 1));
    EXPECT_TRUE(ParseColor("grey", c));
    for (const char* bad : {"#12", "#1234567", "#zzz", "purpleish", ""}) EXPECT_FALSE(ParseColor(bad, c)) << bad;
}

}  // namespace
