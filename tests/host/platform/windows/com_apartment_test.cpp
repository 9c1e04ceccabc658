/*
 * Checks that the COM guard puts its thread into a single-threaded apartment and undoes only what
 * it did itself. The apartment belongs to the thread, so each case gets a new one.
 */
#include "host/platform/windows/com_apartment.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

namespace vesk::platform {
namespace {

// Each case runs on a thread of its own, which starts outside any apartment.
template <typename Body>
void onFreshThread(Body body) {
    // Joining at once keeps anything the body refers to alive and finishes its checks before the
    // test returns.
    std::thread(body).join();
}

// A thread that has not initialised COM normally makes the query fail, which counts as false here.
bool inSingleThreadedApartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    return ::CoGetApartmentType(&type, &qualifier) == S_OK &&
           (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
}

TEST(ComApartment, EntersASingleThreadedApartmentForItsLifetime) {
    onFreshThread([] {
        {
            ComApartment com;
            EXPECT_TRUE(com.IsEntered());
            EXPECT_TRUE(inSingleThreadedApartment());
            {
                ComApartment again;
                EXPECT_TRUE(again.IsEntered());
            }
            // The inner guard's exit must not end the outer guard's apartment.
            EXPECT_TRUE(inSingleThreadedApartment());
            EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
        }
        // Left: the thread is free to join the multithreaded apartment.
        EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        ::CoUninitialize();
    });
}

TEST(ComApartment, LeavesAThreadInTheMultithreadedApartmentThere) {
    onFreshThread([] {
        ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            ComApartment com;
            // A guard that did not enter must not uninitialise either, or the check below would
            // fail.
            EXPECT_FALSE(com.IsEntered());
        }
        APTTYPE type{};
        APTTYPEQUALIFIER qualifier{};
        ASSERT_EQ(::CoGetApartmentType(&type, &qualifier), S_OK);
        EXPECT_EQ(type, APTTYPE_MTA);
        ::CoUninitialize();
    });
}

}  // namespace
}  // namespace vesk::platform
