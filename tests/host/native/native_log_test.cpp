/*
 * Pins the text of a log entry and how the log treats its file: FormatNativeLogEntry is checked
 * with fixed times, then NativeLog appends to a file in a temporary folder, which is read back.
 */
#include "host/native/native_log.h"

#include <gtest/gtest.h>

#include <regex>

#include "host/platform/file_access.h"
#include "tests/support/temp_folder.h"

namespace vesk::host {
namespace {

TEST(NativeLog, EntryStartsWithAZeroPaddedLocalTimestamp) {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 has to print as 03.
    time.tm_year = 2025 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 7;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 3;
    EXPECT_EQ(FormatNativeLogEntry(time, "[V2RayEngine] xray stopped"),
              "[2025-03-07 09:05:03] [V2RayEngine] xray stopped\n");
    // A year beyond four digits is written in full, and an empty message still leaves the space
    // after the stamp.
    time.tm_year = 12345 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 31;
    time.tm_hour = 23;
    EXPECT_EQ(FormatNativeLogEntry(time, ""), "[12345-12-31 23:05:03] \n");
}

TEST(NativeLog, AppendsEntriesAndCreatesTheFileAfresh) {
    testing::TempFolder folder;
    NativeLog log(folder.Path(NativeLog::kFileName));
    log.AppendNativeLog("first");
    log.AppendNativeLog("multi\nline\n");
    // The clock is not under the test's control, so stamps are matched by shape. A message's own
    // final newline is kept and the entry's is added, so the second entry ends in two.
    std::string stamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] )";
    EXPECT_TRUE(std::regex_match(platform::ReadWholeFile(log.FilePath()).value_or(""),
                                 std::regex(stamp + "first\n" + stamp + "multi\nline\n\n")));

    ASSERT_TRUE(platform::RemoveFile(log.FilePath()));
    log.AppendNativeLog("again");
    EXPECT_TRUE(std::regex_match(platform::ReadWholeFile(log.FilePath()).value_or(""),
                                 std::regex(stamp + "again\n")));
}

TEST(NativeLog, LosesEntriesSilentlyWhenTheFileCannotBeWritten) {
    testing::TempFolder folder;
    NativeLog log(folder.Path("missing-folder/runner_native.log"));
    log.AppendNativeLog("lost");
    EXPECT_FALSE(platform::ReadWholeFile(log.FilePath()).has_value());
}

}  // namespace
}  // namespace vesk::host
