/*
 * Draws the campaign's balance report as a picture and saves it as a PNG. `Canvas` is a plain RGB
 * byte buffer whose drawing calls all end in `Set`, so clipping to the picture happens at the
 * bottom and later strokes simply cover earlier ones. `DrawBalanceChart` first derives its scales
 * from the rows, then paints two panels, each in the order axes, bars, series and level labels.
 * `Panel` turns a value into a y and `Slots` turns a row's index into an x, so bars, lines and
 * labels of one row line up in both panels.
 */
#include "app/BalancePlot.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "app/BalanceReport.h"

namespace app {

// ---- the font ----

namespace {

struct Glyph {
    char c;
    uint8_t rows[7];  // five bits a row, the highest on the left
};

// `GlyphOf` searches this table in order, so the order of the entries does not matter for a
// character that is present. The '?' entry has to stay, as it is drawn for characters the table
// lacks.
constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},                      {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}}, {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
};

// A linear search, after folding a to z into capitals. Characters without an entry come out as
// '?', so text of any content can be drawn; the final return is reached only if the table had no
// '?'.
const Glyph& GlyphOf(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : kFont)
        if (g.c == c) return g;
    for (const Glyph& g : kFont)
        if (g.c == '?') return g;
    return kFont[0];
}

}  // namespace

// ---- the canvas ----

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), px_(size_t(width) * size_t(height) * 3) {
    // The buffer starts as zeros, which is black, so the background has to be painted before
    // anything else.
    Fill(0, 0, width, height, background);
}

// Reading outside the canvas gives black, the default `Rgb`, not the background colour.
Rgb Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Rows follow each other without padding, three bytes a pixel: on a canvas 1400 wide, (2, 1)
    // is at (1400 + 2) * 3 = 4206. `Set` uses the same formula, and `WritePng` relies on the same
    // layout.
    const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 3;
    return {px_[i], px_[i + 1], px_[i + 2]};
}

void Canvas::Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 3;
    px_[i] = c.r;
    px_[i + 1] = c.g;
    px_[i + 2] = c.b;
}

// Clips the rectangle first, so a large one costs only its visible part. With x = -3 and w = 5,
// columns 0 and 1 are painted; a width or height of zero or less paints nothing.
void Canvas::Fill(int x, int y, int w, int h, Rgb c) {
    for (int yy = std::max(0, y); yy < std::min(height_, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(width_, x + w); ++xx) Set(xx, yy, c);
}

// The one-pixel border lies inside the w by h rectangle, hence the -1 on the bottom and right
// sides.
void Canvas::Frame(int x, int y, int w, int h, Rgb c) {
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
}

// Bresenham's algorithm, in whole numbers only: `err` tracks how far the drawn point strays from
// the true line. From (0, 0) to (4, 2) it visits (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2). Both
// ends are drawn, and equal ends give a single dot.
void Canvas::Line(int x0, int y0, int x1, int y1, Rgb c, int thickness) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // An odd thickness is centred on the line: 3 gives a reach of 1 to each side. An even one
    // leans right and down: 2 gives 0 to the left and 1 to the right.
    const int half = (thickness - 1) / 2;
    int err = dx + dy;
    for (;;) {
        Fill(x0 - half, y0 - half, thickness, thickness, c);
        if (x0 == x1 && y0 == y1) break;
        // Both tests below use this value taken before either step, so one turn can move in x and
        // y together and make a diagonal step.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// The dash pattern depends on the absolute y, not on where the line starts, so neighbouring lines
// have their dashes side by side. With a dash of 6, y 0 to 5 is drawn and 6 to 11 left open.
// `dash` must not be 0, as it divides.
void Canvas::DashedVLine(int x, int y0, int y1, Rgb c, int dash) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        if ((y / dash) % 2 == 0) Set(x, y, c);
}

void Canvas::DashedHLine(int x0, int x1, int y, Rgb c, int dash) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        if ((x / dash) % 2 == 0) Set(x, y, c);
}

