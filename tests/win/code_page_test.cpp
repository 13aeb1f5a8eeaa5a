// The program's own Windows-1251 table, held against the code page as
// Windows decodes it.
#include "text/cp1251_unicode.h"
#include <windows.h>
#include <gtest/gtest.h>

namespace {

TEST(CodePage1251, TheTableIsTheSystemsCodePage)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide = 0;
        ASSERT_EQ(MultiByteToWideChar(1251, 0, &byte, 1, &wide, 1), 1);
        EXPECT_EQ(static_cast<char32_t>(wide), text::unicodeOfCp1251(static_cast<unsigned char>(b)))
            << "byte " << b;
    }
}

} // namespace
