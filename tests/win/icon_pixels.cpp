#include "tests/win/icon_pixels.h"
#include "platform/win32/handles.h"
#include <functional>

namespace wintest {

namespace {

Drawn drawOnWhite(int size, const std::function<void(HDC)>& draw)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    platform::win32::UniqueBitmap target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target.get());
    RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc);
    GdiFlush();
    Drawn drawn;
    drawn.size = size;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < size * size; ++i) drawn.pixels.push_back(pixels[i] & 0xFFFFFF);
    SelectObject(dc, old);
    DeleteDC(dc);
    return drawn;
}

} // namespace

Drawn iconOnWhite(HICON icon, int size)
{
    return drawOnWhite(size, [&](HDC dc) { DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL); });
}

Drawn imageOnWhite(HIMAGELIST list, int index, int size)
{
    return drawOnWhite(size, [&](HDC dc) { ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL); });
}

} // namespace wintest
