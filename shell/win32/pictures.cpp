#include "shell/win32/pictures.h"
#include <cstdint>
#include <vector>

namespace shell::pictures {

namespace {

using artwork::Canvas;
using platform::win32::UniqueBitmap;
using platform::win32::UniqueIcon;

// Top-down 32-bit DIB with premultiplied alpha, as image lists and icons want.
UniqueBitmap toBitmap(const Canvas& canvas)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = canvas.size();
    info.bmiHeader.biHeight = -canvas.size();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) return bitmap;
    auto* out = static_cast<std::uint32_t*>(bits);
    const auto& pixels = canvas.pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const artwork::Colour& p = pixels[i];
        const auto premultiply = [&](std::uint8_t c) { return static_cast<std::uint32_t>(c * p.a / 255); };
        out[i] = (static_cast<std::uint32_t>(p.a) << 24) | (premultiply(p.r) << 16) |
                 (premultiply(p.g) << 8) | premultiply(p.b);
    }
    return bitmap;
}

// The AND mask of an icon: a set bit where the picture is fully transparent,
// so that drawing without alpha leaves the background there.
UniqueBitmap toMask(const Canvas& canvas)
{
    const int size = canvas.size();
    const int stride = (size + 15) / 16 * 2; // monochrome rows are WORD-aligned
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride * size), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (canvas.at(x, y).a == 0)
                bits[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return UniqueBitmap(CreateBitmap(size, size, 1, 1, bits.data()));
}

UniqueIcon toIcon(const Canvas& canvas)
{
    UniqueBitmap colour = toBitmap(canvas);
    UniqueBitmap mask = toMask(canvas);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    return UniqueIcon(CreateIconIndirect(&info));
}

} // namespace

UniqueBitmap glyph(Glyph which, int size, bool disabled)
{
    return toBitmap(artwork::glyph(which, size, disabled));
}

UniqueIcon stillIcon(int size)
{
    return toIcon(artwork::stillIcon(size));
}

UniqueIcon animationFrame(int index, int size)
{
    return toIcon(artwork::animationFrame(index, size));
}

TrayPictures trayPictures(int size)
{
    TrayPictures drawn{stillIcon(size), {}};
    for (int index = 0; index < 2; ++index) drawn.frames.push_back(animationFrame(index, size));
    return drawn;
}

} // namespace shell::pictures
