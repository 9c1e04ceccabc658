#pragma once

#include <optional>
#include <string>

#include "service/routing_changes.h"

namespace vesk::service {

// The file in which the service keeps what it changed in the routing, so that a later run
// can take it back after a crash. It lives under /run: routing and record both last until the
// machine restarts, never one without the other.
class RoutingRecord {
public:
    explicit RoutingRecord(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    // What is recorded; none when nothing is. `unreadable` is set for a file that is there but
    // holds no record.
    std::optional<TunnelRouting> Load(bool& unreadable) const;
    // Replaces the record atomically and durably; the reason on failure.
    std::optional<std::string> Save(const TunnelRouting& routing) const;
    // Removes the record; the reason on failure.
    std::optional<std::string> Clear() const;

private:
    std::string path_;
};

}  // namespace vesk::service