// Goes byte by byte, so a character of several bytes in UTF-8 takes one '?' for each byte. There
// is no line break: a newline is drawn as '?' too.
void Canvas::Text(int x, int y, const std::string& text, Rgb c, int scale) {
    for (char ch : text) {
        const Glyph& g = GlyphOf(ch);
        // Column 0 tests the highest of the five bits, 0x10, and column 4 the lowest. Only set
        // bits are painted, so whatever lies behind the text shows through.
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g.rows[row] & (0x10 >> col)) Fill(x + col * scale, y + row * scale, scale, scale, c);
        // Five columns of glyph and one of space; `TextWidth` counts with the same 6.
        x += 6 * scale;
    }
}

// The space after the last character is not counted, so right-aligned and centred labels sit
// exactly: "MAP" at scale 2 is 3 * 12 - 2 = 34 pixels wide.
int Canvas::TextWidth(const std::string& text, int scale) {
    return text.empty() ? 0 : int(text.size()) * 6 * scale - scale;
}

bool WritePng(const Canvas& canvas, const std::string& path) {
    return stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 3, canvas.pixels().data(),
                          canvas.width() * 3) != 0;
}

// ---- scales ----

double NiceStep(double max, int ticks) {
    // Written as a negation so that NaN is caught along with zero and negative values, before the
    // logarithm below.
    if (!(max > 0) || ticks < 1) return 1;
    // For a maximum of 230 and 5 ticks, `raw` is 46 and `power` 10; 10 and 20 are too small, so
    // the step is 50. The step is never under 1, because the axes here count whole things and
    // `TickLabel` rounds small values to whole numbers.
    const double raw = max / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return std::max(1.0, m * power);
    return std::max(1.0, 10 * power);
}

// The unit is picked from the size of the value, and one decimal is kept only when it is not zero:
// 1500 gives "1.5K", 20000 gives "20K". The output stays within the characters of the built-in
// font.
std::string TickLabel(double v) {
    auto shortForm = [](double x, const char* unit) {
        const double r = std::round(x * 10) / 10;
        return (r == std::floor(r) ? fmt::format("{:.0f}", r) : fmt::format("{:.1f}", r)) + unit;
    };
    if (std::abs(v) >= 1e6) return shortForm(v / 1e6, "M");
    if (std::abs(v) >= 1e3) return shortForm(v / 1e3, "K");
    return fmt::format("{:.0f}", std::round(v));
}

// ---- the chart ----

