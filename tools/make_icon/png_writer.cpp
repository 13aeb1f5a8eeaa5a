#include "tools/make_icon/png_writer.h"
#include <array>
#include <string_view>

namespace make_icon {

namespace {

using Bytes = std::vector<std::uint8_t>;

class BitWriter {
public:
    // Plain values go out least significant bit first.
    void bits(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
    }
    // Huffman codes go out most significant bit first.
    void code(std::uint32_t value, int length)
    {
        for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1u);
    }
    Bytes finish()
    {
        if (used_ != 0) out_.push_back(current_);
        return std::move(out_);
    }

private:
    void bit(std::uint32_t b)
    {
        current_ = static_cast<std::uint8_t>(current_ | (b << used_));
        if (++used_ == 8) {
            out_.push_back(current_);
            current_ = 0;
            used_ = 0;
        }
    }
    Bytes out_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of deflate.
void literalOrLength(BitWriter& out, int symbol)
{
    if (symbol < 144) out.code(static_cast<std::uint32_t>(0x30 + symbol), 8);
    else if (symbol < 256) out.code(static_cast<std::uint32_t>(0x190 + symbol - 144), 9);
    else if (symbol < 280) out.code(static_cast<std::uint32_t>(symbol - 256), 7);
    else out.code(static_cast<std::uint32_t>(0xC0 + symbol - 280), 8);
}

constexpr std::array<int, 29> LengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> LengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> DistanceBase{1,   2,   3,   4,    5,    7,    9,    13,   17,    25,
                                           33,  49,  65,  97,   129,  193,  257,  385,  513,   769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> DistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

template <std::size_t N> int slotOf(const std::array<int, N>& base, int value)
{
    int slot = 0;
    while (slot + 1 < static_cast<int>(N) && base[static_cast<std::size_t>(slot + 1)] <= value) ++slot;
    return slot;
}

void match(BitWriter& out, int length, int distance)
{
    const int l = slotOf(LengthBase, length);
    literalOrLength(out, 257 + l);
    out.bits(static_cast<std::uint32_t>(length - LengthBase[static_cast<std::size_t>(l)]),
             LengthExtra[static_cast<std::size_t>(l)]);
    const int d = slotOf(DistanceBase, distance);
    out.code(static_cast<std::uint32_t>(d), 5);
    out.bits(static_cast<std::uint32_t>(distance - DistanceBase[static_cast<std::size_t>(d)]),
             DistanceExtra[static_cast<std::size_t>(d)]);
}

// One final block with the fixed codes; matches found through a table of the
// last place each three-byte run was seen.
Bytes deflate(const Bytes& data)
{
    constexpr int Window = 32768, MaxLength = 258, MinLength = 3;
    std::vector<int> lastSeen(1 << 16, -1);
    const auto key = [&](std::size_t at) {
        return ((data[at] << 8) ^ (data[at + 1] << 4) ^ data[at + 2]) & 0xFFFF;
    };
    BitWriter out;
    out.bits(1, 1); // the last block
    out.bits(1, 2); // fixed Huffman codes
    std::size_t at = 0;
    while (at < data.size()) {
        int best = 0, bestDistance = 0;
        if (at + MinLength <= data.size()) {
            const int h = key(at);
            for (const int candidate : {lastSeen[static_cast<std::size_t>(h)], static_cast<int>(at) - 1}) {
                if (candidate < 0 || static_cast<int>(at) - candidate > Window) continue;
                int length = 0;
                while (length < MaxLength && at + static_cast<std::size_t>(length) < data.size() &&
                       data[static_cast<std::size_t>(candidate + length)] == data[at + static_cast<std::size_t>(length)])
                    ++length;
                if (length > best) {
                    best = length;
                    bestDistance = static_cast<int>(at) - candidate;
                }
            }
            lastSeen[static_cast<std::size_t>(h)] = static_cast<int>(at);
        }
        if (best >= MinLength) {
            match(out, best, bestDistance);
            at += static_cast<std::size_t>(best);
        } else {
            literalOrLength(out, data[at]);
            ++at;
        }
    }
    literalOrLength(out, 256); // end of block
    return out.finish();
}

std::uint32_t adler32(const Bytes& data)
{
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::uint32_t crc32(const Bytes& data, std::size_t from)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void bigEndian(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void chunk(Bytes& png, std::string_view type, const Bytes& content)
{
    bigEndian(png, static_cast<std::uint32_t>(content.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), content.begin(), content.end());
    png.insert(png.end(), typed.begin(), typed.end());
    bigEndian(png, crc32(typed, 0));
}

} // namespace

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    // Each row as the difference from the row above ("Up" filter): the
    // artwork's vertical bars and flat areas become long runs of zeros.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    Bytes filtered;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        filtered.push_back(y == 0 ? 0 : 2);
        for (std::size_t x = 0; x < rowBytes; ++x) {
            const std::uint8_t above = y == 0 ? 0 : rgba[(y - 1) * rowBytes + x];
            filtered.push_back(static_cast<std::uint8_t>(rgba[y * rowBytes + x] - above));
        }
    }
    Bytes stream{0x78, 0x01};
    const Bytes compressed = deflate(filtered);
    stream.insert(stream.end(), compressed.begin(), compressed.end());
    bigEndian(stream, adler32(filtered));

    Bytes header;
    bigEndian(header, static_cast<std::uint32_t>(width));
    bigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no interlace

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", stream);
    chunk(png, "IEND", {});
    return png;
}

std::vector<std::uint8_t> encodePng(const shell::artwork::Canvas& canvas)
{
    Bytes rgba;
    for (const auto& p : canvas.pixels()) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    return encodePng(canvas.size(), canvas.size(), rgba);
}

} // namespace make_icon
