// What Windows reads from the built programs before any of our code runs: the manifest
// (DPI awareness, supported systems, long paths, no elevation), the icon in the sizes the
// shell asks for, and version information equal to the app's version.
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/identity.h"
#include "platform/windows/wide.windows.h"
#include "tests/support/temp_env.h"

namespace {

using norvane::test::built_program;

// A program's resources, loaded as data: nothing of it runs.
class Resources {
  public:
    // Loading as a data file and image resource maps the file only for reading its resources, so
    // no entry point of the program runs. When loading fails, module_ stays null and operator bool
    // reports it, which each test asserts before reading.
    explicit Resources(const std::string& program)
        : module_(LoadLibraryExW(norvane::platform::to_wide(program).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~Resources() {
        if (module_) FreeLibrary(module_);
    }
    explicit operator bool() const { return module_ != nullptr; }
    // The bytes of one resource; empty when there is none.
    std::string bytes(LPCWSTR type, LPCWSTR name) const {
        // FindResourceW takes the name before the type, the reverse of this method's parameters.
        HRSRC found = FindResourceW(module_, name, type);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        // The pointer from LockResource points into the mapped image, so the bytes are copied into
        // the string while the module is still loaded.
        return data ? std::string(static_cast<const char*>(data), SizeofResource(module_, found))
                    : std::string();
    }

  private:
    HMODULE module_;
};

#pragma pack(push, 2)
// One entry of an icon group resource. Packing to 2 keeps it at 14 bytes: with default alignment,
// the DWORD and the trailing WORD would add padding. A group of eight images is therefore 6 + 8 *
// 14 = 118 bytes.
struct IconDirEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD size;
    WORD id;
};
#pragma pack(pop)

// "StringFileInfo" values of a file's version information.
std::string version_string(const std::vector<char>& info, const wchar_t* name) {
    // The first language and code page pair names the StringFileInfo block that holds the values.
    struct Translation {
        WORD language, code_page;
    }* translations = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &size) ||
        size < sizeof(Translation))
        return "<no translation>";
    wchar_t key[128];
    // Each part is formatted as four hex digits, so language 0x0409 with code page 0x04b0 gives
    // the block "040904b0".
    swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
             translations[0].code_page, name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&value), &size) || !value)
        return "<none>";
    return norvane::platform::to_utf8(value);
}

std::vector<char> version_info(const std::string& program) {
    const std::wstring path = norvane::platform::to_wide(program);
    DWORD ignored = 0;
    // A size of 0 means the file has no version information. The vector then ends up empty, which
    // callers assert against.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<char> info(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, info.data())) info.clear();
    return info;
}

class ProgramResourcesTest : public ::testing::TestWithParam<const char*> {};

// The manifest is checked as plain text, so each wanted fragment must appear exactly as written,
// including its attribute order and quoting. A manifest that means the same but is laid out
// differently fails.
TEST_P(ProgramResourcesTest, ManifestAsksForSharpScalingWindows10AndLongPaths) {
    const Resources program(built_program(GetParam()));
    ASSERT_TRUE(program) << GetParam();
    const std::string manifest =
        program.bytes(MAKEINTRESOURCEW(24) /* RT_MANIFEST */, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty()) << "no application manifest";
    for (const char* wanted :
         {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
          "PerMonitorV2, PerMonitor</dpiAwareness>",
          ">true/pm</dpiAware>", "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
          ">true</longPathAware>", "level=\"asInvoker\"",
          "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""})
        EXPECT_NE(manifest.find(wanted), std::string::npos) << "missing " << wanted;
}

TEST_P(ProgramResourcesTest, IconHasEverySizeTheShellAsksFor) {
    const Resources program(built_program(GetParam()));
    ASSERT_TRUE(program);
    const std::string group = program.bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    // An icon group starts with a 6-byte header, and its image count is the WORD at offset 4.
    ASSERT_GE(group.size(), 6u) << "no icon";
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, 2);
    // This size check makes sure every memcpy in the loop below stays inside the resource.
    ASSERT_EQ(group.size(), 6 + count * sizeof(IconDirEntry));
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        IconDirEntry entry;
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        // A width byte of 0 stands for 256 pixels, since 256 does not fit in a BYTE.
        const int side = entry.width == 0 ? 256 : entry.width;
        sizes.insert(side);
        // Each image is there and Windows makes an icon of that size from it.
        std::string image = program.bytes(RT_ICON, MAKEINTRESOURCEW(entry.id));
        // Each RT_ICON image must be exactly as long as its group entry says.
        ASSERT_EQ(image.size(), entry.size) << side;
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()),
                                              static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                              side, side, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << side;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        // A monochrome icon has no colour bitmap, so the mask is measured instead. Only the width
        // is compared.
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, side);
        // GetIconInfo hands back new bitmaps that the caller must delete, in addition to
        // destroying the icon.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    // Every listed size must be present; extra sizes in the group do not fail the test.
    for (int side : {16, 20, 24, 32, 40, 48, 64, 256})
        EXPECT_TRUE(sizes.count(side)) << "no " << side << " pixel icon";
}