namespace {

constexpr Rgb kBackground{250, 250, 247};
constexpr Rgb kInk{40, 40, 48};
constexpr Rgb kGrid{214, 214, 210};
constexpr Rgb kFaintGrid{236, 236, 232};
constexpr Rgb kMuted{110, 110, 118};
constexpr Rgb kBoundary{70, 70, 80};
constexpr Rgb kLevelBar{78, 132, 196};
constexpr Rgb kBossBar{132, 72, 168};
constexpr Rgb kBonusBar{64, 164, 96};
constexpr Rgb kEndlessBar{40, 160, 170};
// The outline of a level not won, and also the figure over a bar that took more than one attempt.
constexpr Rgb kNotWon{214, 40, 40};
constexpr Rgb kDeaths{214, 40, 40};
constexpr Rgb kCoinsBar{232, 184, 48};
constexpr Rgb kBalance{90, 90, 96};
constexpr Rgb kArea{150, 92, 40};
constexpr Rgb kDamage{200, 50, 60};
constexpr Rgb kFireRate{236, 130, 30};
constexpr Rgb kHealth{50, 150, 70};
constexpr Rgb kGuard{60, 90, 210};

// The strings must match the kinds that `BalanceRecorder::Position` writes; an unknown kind is
// coloured as a plain level.
Rgb BarColour(const BalanceRow& r) {
    if (r.kind == "boss") return kBossBar;
    if (r.kind == "bonus") return kBonusBar;
    if (r.kind == "endless") return kEndlessBar;
    return kLevelBar;
}

// A panel: its plot area and the scale of its left axis, linear from 0 or logarithmic from 1 (where
// 0 sits too).
struct Panel {
    // Pixel coordinates with y growing downwards, so `top` is the smaller number and a larger
    // value gets a smaller y.
    int left, top, right, bottom;
    double max;
    bool log = false;
    double Fraction(double v) const {
        // Values under 1 are raised to 1 and land on the bottom line. `max` has to be above 1
        // here, or the divisor would be zero. With a max of 1000, the value 10 sits a third of the
        // way up.
        if (log) return std::log10(std::max(v, 1.0)) / std::log10(max);
        return v / max;
    }
    // The clamp holds values beyond the scale at the panel's edge. With top 130, bottom 410 and
    // max 100, 25 gives 410 - 70 = 340, and 250 gives 130, the same as 100.
    int Y(double v) const { return bottom - int(std::lround((bottom - top) * std::clamp(Fraction(v), 0.0, 1.0))); }
};

// The rows' places along the x axis.
struct Slots {
    int left, right;
    size_t n;
    // With no rows, n counts as 1, so the width stays finite and an empty chart can still be
    // drawn.
    double width() const { return double(right - left) / double(std::max<size_t>(n, 1)); }
    // Computed from the left edge each time, so rounding errors do not add up along the axis. For
    // 24 rows between 100 and 1300 a slot is 50 wide: the first centre is 125 and the second
    // slot's edge is 150.
    int Center(size_t i) const { return left + int(std::lround(width() * (double(i) + 0.5))); }
    int Edge(size_t i) const { return left + int(std::lround(width() * double(i))); }
};

// Grid, frame and tick labels of a panel's left axis (and of a right one scaled to `rightMax`).
void Axes(Canvas& c, const Panel& p, const std::string& leftUnit, std::optional<double> rightMax,
          const std::string& rightUnit, Rgb rightColour) {
    auto tick = [&](double v, bool labelled) {
        const int y = p.Y(v);
        c.Fill(p.left, y, p.right - p.left, 1, labelled ? kGrid : kFaintGrid);
        if (!labelled) return;
        const std::string label = TickLabel(v);
        c.Text(p.left - 8 - Canvas::TextWidth(label), y - Canvas::TextHeight() / 2, label, kInk);
    };
    if (p.log) {
        // Over a few decades the 2s and 5s are labelled too.
        const bool fewDecades = p.max <= 1e4;
        // The small allowance keeps a last tick that falls on the maximum from being lost to
        // floating-point error; the linear loops below do the same.
        for (double decade = 1; decade <= p.max + 1e-9; decade *= 10) {
            tick(decade, true);
            for (double m : {2.0, 5.0})
                if (decade * m < p.max) tick(decade * m, fewDecades);
        }
    } else {
        const double step = NiceStep(p.max, 5);
        for (double v = 0; v <= p.max + 1e-9; v += step) tick(v, true);
    }
    c.Text(p.left - 8 - Canvas::TextWidth(leftUnit), p.top - 24, leftUnit, kMuted);
    if (rightMax) {
        const double rstep = NiceStep(*rightMax, 5);
        for (double v = 0; v <= *rightMax + 1e-9; v += rstep) {
            // The right axis is linear from 0 even if the left one is logarithmic. It draws short
            // ticks but no grid, and its positions fit a series only when that series is drawn on
            // a panel whose `max` equals `rightMax`.
            const int y = p.bottom - int(std::lround((p.bottom - p.top) * v / *rightMax));
            c.Fill(p.right, y, 5, 1, rightColour);
            c.Text(p.right + 9, y - Canvas::TextHeight() / 2, TickLabel(v), rightColour);
        }
        c.Text(p.right + 9, p.top - 24, rightUnit, rightColour);
    }
    // Drawn last, so that the grid lines do not cover the frame. The +1 makes the frame include
    // the `right` and `bottom` pixels themselves.
    c.Frame(p.left, p.top, p.right - p.left + 1, p.bottom - p.top + 1, kInk);
}

std::string RowLabel(const BalanceRow& r) {
    if (r.kind == "bonus") return "B";
    if (r.kind == "endless") return "E";
    return std::to_string(r.totalLevel);
}

// Level labels under a panel, as many as fit, and the map boundaries across it.
void LevelAxis(Canvas& c, const Panel& p, const Slots& s, const std::vector<BalanceRow>& rows, bool mapNames) {
    int widest = 0;
    for (const BalanceRow& r : rows) widest = std::max(widest, Canvas::TextWidth(RowLabel(r)));
    // Labels every how many rows, from the widest label plus 8 pixels of air. With labels of 34
    // pixels and slots of 10, 42 / 10 rounds up to 5, so rows 0, 5, 10 and so on are labelled; the
    // others keep only their tick mark.
    const size_t every = size_t(std::max(1.0, std::ceil((widest + 8) / std::max(1.0, s.width()))));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int x = s.Center(i);
        c.Fill(x, p.bottom, 1, 4, kInk);
        if (i % every != 0) continue;
        const std::string label = RowLabel(rows[i]);
        c.Text(x - Canvas::TextWidth(label) / 2, p.bottom + 8, label, kInk);
    }
    int labelsEnd = 0;  // where the last map name ends; a name that would overlap it is left out
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool boundary = i == 0 || rows[i].map != rows[i - 1].map || rows[i].world != rows[i - 1].world;
        if (!boundary) continue;
        const int x = s.Edge(i);
        // The first row starts at the panel's frame and needs no line. Elsewhere two lines next to
        // each other make one two-pixel dashed line.
        if (i > 0) {
            c.DashedVLine(x, p.top, p.bottom, kBoundary);
            c.DashedVLine(x + 1, p.top, p.bottom, kBoundary);
        }
        if (!mapNames) continue;
        std::string name = "MAP " + std::to_string(rows[i].map);
        // The world is named only where its number differs from the map's.
        if (rows[i].world != rows[i].map) name += " W" + std::to_string(rows[i].world);
        const int w = Canvas::TextWidth(name);
        // A name that would run past the right edge is left out as well. `labelsEnd` moves only
        // when a name is drawn, so a skipped one takes no room from the next.
        if (x + 3 < labelsEnd || x + 9 + w > p.right) continue;
        // Clears the ground behind the name, which is drawn after the bars and lines.
        c.Fill(x + 3, p.top + 3, w + 6, Canvas::TextHeight() + 6, kBackground);
        c.Text(x + 6, p.top + 6, name, kBoundary);
        labelsEnd = x + 9 + w + 4;
    }
}

