// Writes the program icon, the still tray icon's artwork:
//   make_icon OUTPUT.ico            every size Explorer asks for, in one .ico
//   make_icon --png SIZE OUTPUT.png one size as PNG, for the freedesktop theme
#include "shell/common/artwork.h"
#include "tools/make_icon/icon_file.h"
#include "tools/make_icon/png_writer.h"
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

constexpr int LargestPng = 1024;

bool writeFile(const char* path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", path);
        return false;
    }
    return true;
}

// A whole decimal number in 1..LargestPng, or 0.
int sizeOf(std::string_view text)
{
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > LargestPng) return 0;
    return size;
}

int usage()
{
    std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n"
                         "       make_icon --png SIZE OUTPUT.png   (SIZE 1 to %d)\n",
                 LargestPng);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string_view(argv[1]) == "--png") {
        const int size = sizeOf(argv[2]);
        if (size == 0) return usage();
        return writeFile(argv[3], make_icon::encodePng(shell::artwork::stillIcon(size))) ? 0 : 1;
    }
    if (argc != 2 || std::string_view(argv[1]).starts_with("--")) return usage();
    std::vector<shell::artwork::Canvas> images;
    for (const int size : {16, 20, 24, 32, 48, 256}) images.push_back(shell::artwork::stillIcon(size));
    return writeFile(argv[1], make_icon::iconFile(images)) ? 0 : 1;
}
