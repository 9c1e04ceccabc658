#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "host/platform/file_access.h"
#include "host/platform/machine_id.h"
#include "host/platform/paths.h"
#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>

#include <shlobj.h>

#include "host/platform/elevation.h"
#else
#include <sys/stat.h>
#include <systemd/sd-id128.h>
#include <unistd.h>
#endif

namespace vesk::platform {
namespace {

TEST(Paths, NameTheRunningProgramAndItsFolder) {
    std::string program = ExecutablePath();
    std::string folder = ExecutableFolder();
    EXPECT_NE(program.find("test_host_platform"), std::string::npos) << program;
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(program.rfind(folder, 0), 0u);
    EXPECT_EQ(JoinPath(folder, "x"), folder + "x");
    EXPECT_EQ(ParentFolder(JoinPath("base", "name")), JoinPath("base", ""));
    EXPECT_EQ(ParentFolder("name"), "");
}

TEST(MachineId, IsReadFromTheSystem) {
    std::optional<std::string> id = ReadMachineId();
    ASSERT_TRUE(id.has_value());
#ifdef _WIN32
    // Windows keeps it in GUID form.
    EXPECT_TRUE(
        std::regex_match(*id, std::regex("[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}")))
        << *id;
#else
    std::optional<std::string> file = ReadWholeFile("/etc/machine-id");
    if (!file)
        file = ReadWholeFile("/var/lib/dbus/machine-id");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*id + "\n", *file);
#endif
}

#ifndef _WIN32
// The backend sees an id derived for this application, never the machine id itself: the same
// one systemd derives with this key, fixed for the machine, another one for another key.
TEST(MachineId, TheDeviceIdIsDerivedForThisApplicationAlone) {
    const std::optional<std::string> machineId = ReadMachineId();
    const std::optional<std::string> deviceId = ReadDeviceId();
    ASSERT_TRUE(machineId && deviceId);
    EXPECT_NE(*deviceId, *machineId);
    EXPECT_TRUE(
        std::regex_match(*deviceId, std::regex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}")))
        << *deviceId;
    sd_id128_t bySystemd{};
    sd_id128_t key{};
    std::copy(kDeviceIdAppKey.begin(), kDeviceIdAppKey.end(), key.bytes);
    if (sd_id128_get_machine_app_specific(key, &bySystemd) == 0) {
        char text[SD_ID128_STRING_MAX];
        EXPECT_EQ(*deviceId, sd_id128_to_string(bySystemd, text));
    }

    // A fixed machine id gives a fixed id, whenever and wherever it is derived.
    EXPECT_EQ(AppSpecificId("0123456789abcdef0123456789abcdef", kDeviceIdAppKey),
              "a49c9776f0014f619edc92015ab586da");
    AppKey otherKey = kDeviceIdAppKey;
    otherKey[0] ^= 1;
    EXPECT_NE(AppSpecificId(*machineId, otherKey), deviceId);
    for (const std::string bad : {"", "0123456789abcdef", "0123456789abcdef0123456789abcdeg"})
        EXPECT_FALSE(AppSpecificId(bad, kDeviceIdAppKey)) << bad;
}
#endif

#ifdef _WIN32
TEST(Elevation, AgreesWithTheShellsAdministratorCheck) {
    EXPECT_EQ(IsElevated(), ::IsUserAnAdmin() != FALSE);
}
#endif

TEST(FileAccess, WritesAppendsReadsAndRemoves) {
    testing::TempFolder folder("vesk-files-ü");
    std::string path = folder.Path("läuft.log");
    EXPECT_FALSE(ReadWholeFile(path).has_value());
    EXPECT_TRUE(AppendToFile(path, "one\n"));
    EXPECT_TRUE(AppendToFile(path, "two\n"));
    EXPECT_EQ(ReadWholeFile(path), "one\ntwo\n");
    EXPECT_TRUE(WriteWholeFile(path, "new"));
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_TRUE(RemoveFile(path));
    EXPECT_FALSE(ReadWholeFile(path).has_value());
    EXPECT_FALSE(WriteWholeFile(folder.Path("missing/file"), "x"));
}

// A secret written over an existing readable file must not stay readable by others.
TEST(FileAccess, OwnerOnlyReplacementNarrowsAnExistingFile) {
    testing::TempFolder folder;
    std::string path = folder.Path("secret.json");
    ASSERT_TRUE(WriteWholeFile(path, "old"));
    ASSERT_TRUE(WriteWholeFile(path, "secret", FileOpening::ReplaceOwnerOnly));
    EXPECT_EQ(ReadWholeFile(path), "secret");
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
}

// Makes `link` a symbolic link to `target`; false where the system does not allow it.
bool MakeLink(const std::string& target, const std::string& link) {
#ifdef _WIN32
    return ::CreateSymbolicLinkW(std::filesystem::u8path(link).wstring().c_str(),
                                 std::filesystem::u8path(target).wstring().c_str(), 0) != 0;
#else
    return ::symlink(target.c_str(), link.c_str()) == 0;
#endif
}

// The host writes its log, the core's configuration and the core record beside its program; a
// link planted there must not make it write, or truncate, another file.
TEST(FileAccess, WritingRefusesALinkInPlaceOfTheFile) {
    testing::TempFolder folder;
    const std::string victim = folder.Path("victim.txt");
    const std::string link = folder.Path("runner_native.log");
    ASSERT_TRUE(WriteWholeFile(victim, "keep"));
    if (!MakeLink(victim, link))
        GTEST_SKIP() << "symbolic links cannot be made here";

    [[maybe_unused]] const bool appended = AppendToFile(link, "appended");
    [[maybe_unused]] const bool replaced = WriteWholeFile(link, "replaced");
    [[maybe_unused]] const bool replacedOwnerOnly =
        WriteWholeFile(link, "secret", FileOpening::ReplaceOwnerOnly);
    EXPECT_EQ(ReadWholeFile(victim), "keep");
#ifndef _WIN32
    // Refused outright. (Wine does not report a link opened as such as a reparse point, so
    // there only the outcome above is certain.)
    EXPECT_FALSE(appended);
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(replacedOwnerOnly);
    // A record of the host's own is not read through it; plain reading follows it, as system
    // files such as the machine id are often links.
    EXPECT_FALSE(ReadWholeFile(link, FileOpening::ReadOwn));
    EXPECT_EQ(ReadWholeFile(link), "keep");
#endif
}

}  // namespace
}  // namespace vesk::platform
