// The artwork as the screen shows it: every pixel that nothing paints lets
// the background through, in the tray icons and on the buttons, at the sizes
// of 96 and 144 dpi.
#include "shell/win32/image_list.h"
#include "shell/win32/pictures.h"
#include "tests/win/icon_pixels.h"
#include <gtest/gtest.h>

namespace {

using shell::pictures::Glyph;
using wintest::White;

constexpr std::uint32_t Paper = 0xFAFAF5;
constexpr std::uint32_t Blue = 0x2864C8;
constexpr std::uint32_t Ink = 0x203048;

struct IconCase {
    const char* name;
    int size;
    platform::win32::UniqueIcon (*make)(int size);
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name << c.size; }

class TrayIcons : public ::testing::TestWithParam<IconCase> {};

TEST_P(TrayIcons, ShowTheBackgroundAroundTheCard)
{
    const int s = GetParam().size;
    const auto icon = GetParam().make(s);
    ASSERT_NE(icon, nullptr);
    const auto drawn = wintest::iconOnWhite(icon.get(), s);
    // The card covers rows 2 to 14 of 16; above and below it is nothing.
    for (const auto& [x, y] : {std::pair{0, 0}, {s - 1, 0}, {s / 2, 0}, {0, s - 1}, {s - 1, s - 1}})
        EXPECT_EQ(drawn.at(x, y), White) << "at " << x << "," << y;
    EXPECT_EQ(drawn.at(0, s / 2), Blue) << "the card's frame";
    EXPECT_EQ(drawn.at(s / 2, s / 2 - s / 8), Ink) << "a bar";
}

TEST_P(TrayIcons, HaveAMaskThatIsSetExactlyWhereNothingIsPainted)
{
    const int s = GetParam().size;
    const auto icon = GetParam().make(s);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    platform::win32::UniqueBitmap mask(info.hbmMask), colour(info.hbmColor);

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD palette[2];
    } format{};
    format.header.biSize = sizeof(format.header);
    format.header.biWidth = s;
    format.header.biHeight = -s;
    format.header.biPlanes = 1;
    format.header.biBitCount = 1;
    const int stride = (s + 31) / 32 * 4;
    std::vector<BYTE> bits(static_cast<std::size_t>(stride * s));
    HDC screen = GetDC(nullptr);
    ASSERT_EQ(GetDIBits(screen, mask.get(), 0, s, bits.data(), reinterpret_cast<BITMAPINFO*>(&format),
                        DIB_RGB_COLORS),
              s);
    ReleaseDC(nullptr, screen);
    const auto maskBit = [&](int x, int y) {
        return (bits[static_cast<std::size_t>(y * stride + x / 8)] >> (7 - x % 8)) & 1;
    };
    EXPECT_EQ(maskBit(0, 0), 1) << "above the card";
    EXPECT_EQ(maskBit(s - 1, s - 1), 1) << "below the card";
    EXPECT_EQ(maskBit(0, s / 2), 0) << "the frame";
    EXPECT_EQ(maskBit(s / 2, s / 2), 0) << "the middle";
}

platform::win32::UniqueIcon frame0(int size) { return shell::pictures::animationFrame(0, size); }
platform::win32::UniqueIcon frame1(int size) { return shell::pictures::animationFrame(1, size); }

INSTANTIATE_TEST_SUITE_P(Sizes, TrayIcons,
                         ::testing::Values(IconCase{"Still", 16, shell::pictures::stillIcon},
                                           IconCase{"Still", 24, shell::pictures::stillIcon},
                                           IconCase{"Still", 32, shell::pictures::stillIcon},
                                           IconCase{"Frame0", 16, frame0}, IconCase{"Frame1", 24, frame1}),
                         [](const auto& info) {
                             return std::string(info.param.name) + std::to_string(info.param.size);
                         });

TEST(TrayIcons, PaperShowsInsideTheFrame)
{
    const auto drawn = wintest::iconOnWhite(shell::pictures::stillIcon(32).get(), 32);
    EXPECT_EQ(drawn.at(3, 7), Paper);
}

struct GlyphCase {
    const char* name;
    Glyph glyph;
    int size;
    bool disabled;
};

void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }

class ButtonGlyphs : public ::testing::TestWithParam<GlyphCase> {};

// As a button draws it: through a 32-bit image list.
wintest::Drawn glyphOnWhite(Glyph glyph, int size, bool disabled)
{
    shell::ImageList list(ImageList_Create(size, size, ILC_COLOR32, 1, 0));
    const auto bitmap = shell::pictures::glyph(glyph, size, disabled);
    if (ImageList_Add(list.get(), bitmap.get(), nullptr) != 0) return {};
    return wintest::imageOnWhite(list.get(), 0, size);
}

TEST_P(ButtonGlyphs, StandOnTheButtonsFaceWithoutASquareAroundThem)
{
    const auto [name, glyph, s, disabled] = GetParam();
    const auto drawn = glyphOnWhite(glyph, s, disabled);
    ASSERT_EQ(drawn.size, s) << "added to the image list";
    // Every glyph leaves the outermost ring of its 16 units unpainted at the top left.
    EXPECT_EQ(drawn.at(0, 0), White);
    std::size_t painted = 0;
    for (const auto pixel : drawn.pixels) painted += pixel != White ? 1 : 0;
    EXPECT_GT(painted, drawn.pixels.size() / 4) << "the picture itself is there";
    if (disabled) {
        EXPECT_NE(drawn.pixels, glyphOnWhite(glyph, s, false).pixels) << "the same as the enabled picture";
        for (const auto pixel : drawn.pixels) {
            const auto red = pixel >> 16, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
            ASSERT_TRUE(red == green && green == blue) << "a colour in the grey picture: " << std::hex << pixel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ButtonGlyphs,
    ::testing::Values(GlyphCase{"Connect16", Glyph::Connect, 16, false}, GlyphCase{"Connect24", Glyph::Connect, 24, false},
                      GlyphCase{"ConnectDisabled24", Glyph::Connect, 24, true},
                      GlyphCase{"Save16", Glyph::Save, 16, false}, GlyphCase{"Save24", Glyph::Save, 24, false},
                      GlyphCase{"SaveDisabled16", Glyph::Save, 16, true},
                      GlyphCase{"Hide16", Glyph::Hide, 16, false}, GlyphCase{"Hide24", Glyph::Hide, 24, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
