#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace vesk::platform {

enum class FileOpening {
    Read,
    ReadOwn,           // a file the program wrote itself: a link in its place is refused
    Append,            // created when missing
    Replace,           // created or truncated
    ReplaceOwnerOnly,  // created or truncated, open to its owner (POSIX) or to administrators
                       // (Windows) only
};

// Opens a file by its UTF-8 path in binary mode; null when it cannot be opened. Programs
// started through Process inherit no handle of it. The writing openings refuse a symbolic link
// (a reparse point on Windows) in place of the file, so that nothing written lands, or is
// truncated, elsewhere; so does ReadOwn, so that a record is never read from elsewhere. Plain
// reading follows links (system files such as the machine id are often links).
std::FILE* OpenFile(const std::string& path, FileOpening opening);
bool RemoveFile(const std::string& path);

// Whole-file helpers on top of OpenFile. The writers report false when the file cannot be
// opened or not every byte reaches it.
std::optional<std::string> ReadWholeFile(const std::string& path,
                                         FileOpening opening = FileOpening::Read);
bool WriteWholeFile(const std::string& path, std::string_view bytes,
                    FileOpening opening = FileOpening::Replace);
bool AppendToFile(const std::string& path, std::string_view bytes);

}  // namespace vesk::platform
