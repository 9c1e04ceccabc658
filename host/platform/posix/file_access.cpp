#include "host/platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::platform {

std::FILE* OpenFile(const std::string& path, FileOpening opening) {
    int flags = O_CLOEXEC;
    const char* mode = "rb";
    mode_t permissions = 0666;
    switch (opening) {
        case FileOpening::Read:
        case FileOpening::ReadOwn:
            flags |= O_RDONLY;
            break;
        case FileOpening::Append:
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            mode = "ab";
            break;
        case FileOpening::Replace:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            mode = "wb";
            break;
        case FileOpening::ReplaceOwnerOnly:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            mode = "wb";
            permissions = 0600;
            break;
    }
    // A link in place of a file we write would send the bytes, with our rights, wherever it
    // points.
    if (opening != FileOpening::Read)
        flags |= O_NOFOLLOW;
    int fd = ::open(path.c_str(), flags, permissions);
    if (fd < 0)
        return nullptr;
    // An existing file keeps its mode on open; narrow it before anything is written.
    if (opening == FileOpening::ReplaceOwnerOnly && ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, mode);
    if (!file)
        ::close(fd);
    return file;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

}  // namespace vesk::platform
