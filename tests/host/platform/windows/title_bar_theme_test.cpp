// The title-bar theme against the user's registry setting, written under HKCU of the wine
// prefix for each case and put back afterwards.
#include "host/platform/windows/title_bar_theme.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vesk::platform {
namespace {

constexpr wchar_t kPersonalize[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightTheme[] = L"AppsUseLightTheme";

// The value as it is stored: its type and bytes, or absent.
struct StoredValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

std::optional<StoredValue> readStored() {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme, RRF_RT_ANY, &type, nullptr,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    StoredValue value{type, std::vector<BYTE>(size)};
    ::RegGetValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme, RRF_RT_ANY, nullptr,
                   value.bytes.data(), &size);
    return value;
}

void store(const std::optional<StoredValue>& value) {
    if (!value) {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme);
        return;
    }
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, kLightTheme, value->type,
                                value->bytes.data(), static_cast<DWORD>(value->bytes.size())),
              ERROR_SUCCESS);
}

StoredValue dword(DWORD number) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    return {REG_DWORD, {bytes, bytes + sizeof number}};
}

StoredValue text(const std::wstring& value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(value.c_str());
    return {REG_SZ, {bytes, bytes + (value.size() + 1) * sizeof(wchar_t)}};
}

struct ThemeCase {
    const char* name;
    std::optional<StoredValue> stored;
    std::optional<bool> dark;
};

// (Wine without a display makes no top-level window and its DWM takes every setting, so what
// ApplyTitleBarTheme does with the answer is not watched here.)
class TitleBarThemeTest : public ::testing::TestWithParam<ThemeCase> {
protected:
    void TearDown() override { store(saved_); }

    const std::optional<StoredValue> saved_ = readStored();
};

TEST_P(TitleBarThemeTest, FollowsTheUsersAppsSetting) {
    store(GetParam().stored);
    EXPECT_EQ(AppsUseDarkTheme(), GetParam().dark);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TitleBarThemeTest,
    ::testing::Values(ThemeCase{"dark", dword(0), true}, ThemeCase{"light", dword(1), false},
                      ThemeCase{"other_number", dword(2), false},
                      ThemeCase{"absent", std::nullopt, std::nullopt},
                      ThemeCase{"text_instead_of_a_number", text(L"0"), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TitleBarThemeChange, IsAnnouncedByTheColourAndTheImmersiveSettingNotices) {
    EXPECT_TRUE(AnnouncesThemeChange(WM_DWMCOLORIZATIONCOLORCHANGED, 0));
    EXPECT_TRUE(
        AnnouncesThemeChange(WM_SETTINGCHANGE, reinterpret_cast<LPARAM>(L"ImmersiveColorSet")));
    EXPECT_FALSE(AnnouncesThemeChange(WM_SETTINGCHANGE, reinterpret_cast<LPARAM>(L"Policy")));
    EXPECT_FALSE(AnnouncesThemeChange(WM_SETTINGCHANGE, 0));
    EXPECT_FALSE(AnnouncesThemeChange(WM_SIZE, reinterpret_cast<LPARAM>(L"ImmersiveColorSet")));
}

}  // namespace
}  // namespace vesk::platform
