/*
 * Finds the running program's path through the /proc/self/exe link; empty when the link cannot be
 * read.
 */
#include "host/platform/paths.h"

#include <unistd.h>

#include <vector>

namespace vesk::platform {

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink cuts a long path without an error, so a completely filled buffer counts as cut
        // and is doubled.
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace vesk::platform
