// The program's resources (icon, version, manifest), linked into this test as into vesk_vpn and
// read back with the system's own calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/platform/paths.h"
#include "host/platform/windows/wide_text.h"

namespace vesk::platform {
namespace {

// Reads the version block, icon and manifest of the running test executable through the Win32
// resource calls and compares them with the expected values. The version test works on a fixture:
// SetUp loads the whole block into data_, query() finds a path inside it, and text() asks query()
// for the translation first, because that names the table holding the strings.
class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring self = Widen(ExecutablePath());
        DWORD ignored = 0;
        // A size of 0 means no version block was found; the assertion below then ends the test
        // before anything is read.
        data_.resize(::GetFileVersionInfoSizeW(self.c_str(), &ignored));
        ASSERT_FALSE(data_.empty());
        ASSERT_TRUE(
            ::GetFileVersionInfoW(self.c_str(), 0, static_cast<DWORD>(data_.size()), data_.data()));
    }

    // The result points into data_, so it holds only while data_ is left unchanged. An absent path
    // and an empty value both give null.
    void* query(const std::wstring& path) {
        void* value = nullptr;
        UINT size = 0;
        return ::VerQueryValueW(data_.data(), path.c_str(), &value, &size) && size > 0 ? value
                                                                                       : nullptr;
    }

    // A text of the string table named by the resource's first translation.
    std::string text(const std::wstring& name) {
        const auto* translation = static_cast<const WORD*>(query(L"\\VarFileInfo\\Translation"));
        if (!translation)
            return "(no translation)";
        wchar_t table[16];
        // The table's name is language and code page as eight hex digits: 0x0409 and 0x04b0 give
        // "040904b0".
        swprintf(table, 16, L"%04x%04x", translation[0], translation[1]);
        const auto* value = static_cast<const wchar_t*>(
            query(L"\\StringFileInfo\\" + std::wstring(table) + L"\\" + name));
        return value ? Narrow(value) : "(missing)";
    }

    std::string data_;
};

TEST_F(VersionResource, NamesTheProductItsVersionAndFileName) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(query(L"\\"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each DWORD packs two 16-bit numbers, high word first, so the four read 1, 0, 0, 1, matching
    // the text 1.0.0+1 below.
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 1);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 0);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), 0);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 1);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    EXPECT_EQ(text(L"ProductName"), "vesk_vpn");
    EXPECT_EQ(text(L"FileVersion"), "1.0.0+1");
    EXPECT_EQ(text(L"ProductVersion"), "1.0.0+1");
    EXPECT_EQ(text(L"OriginalFilename"), "vesk_vpn.exe");
}

TEST(IconResource, LoadsAtTheSizesWindowsAsksFor) {
    for (int size : {16, 32, 48, 256}) {
        // Loaded without LR_SHARED, the icon is the test's to destroy, as are the two bitmaps
        // GetIconInfo creates.
        HICON icon = static_cast<HICON>(::LoadImageW(
            ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP colour{};
        ASSERT_TRUE(::GetObjectW(info.hbmColor, sizeof colour, &colour));
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
}

TEST(ManifestResource, AsksForNoElevationPerMonitorScalingAndNamesWindows10) {
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(nullptr, found)));
    // Resource data carries no terminating zero, so the length has to come from SizeofResource.
    const std::string manifest(bytes, ::SizeofResource(nullptr, found));

    EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker")"), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"),
              std::string::npos);
}

}  // namespace
}  // namespace vesk::platform
