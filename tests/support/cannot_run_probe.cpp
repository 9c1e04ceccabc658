// A test that can never run here, for the check that CTest reports such a test as skipped.
#include <gtest/gtest.h>

#include "tests/support/cannot_run_here.h"

TEST(CannotRunProbe, NeedsWhatThisMachineLacks) {
    VESK_GTEST_CANNOT_RUN_HERE("the probe needs what no machine has");
}
