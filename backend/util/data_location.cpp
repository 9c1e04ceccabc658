/*
 * Builds the path of the database file from the environment; it creates no directory.
 */
#include "util/data_location.h"

#include <cstdlib>

namespace vesk::backend {

std::filesystem::path defaultDatabasePath() {
    std::filesystem::path base;
    // A variable set to an empty text counts as unset and falls through to the next choice.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        base = dataHome;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::current_path();
    }
    return base / "vesk_backend" / "backend.sqlite3";
}

}  // namespace vesk::backend
