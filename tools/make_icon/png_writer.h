#pragma once
// A PNG file of 8-bit RGBA pixels, compressed with a small deflate of our own
// (fixed Huffman codes, greedy matches), which suits flat artwork well.
#include "shell/common/artwork.h"
#include <cstdint>
#include <vector>

namespace make_icon {

// rgba: width * height * 4 bytes, top row first, straight alpha.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
// The same of a drawn square of artwork.
std::vector<std::uint8_t> encodePng(const shell::artwork::Canvas& canvas);

} // namespace make_icon
