#include "shell/common/artwork.h"
#include <algorithm>
#include <cmath>

namespace shell::artwork {

Canvas::Canvas(int size) : size_(size), pixels_(static_cast<std::size_t>(size * size), Transparent) {}

void Canvas::fill(double x0, double y0, double x1, double y1, Colour colour)
{
    const double k = size_ / 16.0;
    const auto scaled = [&](double unit) { return std::clamp(static_cast<int>(std::lround(unit * k)), 0, size_); };
    const int px0 = scaled(x0);
    const int py0 = scaled(y0);
    const int px1 = std::clamp(std::max(scaled(x1), px0 + 1), 0, size_);
    const int py1 = std::clamp(std::max(scaled(y1), py0 + 1), 0, size_);
    for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x) pixels_[static_cast<std::size_t>(y * size_ + x)] = colour;
}

void Canvas::frame(double x0, double y0, double x1, double y1, double width, Colour colour)
{
    fill(x0, y0, x1, y0 + width, colour);
    fill(x0, y1 - width, x1, y1, colour);
    fill(x0, y0, x0 + width, y1, colour);
    fill(x1 - width, y0, x1, y1, colour);
}

void Canvas::greyOut()
{
    for (auto& p : pixels_) {
        const auto grey = static_cast<std::uint8_t>((p.r * 30 + p.g * 59 + p.b * 11) / 100 / 2 + 110);
        p = {grey, grey, grey, static_cast<std::uint8_t>(p.a / 2)};
    }
}

namespace {

constexpr Colour Ink{32, 48, 72, 255};
constexpr Colour Paper{250, 250, 245, 255};
constexpr Colour Blue{40, 100, 200, 255};
constexpr Colour Green{30, 150, 70, 255};
constexpr Colour Laser{230, 30, 30, 255};

void drawConnect(Canvas& c)
{
    // A plug on its cable.
    c.fill(1, 10, 6, 12, Ink);
    c.fill(5, 5, 11, 15, Green);
    c.frame(5, 5, 11, 15, 1, Ink);
    c.fill(6.5, 1, 7.5, 5, Ink);
    c.fill(8.5, 1, 9.5, 5, Ink);
    c.fill(11, 9, 15, 11, Ink);
}

void drawSave(Canvas& c)
{
    // A floppy disk.
    c.fill(1, 1, 15, 15, Blue);
    c.frame(1, 1, 15, 15, 1, Ink);
    c.fill(4, 2, 12, 6, Paper);
    c.fill(9, 3, 11, 5, Ink);
    c.fill(3, 9, 13, 14, Paper);
}

void drawHide(Canvas& c)
{
    // A window going down into the tray.
    c.fill(1, 1, 12, 9, Paper);
    c.frame(1, 1, 12, 9, 1, Ink);
    c.fill(1, 1, 12, 3, Blue);
    for (int row = 0; row < 4; ++row) c.fill(8 + row, 9 + row, 15 - row, 10 + row, Green);
    c.fill(3, 14, 15, 15, Ink);
}

void drawCard(Canvas& c)
{
    c.fill(0, 2, 16, 14, Paper);
    c.frame(0, 2, 16, 14, 1, Blue);
    const double bars[][2] = {{2, 1}, {3.5, 0.5}, {4.5, 1.5}, {6.5, 0.5}, {7.5, 1},
                              {9, 0.5}, {10, 1.5}, {12, 0.5}, {13, 1}};
    for (const auto& bar : bars) c.fill(bar[0], 4, bar[0] + bar[1], 12, Ink);
}

} // namespace

Canvas glyph(Glyph which, int size, bool disabled)
{
    Canvas canvas(size);
    switch (which) {
    case Glyph::Connect: drawConnect(canvas); break;
    case Glyph::Save: drawSave(canvas); break;
    case Glyph::Hide: drawHide(canvas); break;
    }
    if (disabled) canvas.greyOut();
    return canvas;
}

Canvas stillIcon(int size)
{
    Canvas canvas(size);
    drawCard(canvas);
    return canvas;
}

Canvas animationFrame(int index, int size)
{
    Canvas canvas(size);
    drawCard(canvas);
    const double y = index == 0 ? 5 : 10;
    canvas.fill(1, y, 15, y + 1, Laser);
    return canvas;
}

} // namespace shell::artwork
