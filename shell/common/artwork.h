#pragma once
// The program's artwork as plain pixels, drawn in a 16-unit design grid at
// whatever size is asked for. No Windows header: the build's icon tool draws
// the program icon from the same code.
#include <cstdint>
#include <vector>

namespace shell::artwork {

// Straight (not premultiplied) alpha; alpha 0 is fully transparent.
struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline constexpr Colour Transparent{};

// size x size pixels, top row first; every pixel starts transparent.
class Canvas {
public:
    explicit Canvas(int size);

    int size() const { return size_; }
    const std::vector<Colour>& pixels() const { return pixels_; }
    Colour at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * size_ + x)]; }

    // Fills the design rectangle [x0,x1) x [y0,y1).
    void fill(double x0, double y0, double x1, double y1, Colour colour);
    void frame(double x0, double y0, double x1, double y1, double width, Colour colour);
    // A grey, half-transparent copy of the picture, for a disabled button.
    void greyOut();

private:
    int size_;
    std::vector<Colour> pixels_;
};

enum class Glyph { Connect, Save, Hide };

Canvas glyph(Glyph which, int size, bool disabled);
// The still tray icon (a barcode card), which is also the program's icon.
Canvas stillIcon(int size);
// The card with the scan line at the top (index 0) or at the bottom (1).
Canvas animationFrame(int index, int size);

} // namespace shell::artwork