TEST_P(ProgramResourcesTest, VersionInformationIsTheAppVersion) {
    const std::string path = built_program(GetParam());
    const auto info = version_info(path);
    ASSERT_FALSE(info.empty()) << "no version information";
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    // The fixed version is built as major.minor.build from the file version words. The fourth part
    // (LOWORD of dwFileVersionLS) is not compared, so app_version "1.0.0" matches 1.0.0.x.
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, norvane::app_version);
    // Only the high half of the product version is checked against the file version.
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(version_string(info, L"ProductName"), "Norvane");
    EXPECT_EQ(version_string(info, L"ProductVersion"), norvane::app_version);
    EXPECT_EQ(version_string(info, L"FileVersion"), norvane::app_version);
    EXPECT_EQ(version_string(info, L"OriginalFilename"), std::string(GetParam()) + ".exe");
    EXPECT_EQ(version_string(info, L"CompanyName"), "Norvane");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResourcesTest,
                         ::testing::Values("norvane", "norvane-invoke"), [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "norvane-invoke" becomes norvane_invoke.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// The installer shows the same publisher, version and icon as the program it installs.
TEST(InstallerResourcesTest, SetupShowsTheAppsPublisherVersionAndIcon) {
    const std::string setup = built_program("norvane-setup");
    const auto info = version_info(setup);
    ASSERT_FALSE(info.empty()) << "no version information in " << setup;
    EXPECT_EQ(version_string(info, L"ProductName"), "Norvane");
    EXPECT_EQ(version_string(info, L"ProductVersion"), norvane::app_version);
    EXPECT_EQ(version_string(info, L"CompanyName"), "Norvane");
    const Resources installer(setup), app(built_program("norvane"));
    ASSERT_TRUE(installer);
    // NSIS stores the icon's images under its own ids: compare the 256 pixel image itself.
    const std::string app_group = app.bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(app_group.empty());
    std::string largest_app_image;
    WORD count = 0;
    // The count is read at the same offset as in IconIsEveryTheShellAsksFor. The loop trusts the
    // group size that that test checks.
    std::memcpy(&count, app_group.data() + 4, 2);
    for (WORD i = 0; i < count; ++i) {
        IconDirEntry entry;
        std::memcpy(&entry, app_group.data() + 6 + i * sizeof entry, sizeof entry);
        // An entry with width 0 is the 256-pixel image. If several entries have width 0, the last
        // one is kept.
        if (entry.width == 0) largest_app_image = app.bytes(RT_ICON, MAKEINTRESOURCEW(entry.id));
    }
    ASSERT_FALSE(largest_app_image.empty());
    bool found = false;
    // The installer's ids 1 to 63 are tried in turn, and the search stops at the first image whose
    // bytes equal the app's largest image byte for byte.
    for (WORD id = 1; id < 64 && !found; ++id)
        found = installer.bytes(RT_ICON, MAKEINTRESOURCEW(id)) == largest_app_image;
    EXPECT_TRUE(found) << "the installer's icon is not the app's";
}

// The Start-menu shortcut carries the Application User Model ID the app sets for itself, or a
// pinned shortcut and the running app show as two taskbar buttons. (wine keeps no property
// store in a shortcut: what the shell makes of it shows only on a real PC.)
TEST(InstallerResourcesTest, ShortcutCarriesTheAppsUserModelId) {
    // The test reads the installer script from the source tree rather than the built installer, so
    // it checks what the script says.
    const std::string script = norvane::test::read_text(std::filesystem::path(NORVANE_SOURCE_DIR) /
                                                        "installer" / "norvane.nsi");
    ASSERT_FALSE(script.empty());
    EXPECT_NE(script.find(std::string("!define APP_ID \"") + norvane::app_identifier + "\""),
              std::string::npos)
        << "the installer's APP_ID is not " << norvane::app_identifier;
    const size_t shortcut = script.find("CreateShortcut \"$SMPROGRAMS\\${APP}.lnk\"");
    ASSERT_NE(shortcut, std::string::npos);
    // The call is searched for only after the shortcut is created. If it is missing, find returns
    // npos, which is never less than the position of SectionEnd, so the expectation fails.
    const size_t given = script.find("Call SetShortcutAppId", shortcut);
    EXPECT_LT(given, script.find("SectionEnd", shortcut))
        << "the install section never gives the shortcut the ID";
}

} // namespace