// A legend entry: a swatch (a box, or a line with a dot) and its label; returns the x after it.
int LegendBox(Canvas& c, int x, int y, Rgb colour, const std::string& label, bool outline = false) {
    // Two nested frames make a two-pixel outline, like the one the chart puts round the bars it
    // marks.
    if (outline) {
        c.Frame(x, y, 14, 14, colour);
        c.Frame(x + 1, y + 1, 12, 12, colour);
    } else {
        c.Fill(x, y, 14, 14, colour);
    }
    c.Text(x + 20, y, label, kInk);
    return x + 20 + Canvas::TextWidth(label) + 22;
}

// The swatch mimics `Series`: a line with a square of 7 pixels at its middle.
int LegendLine(Canvas& c, int x, int y, Rgb colour, const std::string& label) {
    c.Line(x, y + 7, x + 22, y + 7, colour, 3);
    c.Fill(x + 8, y + 4, 7, 7, colour);
    c.Text(x + 28, y, label, kInk);
    return x + 28 + Canvas::TextWidth(label) + 22;
}

// A series as a line through the rows' centres, broken where a row has no value.
void Series(Canvas& c, const Panel& p, const Slots& s, const std::vector<BalanceRow>& rows,
            const std::function<std::optional<double>(const BalanceRow&)>& value, Rgb colour, int thickness) {
    // `value` returns nothing for a row without a point, which clears `joined`, so the next value
    // starts a new stretch instead of bridging the gap. Values over the scale run along the
    // panel's top, since `Panel::Y` clamps them.
    bool joined = false;  // a point before this one to join
    int lastX = 0, lastY = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::optional<double> v = value(rows[i]);
        if (!v) {
            joined = false;
            continue;
        }
        const int x = s.Center(i), y = p.Y(*v);
        if (joined) c.Line(lastX, lastY, x, y, colour, thickness);
        // Points where the rows are far enough apart to tell them from the line.
        if (s.width() >= 12) c.Fill(x - 3, y - 3, 7, 7, colour);
        joined = true;
        lastX = x;
        lastY = y;
    }
}

}  // namespace

