#include "util/log.h"

#include <iostream>
#include <mutex>

namespace vesk::backend {

void logLine(const std::string& line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::cerr << line << std::endl;
}

}  // namespace vesk::backend
