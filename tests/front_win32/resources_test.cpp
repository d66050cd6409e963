// dirpad.exe's resources as Windows reads them: the icon group at the sizes that Windows shows,
// the version information with the project's version, and the manifest's declarations.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace {

// dirpad.exe stands beside this test in the build folder.
std::string programPath()
{
    char own[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, own, MAX_PATH);
    std::string path(own);
    // Without a separator in the path find_last_of gives npos, and npos + 1 wraps to 0, so the
    // bare file name is left.
    return path.substr(0, path.find_last_of("\\/") + 1) + "dirpad.exe";
}

// The program loaded as data, for its resources.
class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loaded as data, the program runs no code and its imports stay unresolved, yet the handle
        // serves FindResourceA and LoadImageA.
        module = LoadLibraryExA(programPath().c_str(), nullptr,
            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr) << programPath() << ": error " << GetLastError();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, when module is still
        // null.
        if (module)
            FreeLibrary(module);
    }
    // Gives a view into the mapped module, not a copy, so it holds only until TearDown frees the
    // module. A resource that is not found gives an empty view, which fails the callers' size
    // checks.
    [[nodiscard]] std::string_view resource(LPCSTR name, LPCSTR type) const
    {
        HRSRC found = FindResourceA(module, name, type);
        if (!found)
            return {};
        HGLOBAL loaded = LoadResource(module, found);
        return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found)};
    }
    HMODULE module = nullptr;
};

// The icon file's directory as a resource: a header, then one entry a picture.
#pragma pack(push, 2)
struct GroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
// Packing to 2 bytes keeps an entry at its stored 14 bytes; default alignment would round it up to
// 16 and entries[1] would be read from the wrong place. A group of four pictures takes 6 + 4 * 14
// = 62 bytes.
struct GroupEntry {
    BYTE width; // 0 for 256
    BYTE height;
    BYTE colors;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(Program, has_an_icon_at_16_32_48_and_256_pixels)
{
    const std::string_view group
        = resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    ASSERT_GE(group.size(), sizeof(GroupHeader));
    const auto* header = reinterpret_cast<const GroupHeader*>(group.data());
    // The exact size is checked before an entry is read, so the loop below stays within the
    // resource whatever count says.
    ASSERT_EQ(group.size(), sizeof(GroupHeader) + header->count * sizeof(GroupEntry));
    const auto* entries = reinterpret_cast<const GroupEntry*>(header + 1);
    std::set<int> sizes;
    for (WORD i = 0; i < header->count; ++i) {
        const int width = entries[i].width == 0 ? 256 : entries[i].width;
        const int height = entries[i].height == 0 ? 256 : entries[i].height;
        EXPECT_EQ(width, height);
        sizes.insert(width);
        // Each picture of the group is an RT_ICON of the size that the group names.
        const std::string_view picture
            = resource(MAKEINTRESOURCEA(entries[i].id), MAKEINTRESOURCEA(3)); // RT_ICON
        EXPECT_EQ(picture.size(), entries[i].bytes) << width << " pixels";
    }
    EXPECT_EQ(sizes, (std::set<int> {16, 32, 48, 256}));
    // And Windows makes an icon of the size it asks for from them.
    for (int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        // Without LR_SHARED the icon belongs to the test, which therefore destroys it at the end
        // of the round.
        auto* icon = static_cast<HICON>(
            LoadImageA(module, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr);
        ICONINFO info {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap {};
        // GetIconInfo hands out copies of the bitmaps, which the caller must delete. An icon
        // without colour has no hbmColor, so its mask is measured instead.
        GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

std::string versionString(const std::vector<char>& block, const char* name)
{
    char* value = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)
        || length == 0)
        return {};
    // The length counts the closing NUL: "dirpad" is answered as 7 and 6 characters are kept. The
    // test for 0 above keeps length - 1 from wrapping.
    return std::string(value, length - 1);
}

TEST(ProgramVersion, is_the_project_version)
{
    const std::string path = programPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0U);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    for (const char* name : {"ProductVersion", "FileVersion"})
        EXPECT_EQ(versionString(block, name), DIRPAD_VERSION) << name;
    EXPECT_EQ(versionString(block, "ProductName"), "dirpad");
    EXPECT_EQ(versionString(block, "OriginalFilename"), "dirpad.exe");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each DWORD packs two numbers, the first in its high word, so an MS part of 0x00000001 reads
    // "0.1". The rfind from position 0 below can match only at the start, which makes it a prefix
    // test.
    const std::string numbers = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "."
        + std::to_string(LOWORD(fixed->dwProductVersionMS)) + "."
        + std::to_string(HIWORD(fixed->dwProductVersionLS)) + "."
        + std::to_string(LOWORD(fixed->dwProductVersionLS));
    // "0.1" is 0.1.0.0 in Windows' four numbers.
    EXPECT_EQ(numbers.rfind(DIRPAD_VERSION, 0), 0U) << numbers;
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(Program, manifest_declares_windows_10_per_monitor_dpi_and_common_controls_6)
{
    const std::string manifest(resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))); // RT_MANIFEST
    ASSERT_FALSE(manifest.empty());
    // These are plain text searches, not XML parsing, so a change of quotes, spacing or attribute
    // order in the manifest fails them too.
    for (const char* needed : {
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", // Windows 10 and 11
             ">PerMonitorV2</dpiAwareness>",
             ">true/pm</dpiAware>",
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
         }) {
        EXPECT_NE(manifest.find(needed), std::string::npos) << needed;
    }
}

} // namespace
