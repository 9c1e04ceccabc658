/*
 * Copies a message to the debug output, then stamps and appends it under one lock, so threads
 * sharing the log get their stamps in the order their entries are written.
 */
#include "host/native/native_log.h"

#include <cstdio>

#include "host/platform/debug_output.h"
#include "host/platform/file_access.h"

namespace vesk::host {
namespace {

std::tm LocalTimeNow() {
    std::time_t now = std::time(nullptr);
    // Both variants fill this caller-owned struct, where std::localtime would return a shared
    // static one.
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

}  // namespace

NativeLog::NativeLog(std::string filePath) : filePath_(std::move(filePath)) {}

void NativeLog::AppendNativeLog(const std::string& message) {
    platform::WriteDebugOutput(message + "\n");
    std::lock_guard lock(mutex_);
    platform::AppendToFile(filePath_, FormatNativeLogEntry(LocalTimeNow(), message));
}

std::string FormatNativeLogEntry(const std::tm& localTime, const std::string& message) {
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0: 125 and 2 give 2025-03.
    std::snprintf(stamp, sizeof stamp, "[%d-%02d-%02d %02d:%02d:%02d] ", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    return stamp + message + "\n";
}

}  // namespace vesk::host
