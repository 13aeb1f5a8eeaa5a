#pragma once
// A Windows .ico file with one 32-bit image (alpha and AND mask) per size;
// the 256-pixel image is stored as PNG, the smaller ones as DIBs.
#include "shell/common/artwork.h"
#include <cstdint>
#include <vector>

namespace make_icon {

std::vector<std::uint8_t> iconFile(const std::vector<shell::artwork::Canvas>& images);

} // namespace make_icon
