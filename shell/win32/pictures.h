#pragma once
// The program's artwork (shell/artwork.h) as bitmaps and icons at whatever
// size the screen needs.
#include "platform/win32/handles.h"
#include "shell/common/artwork.h"
#include <vector>

namespace shell::pictures {

using artwork::Glyph;

// A 32-bit bitmap with alpha of a button glyph, size x size pixels; the
// disabled state is a grey, faded copy.
platform::win32::UniqueBitmap glyph(Glyph which, int size, bool disabled);

// The still tray icon (a barcode card) and the two animation frames (the
// same card with the scan line at the top or at the bottom).
platform::win32::UniqueIcon stillIcon(int size);
platform::win32::UniqueIcon animationFrame(int index, int size);

// All the tray shows, at one size: the still icon and the frames in order.
struct TrayPictures {
    platform::win32::UniqueIcon still;
    std::vector<platform::win32::UniqueIcon> frames;
};
TrayPictures trayPictures(int size);

} // namespace shell::pictures
