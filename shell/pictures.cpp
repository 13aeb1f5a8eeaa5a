#include "shell/pictures.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace shell::pictures {

namespace {

using platform::win32::UniqueBitmap;
using platform::win32::UniqueIcon;

struct Colour {
    std::uint8_t r, g, b, a = 255;
};

// Pixels drawn in a 16-unit design grid, scaled to the real size.
class Canvas {
public:
    explicit Canvas(int size) : size_(size), pixels_(static_cast<std::size_t>(size * size)) {}

    // Fills the design rectangle [x0,x1) x [y0,y1).
    void fill(double x0, double y0, double x1, double y1, Colour colour)
    {
        const double k = size_ / 16.0;
        const int px0 = std::clamp(static_cast<int>(std::lround(x0 * k)), 0, size_);
        const int py0 = std::clamp(static_cast<int>(std::lround(y0 * k)), 0, size_);
        const int px1 = std::clamp(std::max(static_cast<int>(std::lround(x1 * k)), px0 + 1), 0, size_);
        const int py1 = std::clamp(std::max(static_cast<int>(std::lround(y1 * k)), py0 + 1), 0, size_);
        for (int y = py0; y < py1; ++y)
            for (int x = px0; x < px1; ++x) pixels_[static_cast<std::size_t>(y * size_ + x)] = colour;
    }

    void frame(double x0, double y0, double x1, double y1, double width, Colour colour)
    {
        fill(x0, y0, x1, y0 + width, colour);
        fill(x0, y1 - width, x1, y1, colour);
        fill(x0, y0, x0 + width, y1, colour);
        fill(x1 - width, y0, x1, y1, colour);
    }

    void greyOut()
    {
        for (auto& p : pixels_) {
            const auto grey = static_cast<std::uint8_t>((p.r * 30 + p.g * 59 + p.b * 11) / 100 / 2 + 110);
            p = {grey, grey, grey, static_cast<std::uint8_t>(p.a / 2)};
        }
    }

    // Top-down 32-bit DIB with premultiplied alpha, as image lists and icons want.
    UniqueBitmap toBitmap() const
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = size_;
        info.bmiHeader.biHeight = -size_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bitmap || bits == nullptr) return bitmap;
        auto* out = static_cast<std::uint32_t*>(bits);
        for (std::size_t i = 0; i < pixels_.size(); ++i) {
            const Colour& p = pixels_[i];
            const auto premultiply = [&](std::uint8_t c) { return static_cast<std::uint32_t>(c * p.a / 255); };
            out[i] = (static_cast<std::uint32_t>(p.a) << 24) | (premultiply(p.r) << 16) |
                     (premultiply(p.g) << 8) | premultiply(p.b);
        }
        return bitmap;
    }

    UniqueIcon toIcon() const
    {
        UniqueBitmap colour = toBitmap();
        UniqueBitmap mask(CreateBitmap(size_, size_, 1, 1, nullptr));
        ICONINFO info{};
        info.fIcon = TRUE;
        info.hbmColor = colour.get();
        info.hbmMask = mask.get();
        return UniqueIcon(CreateIconIndirect(&info));
    }

private:
    int size_;
    std::vector<Colour> pixels_;
};

constexpr Colour Ink{32, 48, 72};
constexpr Colour Paper{250, 250, 245};
constexpr Colour Blue{40, 100, 200};
constexpr Colour Green{30, 150, 70};
constexpr Colour Laser{230, 30, 30};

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

UniqueBitmap glyph(Glyph which, int size, bool disabled)
{
    Canvas canvas(size);
    switch (which) {
    case Glyph::Connect: drawConnect(canvas); break;
    case Glyph::Save: drawSave(canvas); break;
    case Glyph::Hide: drawHide(canvas); break;
    }
    if (disabled) canvas.greyOut();
    return canvas.toBitmap();
}

UniqueIcon stillIcon(int size)
{
    Canvas canvas(size);
    drawCard(canvas);
    return canvas.toIcon();
}

UniqueIcon animationFrame(int index, int size)
{
    Canvas canvas(size);
    drawCard(canvas);
    const double y = index == 0 ? 5 : 10;
    canvas.fill(1, y, 15, y + 1, Laser);
    return canvas.toIcon();
}

} // namespace shell::pictures
