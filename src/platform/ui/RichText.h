#pragma once
// Rich text: <b>, <i>, <color=#RRGGBB> (also #RGB, #RRGGBBAA and the names red, green, blue,
// yellow, white, black, orange, grey) and <size=N>, each closed by its own end tag. A tag that is
// not one of these, or is malformed, shows as plain text; unclosed tags run to the end.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace eng::ui {

struct TextRun {
    std::string text;
    bool hasColor = false;
    Color color = Color::White();
    bool bold = false;
    bool italic = false;
    float size = 0;  // 0: the text's own size
    bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> ParseRichText(std::string_view text);
// The text without its tags.
std::string StripRichText(std::string_view text);
// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name.
bool ParseColor(std::string_view text, Color& out);

}  // namespace eng::ui
