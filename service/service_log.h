#pragma once

#include <cstdio>
#include <string>

namespace vesk::service {

// One line on standard error, where systemd's journal collects it.
inline void LogLine(const std::string& line) {
    std::fprintf(stderr, "vesk_vpn_service: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace vesk::service
