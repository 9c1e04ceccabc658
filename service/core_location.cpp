#include "service/core_location.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vesk::service {
namespace {

bool WritableByOthers(const struct stat& info) {
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

std::optional<CoreLocationProblem> UnsafeCoreLocation(const std::string& program) {
    if (program.empty())
        return CoreLocationProblem{true, "no tunnel core is configured"};
    if (program.front() != '/')
        return CoreLocationProblem{false, "no absolute path to the tunnel core is configured"};
    // Links are not followed: what is checked is what gets run.
    struct stat file {};
    if (::lstat(program.c_str(), &file) != 0) {
        bool absent = errno == ENOENT || errno == ENOTDIR;
        return CoreLocationProblem{absent, program + ": " + std::strerror(errno)};
    }
    if (!S_ISREG(file.st_mode) || file.st_uid != 0 || WritableByOthers(file))
        return CoreLocationProblem{false,
                                   program + " is not a regular file that only root can write"};
    for (size_t cut = program.rfind('/'); cut != std::string::npos && cut > 0;
         cut = program.rfind('/', cut - 1)) {
        std::string folder = program.substr(0, cut);
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0)
            return CoreLocationProblem{false, folder + ": " + std::strerror(errno)};
        bool sticky = (info.st_mode & S_ISVTX) != 0;
        if (!S_ISDIR(info.st_mode) || info.st_uid != 0 || (WritableByOthers(info) && !sticky))
            return CoreLocationProblem{false, folder + " is not a folder that only root can write"};
    }
    return std::nullopt;
}

}  // namespace vesk::service
