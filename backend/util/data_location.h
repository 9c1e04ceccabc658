#pragma once

#include <filesystem>

namespace vesk::backend {

// $XDG_DATA_HOME/vesk_backend/backend.sqlite3, or ~/.local/share/... when that is not set.
std::filesystem::path defaultDatabasePath();

}  // namespace vesk::backend
