/*
 * Converts between UTF-8 text and filesystem paths, and makes and removes a test's temporary
 * folder, which it keeps in both forms.
 */
#include "tests/support/temp_folder.h"

#include <random>

#include "host/platform/paths.h"

namespace vesk::testing {

std::filesystem::path PathFromUtf8(const std::string& path) {
    // Through u8string the bytes are read as UTF-8; a plain string would be read in the system's
    // narrow encoding on Windows.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TempFolder::TempFolder(const std::string& name) {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() /
              PathFromUtf8(name + "-" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    path_ = Utf8FromPath(folder_);
}

TempFolder::~TempFolder() {
    // With an error_code, remove_all reports a failed removal here instead of throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string TempFolder::Path(const std::string& name) const {
    return platform::JoinPath(path_, name);
}

}  // namespace vesk::testing
