// What Explorer reads from the built Tavrino.exe without running it: the
// version resource and the program icon.
#include "tests/win/icon_pixels.h"
#include "tests/win/target_process.h"
#include "platform/win32/handles.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>

namespace {

// The project version, handed over by the build (CMake's project() line).
constexpr char ProjectVersion[] = TAVRINO_PROJECT_VERSION;

std::wstring exePath() { return wintest::programDirectory() + L"Tavrino.exe"; }

class VersionResource : public ::testing::Test {
protected:
    std::vector<BYTE> data;

    void SetUp() override
    {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(exePath().c_str(), &ignored);
        ASSERT_GT(size, 0u);
        data.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(exePath().c_str(), 0, size, data.data()));
    }

    std::wstring text(const wchar_t* name) const
    {
        void* value = nullptr;
        UINT length = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\041904E3\\") + name;
        if (!VerQueryValueW(data.data(), path.c_str(), &value, &length) || length == 0) return L"<none>";
        return std::wstring(static_cast<const wchar_t*>(value));
    }
};

TEST_F(VersionResource, CarriesTheProjectVersionInNumbersAndText)
{
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(ProjectVersion, "%u.%u.%u", &major, &minor, &patch), 3);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, patch));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, patch));

    const std::wstring version(ProjectVersion, ProjectVersion + std::strlen(ProjectVersion));
    EXPECT_EQ(text(L"FileVersion"), version);
    EXPECT_EQ(text(L"ProductVersion"), version);
}

TEST_F(VersionResource, NamesTheProduct)
{
    EXPECT_EQ(text(L"ProductName"), L"Tavrino");
    EXPECT_EQ(text(L"FileDescription"),
              L"Tavrino: a barcode scanner on a COM port types into the focused window");
    EXPECT_EQ(text(L"OriginalFilename"), L"Tavrino.exe");
}

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupIcon {
    WORD reserved, type, count;
    GroupIconEntry entries[1];
};
#pragma pack(pop)

using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, platform::win32::FunctionDeleter<FreeLibrary>>;

BOOL CALLBACK takeFirst(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found)
{
    *reinterpret_cast<LPWSTR*>(found) = name;
    return FALSE;
}

class ProgramIcon : public ::testing::Test {
protected:
    Module exe{LoadLibraryExW(exePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
    const GroupIcon* group = nullptr;

    void SetUp() override
    {
        ASSERT_NE(exe, nullptr);
        LPWSTR first = nullptr;
        EnumResourceNamesW(exe.get(), RT_GROUP_ICON, takeFirst, reinterpret_cast<LONG_PTR>(&first));
        ASSERT_NE(first, nullptr) << "no icon resource";
        HRSRC found = FindResourceW(exe.get(), first, RT_GROUP_ICON);
        ASSERT_NE(found, nullptr);
        group = static_cast<const GroupIcon*>(LockResource(LoadResource(exe.get(), found)));
        ASSERT_NE(group, nullptr);
    }

    platform::win32::UniqueIcon image(int size) const
    {
        const int id = LookupIconIdFromDirectoryEx(reinterpret_cast<PBYTE>(const_cast<GroupIcon*>(group)), TRUE,
                                                   size, size, LR_DEFAULTCOLOR);
        HRSRC found = FindResourceW(exe.get(), MAKEINTRESOURCEW(id), RT_ICON);
        if (found == nullptr) return nullptr;
        auto* bits = static_cast<PBYTE>(LockResource(LoadResource(exe.get(), found)));
        return platform::win32::UniqueIcon(CreateIconFromResourceEx(
            bits, SizeofResource(exe.get(), found), TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR));
    }
};

TEST_F(ProgramIcon, HasEverySizeExplorerAsksForWithAlpha)
{
    std::vector<int> sizes;
    for (WORD i = 0; i < group->count; ++i) {
        const auto& entry = group->entries[i];
        sizes.push_back(entry.width == 0 ? 256 : entry.width);
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.bitCount, 32) << "size " << sizes.back();
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 48, 256}));
}

class ProgramIconSizes : public ProgramIcon, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramIconSizes, IsTheCardOnATransparentGround)
{
    const int s = GetParam();
    const auto icon = image(s);
    ASSERT_NE(icon, nullptr);
    const auto drawn = wintest::iconOnWhite(icon.get(), s);
    EXPECT_EQ(drawn.at(0, 0), wintest::White);
    EXPECT_EQ(drawn.at(s - 1, s - 1), wintest::White);
    EXPECT_EQ(drawn.at(0, s / 2), 0x2864C8u) << "the blue frame";
    EXPECT_EQ(drawn.at(s / 2, s / 2), 0x203048u) << "a bar";
    EXPECT_EQ(drawn.at(s * 3 / 32, s * 7 / 32), 0xFAFAF5u) << "the paper";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgramIconSizes, ::testing::Values(16, 20, 24, 32, 48, 256));

} // namespace
