/*
 * Builds whole-file reads and writes on OpenFile, closing the stream on every path.
 */
#include "host/platform/file_access.h"

namespace vesk::platform {
namespace {

bool WriteAndClose(std::FILE* file, std::string_view bytes) {
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so the file is closed even after a short write; it also flushes buffered
    // bytes, so its failure counts as a failed write.
    return std::fclose(file) == 0 && written;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, FileOpening opening) {
    std::FILE* file = OpenFile(path, opening);
    if (!file)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, count);
    // fread gives 0 at the end and on error alike; ferror must be asked before fclose.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return content;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, FileOpening opening) {
    return WriteAndClose(OpenFile(path, opening), bytes);
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
    return WriteAndClose(OpenFile(path, FileOpening::Append), bytes);
}

}  // namespace vesk::platform
