#include "host/platform/machine_id.h"

#include "host/platform/file_access.h"

namespace vesk::platform {

std::optional<std::string> ReadMachineId() {
    // systemd's file first; older systems only have the D-Bus copy.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::optional<std::string> content = ReadWholeFile(path);
        if (!content)
            continue;
        size_t end = content->find_first_of(" \t\r\n");
        std::string id = content->substr(0, end);
        if (!id.empty())
            return id;
    }
    return std::nullopt;
}

}  // namespace vesk::platform
