/*
 * Creates or promotes an administrator account from the command line. The address and password are
 * checked and the password is hashed before the database is touched, so refused input, which
 * returns 2, changes nothing there. The account changes then run in one transaction.
 */
#include "commands/create_admin_command.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "model/user_repository.h"
#include "security/password_hasher.h"
#include "storage/db_transaction.h"
#include "storage/schema_migrations.h"
#include "util/text.h"

namespace vesk::backend {

namespace {

// Reads one line from standard input, without echo when it is a terminal.
std::string readPasswordLine() {
    // The prompt and the echo switching are only for a terminal; piped input is read as it is.
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::cerr << "Password: " << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        // The terminal keeps its settings after the process ends, so echo has to be restored here.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << std::endl;
    }
    // getline removes only the line feed, so input with Windows line ends would otherwise add a
    // carriage return to the password.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace

int CreateAdminCommand::run(const std::filesystem::path& database, const std::string& rawEmail,
                            const std::string& name) {
    const auto email = trim(rawEmail);
    if (!looksLikeEmail(email)) {
        std::cerr << "create-admin: '" << email << "' is not an email address" << std::endl;
        return 2;
    }
    // A variable that is set but empty still counts as set: standard input is not read, and the
    // length check refuses the empty password.
    const char* fromEnvironment = std::getenv(kPasswordVariable);
    const std::string password = fromEnvironment ? fromEnvironment : readPasswordLine();
    if (password.size() < 8) {
        std::cerr << "create-admin: the password must have at least 8 characters (set "
                  << kPasswordVariable << " or pass it on standard input)" << std::endl;
        return 2;
    }
    const auto hash = PasswordHasher::hash(password);

    SchemaMigrations::prepare(database);
    const auto connection = DbConnection::open(database.string());
    DbConnection& db = *connection;
    UserRepository users(db);
    DbTransaction transaction(db);
    // An existing account gets the new password, administrator rights and is made active together;
    // its stored name stays and `name` is ignored.
    if (const auto existing = users.findByEmail(email)) {
        users.setPasswordHash(existing->id, hash);
        users.setAdmin(existing->id, true);
        users.setActive(existing->id, true);
        transaction.commit();
        std::cout << "administrator " << email << " updated (account " << existing->id << ")"
                  << std::endl;
        return 0;
    }
    NewUser admin;
    admin.name = name.empty() ? "Administrator" : name;
    admin.email = email;
    admin.passwordHash = hash;
    admin.isAdmin = true;
    admin.subscription.subscription = "free";
    const auto id = users.insert(admin);
    transaction.commit();
    std::cout << "administrator " << email << " created (account " << id << ")" << std::endl;
    return 0;
}

}  // namespace vesk::backend
