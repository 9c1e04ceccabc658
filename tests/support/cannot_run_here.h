#pragma once

// A test that cannot run on this machine (no root, no network namespace of its own, no browser)
// says so with a marker that CTest reports as "skipped" (SKIP_REGULAR_EXPRESSION, set for every
// test in cmake/VeskTesting.cmake) rather than counting it as passed. Where every test is meant
// to run (scripts/test as root, and so CI) VESK_TESTS_MUST_RUN=1 makes it a failure instead.
//
//   VESK_GTEST_CANNOT_RUN_HERE(reason);   in a GoogleTest test or SetUp
//   VESK_QTEST_CANNOT_RUN_HERE(reason);   in a Qt Test function
// `reason` is anything that streams into std::ostream (a C string or std::string).

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace vesk::testing {

inline constexpr char kCannotRunMarker[] = "VESK_TEST_CANNOT_RUN: ";

inline bool everyTestMustRun() {
    const char* value = std::getenv("VESK_TESTS_MUST_RUN");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

template <typename Reason>
std::string cannotRunText(const Reason& reason) {
    std::ostringstream text;
    text << (everyTestMustRun() ? "could not run here: " : kCannotRunMarker) << reason;
    return text.str();
}

}  // namespace vesk::testing

#define VESK_GTEST_CANNOT_RUN_HERE(reason)                                   \
    do {                                                                     \
        const std::string vesk_why = ::vesk::testing::cannotRunText(reason); \
        if (::vesk::testing::everyTestMustRun())                             \
            FAIL() << vesk_why;                                              \
        else                                                                 \
            GTEST_SKIP() << vesk_why;                                        \
    } while (false)

#define VESK_QTEST_CANNOT_RUN_HERE(reason)                                   \
    do {                                                                     \
        const std::string vesk_why = ::vesk::testing::cannotRunText(reason); \
        if (::vesk::testing::everyTestMustRun())                             \
            QFAIL(vesk_why.c_str());                                         \
        else                                                                 \
            QSKIP(vesk_why.c_str());                                         \
    } while (false)
