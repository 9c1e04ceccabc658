#pragma once

#include <optional>
#include <string>

namespace vesk::platform {

// The identifier of this installation of the operating system: the machine GUID on Windows,
// the systemd/D-Bus machine id elsewhere. None when it cannot be read.
std::optional<std::string> ReadMachineId();

}  // namespace vesk::platform