// Paints from back to front, so the order of the calls decides what stays visible: figures come
// after the death line, which comes after the bars. An empty list is allowed and gives empty
// panels with a note.
Canvas DrawBalanceChart(const std::vector<BalanceRow>& rows) {
    Canvas c(kBalanceChartWidth, kBalanceChartHeight, kBackground);
    const int left = 100, right = kBalanceChartWidth - 100;

    int won = 0, lost = 0, deaths = 0;
    double earned = 0;
    double seconds = 0;
    for (const BalanceRow& r : rows) {
        // Won and lost need not add up to the number of rows: results such as "over", "unfinished"
        // and "unplayed" count in neither.
        won += r.result == "won" ? 1 : 0;
        lost += r.result == "lost" ? 1 : 0;
        deaths += r.heroDeaths;
        earned += double(r.coins.earned);
        seconds += r.fightSeconds;
    }
    std::string title = "CAMPAIGN BALANCE: " + std::to_string(rows.size()) + " LEVELS";
    if (!rows.empty()) {
        const int first = rows.front().world, last = rows.back().world;
        title += ", WORLD " + std::to_string(first) + (last != first ? " TO " + std::to_string(last) : "");
    }
    c.Text(left, 18, title, kInk, 3);
    const std::string summary = std::to_string(won) + " WON, " + std::to_string(lost) + " LOST, " +
                                std::to_string(deaths) + (deaths == 1 ? " DEATH, " : " DEATHS, ") + TickLabel(seconds) + " S OF FIGHTS, " +
                                TickLabel(earned) + " COINS EARNED";
    c.Text(left, 48, summary, kMuted);

    // Fight time and deaths.
    // The scales follow the levels: an endless run, which lasts as long as the hero holds, is cut
    // at the top when it goes beyond them (its figures are written on it).
    double maxTime = 1, maxDeaths = 1, allTime = 1, allDeaths = 1;
    bool anyLevel = false;
    for (const BalanceRow& r : rows) {
        allTime = std::max(allTime, r.fightSeconds);
        allDeaths = std::max(allDeaths, double(r.heroDeaths));
        if (r.kind == "endless") continue;
        anyLevel = true;
        maxTime = std::max(maxTime, r.fightSeconds);
        maxDeaths = std::max(maxDeaths, double(r.heroDeaths));
    }
    // With nothing but endless runs there is no level to set the scale, so the runs set it
    // themselves and no bar is cut.
    if (!anyLevel) {
        maxTime = allTime;
        maxDeaths = allDeaths;
    }
    // Room over the longest bar for its figure.
    maxTime *= 1.15;
    // The maximum is then rounded up to a whole number of steps, so the panel's top falls on a
    // tick. A longest fight of 100 s becomes 115 with its room, the step is 50, and the axis ends
    // at 150.
    const double timeStep = NiceStep(maxTime, 5);
    // Headroom above the most deaths, so that its point stays clear of the panel's top.
    const double deathStep = NiceStep(maxDeaths + 1, 4);
    Panel top{left, 130, right, 410, std::ceil(maxTime / timeStep) * timeStep};
    const double deathMax = std::ceil((maxDeaths + 1) / deathStep) * deathStep;
    c.Text(left, 80, "FIGHT TIME AND HERO DEATHS BY LEVEL", kInk);
    {
        int x = left + Canvas::TextWidth("FIGHT TIME AND HERO DEATHS BY LEVEL") + 40;
        x = LegendBox(c, x, 80, kLevelBar, "LEVEL");
        x = LegendBox(c, x, 80, kBossBar, "BOSS");
        x = LegendBox(c, x, 80, kBonusBar, "BONUS");
        x = LegendBox(c, x, 80, kEndlessBar, "ENDLESS");
        x = LegendBox(c, x, 80, kNotWon, "NOT WON", true);
        LegendLine(c, x, 80, kDeaths, "DEATHS");
    }
    Axes(c, top, "SECONDS", deathMax, "DEATHS", kDeaths);
    const Slots slots{left, right, rows.size()};
    // At least one pixel, so that bars do not vanish when there are very many rows.
    const int barWidth = std::max(1, int(slots.width() * 0.7));
    for (size_t i = 0; i < rows.size(); ++i) {
        const BalanceRow& r = rows[i];
        // For a run beyond the scale y is clamped to the panel's top, and the bar fills the whole
        // height before it is cut.
        const int x = slots.Center(i) - barWidth / 2, y = top.Y(r.fightSeconds);
        c.Fill(x, y, barWidth, top.bottom - y, BarColour(r));
        if (r.fightSeconds > top.max) {
            // The cut: two slanted gaps across the bar under the panel's top.
            for (int gap : {34, 44}) c.Line(x, top.top + gap + 4, x + barWidth - 1, top.top + gap - 4, kBackground, 3);
        }
        // Only these two results are outlined; the end of an endless run, "over", is not counted
        // as a failure.
        if (r.result == "lost" || r.result == "unfinished") {
            c.Frame(x - 1, y - 1, barWidth + 2, top.bottom - y + 2, kNotWon);
            c.Frame(x - 2, y - 2, barWidth + 4, top.bottom - y + 4, kNotWon);
        }
    }
    // The same plot area with the right axis's scale, so the death points match the ticks that
    // `Axes` drew from `deathMax`.
    Panel deathsPanel = top;
    deathsPanel.max = deathMax;
    Series(c, deathsPanel, slots, rows, [](const BalanceRow& r) { return std::optional<double>(r.heroDeaths); },
           kDeaths, 2);
    // A count beyond the scale has its point held at the top, so the number is written beside it.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].heroDeaths > deathMax) {
            const std::string n = std::to_string(rows[i].heroDeaths) + " DEATHS";
            const int w = Canvas::TextWidth(n);
            // Goes to the right of the point, or to the left when it would reach the panel's edge.
            const int x = slots.Center(i) + 8 + w < right ? slots.Center(i) + 8 : slots.Center(i) - 8 - w;
            const int y = top.top + 26;
            c.Fill(x - 2, y - 2, w + 4, Canvas::TextHeight() + 4, kBackground);
            c.Text(x, y, n, kDeaths);
        }
    // Over each bar, where there is room: its seconds and, after a retry, the attempts; on top of
    // the deaths' line.
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string label = TickLabel(rows[i].fightSeconds);
        if (rows[i].attempts > 1) label += " X" + std::to_string(rows[i].attempts);
        const int w = Canvas::TextWidth(label);
        // The figure needs 10 pixels to spare in its slot: "45 X2" is 58 wide, so it shows only
        // from a slot width of 68. In a dense chart these figures are left out.
        if (w > int(slots.width()) - 10) continue;
        // A cut bar has its figure under the cut.
        const int x = slots.Center(i) - w / 2;
        // The slanted gaps lie 34 and 44 pixels below the top, so 58 puts the figure clear of
        // them.
        const int y = rows[i].fightSeconds > top.max ? top.top + 58 : top.Y(rows[i].fightSeconds) - 22;
        c.Fill(x - 3, y - 3, w + 6, Canvas::TextHeight() + 6, kBackground);
        c.Text(x, y, label, rows[i].attempts > 1 ? kNotWon : kInk);
    }
    LevelAxis(c, top, slots, rows, true);

    // Coins against prices.
    const std::vector<std::pair<std::function<std::optional<int>(const BalanceRow&)>, Rgb>> prices{
        {[](const BalanceRow& r) { return r.next.areaCost; }, kArea},
        {[](const BalanceRow& r) { return r.next.damage; }, kDamage},
        {[](const BalanceRow& r) { return r.next.fireRate; }, kFireRate},
        {[](const BalanceRow& r) { return r.next.health; }, kHealth},
        {[](const BalanceRow& r) { return r.next.guard; }, kGuard},
    };
    // Starts at 10, so the logarithmic panel's max is at least 16 and its divisor stays positive
    // even without any coins.
    double maxCoins = 10;
    for (const BalanceRow& r : rows) {
        maxCoins = std::max({maxCoins, double(r.coins.earned), double(r.coins.after)});
        for (const auto& [price, colour] : prices)
            if (std::optional<int> v = price(r)) maxCoins = std::max(maxCoins, double(*v));
    }
    // Prices and earnings differ by orders of magnitude across a campaign: a logarithmic axis shows
    // how many levels' earnings the next purchase costs.
    Panel bottom{left, 550, right, 820, maxCoins * 1.6, true};
    c.Text(left, 470, "COINS EARNED PER LEVEL AGAINST THE NEXT PRICES (LOG SCALE)", kInk);
    {
        int x = left;
        x = LegendBox(c, x, 496, kCoinsBar, "COINS EARNED");
        x = LegendLine(c, x, 496, kBalance, "COINS LEFT");
        x = LegendLine(c, x, 496, kArea, "NEXT AREA");
        x = LegendLine(c, x, 496, kDamage, "DAMAGE");
        x = LegendLine(c, x, 496, kFireRate, "FIRE RATE");
        x = LegendLine(c, x, 496, kHealth, "HEALTH");
        LegendLine(c, x, 496, kGuard, "GUARD");
    }
    Axes(c, bottom, "COINS", std::nullopt, "", kInk);
    for (size_t i = 0; i < rows.size(); ++i) {
        // A level that earned nothing, or a single coin, has its top on the bottom line and so a
        // bar of no height.
        const int x = slots.Center(i) - barWidth / 2, y = bottom.Y(double(rows[i].coins.earned));
        c.Fill(x, y, barWidth, bottom.bottom - y, kCoinsBar);
    }
    Series(c, bottom, slots, rows, [](const BalanceRow& r) { return std::optional<double>(r.coins.after); },
           kBalance, 1);
    // `price` is a structured binding, which a lambda cannot capture directly before C++20, hence
    // the named reference. It stays valid because `Series` calls the lambda only while it runs.
    for (const auto& [price, colour] : prices)
        Series(
            c, bottom, slots, rows,
            [&price = price](const BalanceRow& r) {
                const std::optional<int> v = price(r);
                return v ? std::optional<double>(*v) : std::nullopt;
            },
            colour, 2);
    // Map boundaries are drawn here too, but their names appear only in the upper panel.
    LevelAxis(c, bottom, slots, rows, false);
    const std::string axis =
        "LEVEL (TOTAL)   B = BONUS LEVEL   E = ENDLESS RUN   X2 = TWO ATTEMPTS   NO POINT: NOTHING LEFT TO BUY";
    c.Text(left, bottom.bottom + 34, axis, kMuted);
    if (rows.empty()) {
        const std::string none = "NO LEVEL WAS PLAYED";
        c.Text((left + right - Canvas::TextWidth(none, 3)) / 2, (top.top + top.bottom) / 2, none, kMuted, 3);
    }
    return c;
}

}  // namespace app
