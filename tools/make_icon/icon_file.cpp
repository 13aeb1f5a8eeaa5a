#include "tools/make_icon/icon_file.h"
#include "tools/make_icon/png_writer.h"

namespace make_icon {

namespace {

using Bytes = std::vector<std::uint8_t>;
using shell::artwork::Canvas;

void little16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void little32(Bytes& out, std::uint32_t value)
{
    little16(out, value & 0xFFFF);
    little16(out, value >> 16);
}

// BITMAPINFOHEADER (height doubled for the mask), BGRA rows bottom-up, then
// the AND mask rows bottom-up, each padded to four bytes.
Bytes dibImage(const Canvas& canvas)
{
    const int size = canvas.size();
    Bytes out;
    const std::size_t maskStride = static_cast<std::size_t>((size + 31) / 32 * 4);
    little32(out, 40);
    little32(out, static_cast<std::uint32_t>(size));
    little32(out, static_cast<std::uint32_t>(size * 2));
    little16(out, 1);
    little16(out, 32);
    little32(out, 0); // BI_RGB
    little32(out, static_cast<std::uint32_t>(size * size * 4 + maskStride * static_cast<std::size_t>(size)));
    for (int i = 0; i < 4; ++i) little32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const auto p = canvas.at(x, y);
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
        }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(maskStride, 0);
        for (int x = 0; x < size; ++x)
            if (canvas.at(x, y).a == 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> iconFile(const std::vector<Canvas>& images)
{
    std::vector<Bytes> encoded;
    for (const auto& image : images)
        encoded.push_back(image.size() >= 256 ? encodePng(image) : dibImage(image));
    Bytes out;
    little16(out, 0);
    little16(out, 1); // an icon, not a cursor
    little16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = images[i].size();
        out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size)); // 0 means 256
        out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
        out.push_back(0); // no palette
        out.push_back(0);
        little16(out, 1);  // planes
        little16(out, 32); // bits per pixel
        little32(out, static_cast<std::uint32_t>(encoded[i].size()));
        little32(out, offset);
        offset += static_cast<std::uint32_t>(encoded[i].size());
    }
    for (const auto& image : encoded) out.insert(out.end(), image.begin(), image.end());
    return out;
}

} // namespace make_icon
