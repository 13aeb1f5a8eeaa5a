#pragma once
// What an icon or an image looks like once drawn on a white background, as
// 0xRRGGBB values, top row first.
#include <windows.h>
#include <commctrl.h>
#include <cstdint>
#include <vector>

namespace wintest {

struct Drawn {
    int size = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

inline constexpr std::uint32_t White = 0xFFFFFF;

Drawn iconOnWhite(HICON icon, int size);
Drawn imageOnWhite(HIMAGELIST list, int index, int size);

} // namespace wintest
