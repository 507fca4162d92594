/*
 * Splits marked-up text into runs of uniform style in one pass from left to right. Opening tags
 * push a style that builds on the one around it, matching end tags pop it, and the text gathered
 * in between becomes a run. Anything that does not parse as a known tag stays in the output as
 * plain text, so malformed markup is shown, not reported.
 */
#include "platform/ui/RichText.h"

#include <charconv>

namespace eng::ui {
namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Style {
    bool hasColor = false;
    Color color;
    bool bold = false, italic = false;
    float size = 0;
};

}  // namespace

bool ParseColor(std::string_view t, Color& out) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named names[] = {
        {"red", {1, 0, 0}},           {"green", {0, 0.5f, 0}},
        {"blue", {0, 0, 1}},          {"yellow", {1, 0.92f, 0.016f}},
        {"white", {1, 1, 1}},         {"black", {0, 0, 0}},
        {"orange", {1, 0.65f, 0}},    {"grey", {0.5f, 0.5f, 0.5f}},
        {"gray", {0.5f, 0.5f, 0.5f}}, {"lime", {0, 1, 0}},
        {"cyan", {0, 1, 1}},          {"magenta", {1, 0, 1}},
    };
    // The size test keeps a lone quote from counting as both ends, which would make size() - 2
    // wrap around.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    if (!t.empty() && t[0] == '#') {
        std::string_view h = t.substr(1);
        // Filled only as far as there are digits, and read only for lengths 3, 6 and 8; longer
        // input stops at eight digits and is refused below.
        int v[8];
        for (size_t i = 0; i < h.size() && i < 8; ++i)
            if ((v[i] = Hex(h[i])) < 0) return false;
        if (h.size() == 3) {
            // Dividing by 15 equals doubling the digit: 8 / 15 is the same as 0x88 / 255.
            out = {v[0] / 15.0f, v[1] / 15.0f, v[2] / 15.0f, 1};
            return true;
        }
        if (h.size() == 6 || h.size() == 8) {
            auto byte = [&](int i) { return float(v[i] * 16 + v[i + 1]) / 255.0f; };
            out = {byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f};
            return true;
        }
        return false;
    }
    for (auto& n : names)
        if (t == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    // The plain style at the bottom stays, because pushes and pops run in step with open: stack
    // holds one entry more.
    std::vector<Style> stack{Style{}};
    std::string current;
    // Must run before stack changes, since the pending text takes the style on top. Empty text
    // makes no run, so an empty pair of tags leaves nothing behind.
    auto flush = [&] {
        if (current.empty()) return;
        const Style& s = stack.back();
        runs.push_back({std::move(current), s.hasColor, s.color, s.bold, s.italic, s.size});
        current.clear();
    };
    // Each open tag remembers its name so that only a matching end tag closes it.
    std::vector<std::string> open;

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            current += text[i++];
            continue;
        }
        size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) {
            current += text.substr(i);
            break;
        }
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool ok = false;
        if (!tag.empty() && tag[0] == '/') {
            std::string_view name = tag.substr(1);
            // Only the innermost tag can be closed: in <b><i>x</b> the end tag stays as text and
            // both styles run on.
            if (!open.empty() && open.back() == name) {
                flush();
                open.pop_back();
                stack.pop_back();
                ok = true;
            }
        } else {
            Style s = stack.back();
            std::string name;
            if (tag == "b") {
                s.bold = true, name = "b", ok = true;
            } else if (tag == "i") {
                s.italic = true, name = "i", ok = true;
            } else if (tag.starts_with("color=")) {
                Color c;
                if (ParseColor(tag.substr(6), c)) s.hasColor = true, s.color = c, name = "color", ok = true;
            } else if (tag.starts_with("size=")) {
                std::string_view num = tag.substr(5);
                float v = 0;
                auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
                // The whole value must be a number, so 12px is refused. The range test also
                // rejects inf and nan, which from_chars accepts.
                if (ec == std::errc() && p == num.data() + num.size() && v > 0 && v < 1000)
                    s.size = v, name = "size", ok = true;
            }
            if (ok) {
                flush();
                stack.push_back(s);
                open.push_back(name);
            }
        }
        if (ok) {
            i = close + 1;
        } else {
            // Just the '<' is consumed and scanning resumes right after it, so in "a < b <b>c</b>"
            // the first bracket is text and the real tag is still found.
            current += text[i++];  // not a tag we know: the '<' is text
        }
    }
    flush();
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (auto& r : ParseRichText(text)) out += r.text;
    return out;
}

}  // namespace eng::ui
