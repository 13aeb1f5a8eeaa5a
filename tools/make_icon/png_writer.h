#pragma once
// A PNG file of 8-bit RGBA pixels, compressed with a small deflate of our own
// (fixed Huffman codes, greedy matches), which suits flat artwork well.
#include <cstdint>
#include <vector>

namespace make_icon {

// rgba: width * height * 4 bytes, top row first, straight alpha.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace make_icon
