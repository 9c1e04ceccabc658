/*
 * Splits and joins paths as plain text, without touching the file system.
 */
#include "host/platform/paths.h"

namespace vesk::platform {
namespace {

#ifdef _WIN32
constexpr char kSeparators[] = "\\/";
constexpr char kSeparator = '\\';
#else
constexpr char kSeparators[] = "/";
constexpr char kSeparator = '/';
#endif

}  // namespace

std::string ExecutableFolder() {
    return ParentFolder(ExecutablePath());
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    // Windows accepts either slash as already present.
    if (std::string(kSeparators).find(folder.back()) != std::string::npos)
        return folder + name;
    return folder + kSeparator + name;
}

std::string ParentFolder(const std::string& path) {
    size_t cut = path.find_last_of(kSeparators);
    // "/opt/app/tool" gives "/opt/app/"; a path already ending in a separator comes back
    // unchanged.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace vesk::platform
