#pragma once
// A small plotter for the balance report: an RGB canvas with filled rectangles, lines, dashed lines
// and text in a built-in 5x7 bitmap font (digits, capitals and a little punctuation; small letters
// are drawn as capitals), the campaign's chart drawn on it, and the PNG writer.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct BalanceRow;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

class Canvas {
public:
    Canvas(int width, int height, Rgb background);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return px_; }  // rows top to bottom, RGB
    Rgb At(int x, int y) const;

    // Points outside the canvas are left out.
    void Set(int x, int y, Rgb c);
    void Fill(int x, int y, int w, int h, Rgb c);
    void Frame(int x, int y, int w, int h, Rgb c);
    void Line(int x0, int y0, int x1, int y1, Rgb c, int thickness = 1);
    void DashedVLine(int x, int y0, int y1, Rgb c, int dash = 6);
    void DashedHLine(int x0, int x1, int y, Rgb c, int dash = 3);
    // Text with its top-left corner at (x, y); each font pixel is `scale` pixels square.
    void Text(int x, int y, const std::string& text, Rgb c, int scale = 2);
    static int TextWidth(const std::string& text, int scale = 2);
    static int TextHeight(int scale = 2) { return 7 * scale; }

private:
    int width_, height_;
    std::vector<uint8_t> px_;
};

// The campaign's picture: fight time and hero deaths by level above, coins earned per level against
// the prices of the next purchases below, with the map boundaries marked in both.
Canvas DrawBalanceChart(const std::vector<BalanceRow>& rows);
inline constexpr int kBalanceChartWidth = 1400;
inline constexpr int kBalanceChartHeight = 900;

// False when the file cannot be written.
bool WritePng(const Canvas& canvas, const std::string& path);

// A tick step of 1, 2 or 5 times a power of ten that cuts 0..max into at most about `ticks` parts.
double NiceStep(double max, int ticks);
// A tick label: whole numbers as they are, thousands with a K ("1.5K", "20K"), millions with an M.
std::string TickLabel(double v);

}  // namespace app
