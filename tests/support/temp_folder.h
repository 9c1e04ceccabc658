#pragma once

#include <filesystem>
#include <string>

namespace vesk::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the
// end. Paths are UTF-8 texts, as the host's native layer takes them.
class TempFolder {
public:
    // `name` becomes part of the folder's name (it may hold non-ASCII letters).
    explicit TempFolder(const std::string& name = "vesk-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Path(const std::string& name) const;

private:
    std::filesystem::path folder_;
    std::string path_;
};

std::filesystem::path PathFromUtf8(const std::string& path);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace vesk::testing
