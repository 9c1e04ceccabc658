/*
 * Checks that a folder's instance lock excludes other processes as well as a second attempt in the
 * same one, and that it comes free on release or on the holder's death. The rival is a helper
 * program, and the two sides talk through files in the locked folder: `held` appears once the
 * helper has the lock, and creating `release` makes it let go and exit with 0. A helper that finds
 * the lock taken exits with 3. Tests must wait for `held` before trying the lock themselves, or
 * they could win the race.
 */
#include "host/platform/instance_lock.h"

#include <gtest/gtest.h>

#include "host/platform/file_access.h"
#include "host/platform/paths.h"
#include "host/platform/process.h"
#include "tests/support/standins.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vesk::platform {
namespace {

using namespace std::chrono_literals;

// A second process that takes the lock of `folder` (see instance_holder.cpp).
std::unique_ptr<Process> StartHolder(const std::string& folder) {
    uint32_t error = 0;
    // The locked folder is both the helper's only argument and its working folder.
    auto holder = Process::Launch(
        JoinPath(ExecutableFolder(), std::string("vesk_instance_holder") + kExecutableSuffix),
        {folder}, folder, error);
    EXPECT_TRUE(holder) << "error " << error;
    return holder;
}

// An empty file counts as present, since only the success of the read matters, not the content.
bool Exists(const testing::TempFolder& folder, const char* name) {
    return ReadWholeFile(folder.Path(name)).has_value();
}

TEST(InstanceLock, OneProcessHoldsTheFolderUntilItLetsGo) {
    testing::TempFolder folder("vesk-instance");
    auto first = StartHolder(folder.Path());
    ASSERT_TRUE(first);
    ASSERT_TRUE(testing::WaitUntil([&] { return Exists(folder, "held"); }));

    // Neither this process nor another one gets it while the first holds it.
    InstanceLock::Refusal refusal{};
    EXPECT_FALSE(InstanceLock::Acquire(folder.Path(), &refusal));
    EXPECT_EQ(refusal, InstanceLock::Refusal::heldByAnother);
    auto second = StartHolder(folder.Path());
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->WaitForExit(20s));
    EXPECT_EQ(second->ExitCode(), 3u);

    ASSERT_TRUE(WriteWholeFile(folder.Path("release"), ""));
    ASSERT_TRUE(first->WaitForExit(20s));
    EXPECT_EQ(first->ExitCode(), 0u);
    auto mine = InstanceLock::Acquire(folder.Path());
    EXPECT_TRUE(mine);
    // Another folder is another lock; once let go, this one can be taken again.
    testing::TempFolder other("vesk-instance-other");
    // The returned lock is a temporary that dies at the end of the statement, so nothing stays
    // locked.
    EXPECT_TRUE(InstanceLock::Acquire(other.Path()));
    // `mine` has held the folder since the helper left; without this reset the next attempt would
    // be refused.
    mine.reset();
    EXPECT_TRUE(InstanceLock::Acquire(folder.Path()));
}

TEST(InstanceLock, AHolderThatIsKilledLetsGo) {
    testing::TempFolder folder("vesk-instance-killed");
    auto holder = StartHolder(folder.Path());
    ASSERT_TRUE(holder);
    ASSERT_TRUE(testing::WaitUntil([&] { return Exists(folder, "held"); }));
    EXPECT_FALSE(InstanceLock::Acquire(folder.Path()));
    holder->Terminate();
    // Each try drops the lock at once if it gets it, because the result is only compared with
    // null.
    EXPECT_TRUE(
        testing::WaitUntil([&] { return InstanceLock::Acquire(folder.Path()) != nullptr; }));
}

#ifndef _WIN32
// Whatever is in the way is left as it is, and the refusal does not read as a running host.
TEST(InstanceLock, SomethingElseInPlaceOfTheLockFileIsRefused) {
    for (const std::string planted : {"link", "folder", "fifo"}) {
        SCOPED_TRACE(planted);
        testing::TempFolder folder("vesk-instance-in-the-way");
        // The link case points here, so changed content would show that the lock file was opened
        // through the link.
        ASSERT_TRUE(WriteWholeFile(folder.Path("elsewhere"), "keep"));
        const std::string lockPath = folder.Path(InstanceLock::kLockFileName);
        if (planted == "link")
            ASSERT_EQ(::symlink(folder.Path("elsewhere").c_str(), lockPath.c_str()), 0);
        else if (planted == "folder")
            ASSERT_EQ(::mkdir(lockPath.c_str(), 0700), 0);
        else
            ASSERT_EQ(::mkfifo(lockPath.c_str(), 0600), 0);
        InstanceLock::Refusal refusal{};
        // For the fifo it also matters that the call returns: opening one for reading or writing
        // alone normally blocks until the other end is opened.
        EXPECT_FALSE(InstanceLock::Acquire(folder.Path(), &refusal));
        EXPECT_EQ(refusal, InstanceLock::Refusal::fileInTheWay);
        EXPECT_EQ(ReadWholeFile(folder.Path("elsewhere")), "keep");
    }
}
#endif

}  // namespace
}  // namespace vesk::platform
