#pragma once

namespace vesk::testing {

// Waits for the queued lines, then puts the process-wide FileLogger back to its state before
// `init`, so that each test starts its own log. Tests only.
void resetFileLogger();

}  // namespace vesk::testing
