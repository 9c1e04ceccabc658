#include "host/platform/instance_lock.h"

#include <gtest/gtest.h>

#include "host/platform/file_access.h"
#include "host/platform/paths.h"
#include "host/platform/process.h"
#include "tests/support/standins.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vesk::platform {
namespace {

using namespace std::chrono_literals;

// A second process that takes the lock of `folder` (see instance_holder.cpp).
std::unique_ptr<Process> StartHolder(const std::string& folder) {
    uint32_t error = 0;
    auto holder = Process::Launch(
        JoinPath(ExecutableFolder(), std::string("vesk_instance_holder") + kExecutableSuffix),
        {folder}, folder, error);
    EXPECT_TRUE(holder) << "error " << error;
    return holder;
}

bool Exists(const testing::TempFolder& folder, const char* name) {
    return ReadWholeFile(folder.Path(name)).has_value();
}

TEST(InstanceLock, OneProcessHoldsTheFolderUntilItLetsGo) {
    testing::TempFolder folder("vesk-instance");
    auto first = StartHolder(folder.Path());
    ASSERT_TRUE(first);
    ASSERT_TRUE(testing::WaitUntil([&] { return Exists(folder, "held"); }));

    // Neither this process nor another one gets it while the first holds it.
    EXPECT_FALSE(InstanceLock::Acquire(folder.Path()));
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
    EXPECT_TRUE(InstanceLock::Acquire(other.Path()));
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
    EXPECT_TRUE(
        testing::WaitUntil([&] { return InstanceLock::Acquire(folder.Path()) != nullptr; }));
}

#ifndef _WIN32
TEST(InstanceLock, ALinkInPlaceOfTheLockFileIsRefused) {
    testing::TempFolder folder("vesk-instance-link");
    ASSERT_TRUE(WriteWholeFile(folder.Path("elsewhere"), "keep"));
    ASSERT_EQ(::symlink(folder.Path("elsewhere").c_str(),
                        folder.Path(InstanceLock::kLockFileName).c_str()),
              0);
    EXPECT_FALSE(InstanceLock::Acquire(folder.Path()));
}
#endif

}  // namespace
}  // namespace vesk::platform
