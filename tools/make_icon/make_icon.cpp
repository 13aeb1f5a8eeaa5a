// Writes the program icon, the still tray icon's artwork at every size
// Explorer asks for: make_icon OUTPUT.ico
#include "shell/common/artwork.h"
#include "tools/make_icon/icon_file.h"
#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n");
        return 2;
    }
    std::vector<shell::artwork::Canvas> images;
    for (const int size : {16, 20, 24, 32, 48, 256}) images.push_back(shell::artwork::stillIcon(size));
    const auto bytes = make_icon::iconFile(images);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
