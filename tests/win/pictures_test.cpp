// The artwork as the screen shows it: every pixel that nothing paints lets
// the background through, in the tray icons and on the buttons, at the sizes
// of 96 and 144 dpi.
#include "platform/win32/dpi.h"
#include "shell/win32/image_list.h"
#include "shell/win32/pictures.h"
#include "shell/win32/tray_icon.h"
#include "tests/win/fake_tray.h"
#include "tests/win/icon_pixels.h"
#include <gtest/gtest.h>
#include <cstring>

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

// A system without the per-DPI functions, as Windows 10 1507 and 1511 are.
FARPROC noPerDpiFunctions(const char* name)
{
    for (const char* newer : {"GetDpiForWindow", "AdjustWindowRectExForDpi", "GetSystemMetricsForDpi"})
        if (std::strcmp(name, newer) == 0) return nullptr;
    return platform::win32::user32Function(name);
}

struct DpiSystem {
    const char* name;
    platform::win32::FunctionLookup lookup;
};

void PrintTo(const DpiSystem& c, std::ostream* os) { *os << c.name; }

class SmallIcons : public ::testing::TestWithParam<DpiSystem> {};

// The test's screen is at 96 dpi, where the small icon is 16 pixels.
TEST_P(SmallIcons, GrowWithTheDpiWithOrWithoutThePerDpiFunctions)
{
    const platform::win32::DpiFunctions dpi(GetParam().lookup);
    struct Row {
        UINT dpi;
        int pixels;
    };
    for (const Row row : {Row{96, 16}, Row{120, 20}, Row{144, 24}, Row{192, 32}})
        EXPECT_EQ(dpi.smallIconSize(row.dpi), row.pixels) << row.dpi << " dpi";
}

TEST_P(SmallIcons, AWindowsDpiAndFrameAreThoseOfTheScreen)
{
    const platform::win32::DpiFunctions dpi(GetParam().lookup);
    platform::win32::UniqueWindow window(CreateWindowExW(0, L"Static", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    EXPECT_EQ(dpi.dpiForWindow(window.get()), 96u);
    RECT framed{0, 0, 300, 200};
    dpi.adjustWindowRect(framed, WS_OVERLAPPEDWINDOW, 0, 96);
    RECT expected{0, 0, 300, 200};
    AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_TRUE(EqualRect(&framed, &expected)) << "the frame at 96 dpi";
    EXPECT_GT(framed.bottom - framed.top, 200) << "a caption was added";
}

INSTANTIATE_TEST_SUITE_P(Systems, SmallIcons,
                         ::testing::Values(DpiSystem{"ThisOne", platform::win32::user32Function},
                                           DpiSystem{"Windows10Version1507", noPerDpiFunctions}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrayPictures, AreDrawnAnewAndShownWhenTheDpiChanges)
{
    wintest::FakeTray tray;
    std::vector<int> asked;
    shell::TrayIcon icon("Tavrino", [&](int size) {
        asked.push_back(size);
        return shell::pictures::trayPictures(size);
    });
    ASSERT_TRUE(icon.add());
    const std::size_t shownAt96 = tray.callsOf(GetCurrentProcessId()).back().icon.size();

    SendMessageW(icon.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), 0);

    EXPECT_EQ(asked, (std::vector<int>{16, 24}));
    ASSERT_TRUE(tray.waitFor(GetCurrentProcessId(), NIM_MODIFY, 1, 2000));
    const auto shown = tray.callsOf(GetCurrentProcessId()).back();
    EXPECT_EQ(shown.flags & NIF_ICON, static_cast<UINT>(NIF_ICON));
    EXPECT_GT(shown.icon.size(), shownAt96 * 2) << "a picture of 24 x 24 pixels, not 16 x 16";
}

TEST(TrayPictures, AreDrawnAtTheSmallIconSizeAllAlike)
{
    std::vector<int> asked;
    const shell::TrayIcon icon("Tavrino", [&](int size) {
        asked.push_back(size);
        return shell::pictures::trayPictures(size);
    });
    EXPECT_EQ(asked, std::vector<int>{16}) << "once, at 96 dpi's small icon";
    const auto pictures = shell::pictures::trayPictures(16);
    ASSERT_EQ(pictures.frames.size(), 2u);
    for (HICON picture : {pictures.still.get(), pictures.frames[0].get(), pictures.frames[1].get()}) {
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(picture, &info));
        platform::win32::UniqueBitmap mask(info.hbmMask), colour(info.hbmColor);
        BITMAP bitmap{};
        GetObjectW(colour.get(), sizeof(bitmap), &bitmap);
        EXPECT_EQ(bitmap.bmWidth, 16);
        EXPECT_EQ(bitmap.bmHeight, 16);
    }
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
