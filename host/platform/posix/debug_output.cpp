/*
 * Writes the text unchanged to standard error and flushes it at once.
 */
#include "host/platform/debug_output.h"

#include <cstdio>

namespace vesk::platform {

void WriteDebugOutput(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace vesk::platform
