#pragma once

#include <filesystem>
#include <string>

namespace vesk::backend {

// `vesk_backend create-admin --email ...`: creates an administrator, or makes an existing
// account one and sets its password. The password comes from VESK_ADMIN_PASSWORD or, when
// that is not set, from the first line of standard input; there is no built-in password.
class CreateAdminCommand {
public:
    static constexpr const char* kPasswordVariable = "VESK_ADMIN_PASSWORD";

    // Exit status for the process.
    static int run(const std::filesystem::path& database, const std::string& email,
                   const std::string& name);
};

}  // namespace vesk::backend
