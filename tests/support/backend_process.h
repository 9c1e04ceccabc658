#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_postgres.h"

namespace vesk::testing {

// The real vesk_backend program on 127.0.0.1 with a free port and its own database, prepared
// with create-admin and seed-demo as asked. For black-box tests of the backend and for client
// tests that need a real server. The database is a SQLite file in a temp folder, or, when the
// environment variable VESK_TEST_DATABASE is "postgresql", a PostgreSQL server of its own
// (TestPostgres); Setup::database names another one to share.
class BackendProcess {
public:
    struct Setup {
        bool seedDemo = true;
        int serverCount = 0;  // seed-demo fills the server list up to this many
        std::string adminEmail = "admin@example.com";
        std::string adminPassword = "admin-password-1";  // empty: no administrator
        std::string demoPassword = "demo-password-1";
        std::vector<std::string> extraArguments;  // given to the server, e.g. --token-lifetime
        // Tests sign in and up far more often than people do: the throttles are widened unless
        // asked for as shipped.
        bool throttleSignIns = false;
        // When set, the server's standard error (its log) is appended to this file.
        std::string standardErrorFile;
        // A database to use instead of one of its own (a file path or a postgresql:// URL),
        // e.g. one TestPostgres under several backends.
        std::string database;
    };

    // True when the tests run against PostgreSQL (VESK_TEST_DATABASE=postgresql).
    static bool onPostgres();

    BackendProcess() : BackendProcess(Setup{}) {}
    explicit BackendProcess(Setup setup);
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;
    ~BackendProcess();

    const Setup& setup() const { return setup_; }
    int port() const { return port_; }
    std::string host() const { return "127.0.0.1"; }
    std::string baseUrl() const;
    // The database as given to --database: a file path or a postgresql:// URL.
    const std::string& database() const { return database_; }
    // The PostgreSQL server of its own, if it has one (to stop and start it again).
    TestPostgres* postgres() const { return postgres_.get(); }

    // Ends the process at once (SIGKILL), as a crash or power cut of the process would.
    void kill();
    // Starts the program again on the same database (it gets a new port).
    void restart();

    static std::filesystem::path executable();
    // Runs a sub-command of the program on this database; answers exit status and output.
    std::pair<int, std::string> command(const std::vector<std::string>& arguments,
                                        const ChildProcess::Options& extra = {}) const;

private:
    void start();

    Setup setup_;
    TempFolder folder_{"vesk-backend"};
    std::unique_ptr<TestPostgres> postgres_;
    std::string database_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

}  // namespace vesk::testing
