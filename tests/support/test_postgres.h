#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace vesk::testing {

// A PostgreSQL server of the test's own: a fresh cluster in a temp folder, reachable only over
// a Unix socket in that folder (no TCP port), so any number of tests run side by side. Under
// root the server runs as the unprivileged user "nobody", since PostgreSQL refuses root.
//
//     TestPostgres pg;
//     pg.start();
//     BackendProcess backend(... "--database", pg.url() ...);
//     pg.stop();   // the database goes away; the data stays
//     pg.start();  // back, same url, same data
//
// The server is stopped when the object goes away.
class TestPostgres {
public:
    TestPostgres();
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;
    ~TestPostgres();

    // Starts the server (the first call creates the cluster) and waits until it answers.
    void start();
    // Stops the server at once (fast shutdown: open sessions are ended); the data is kept.
    void stop();
    bool running() const { return server_ != nullptr; }

    // The connection URL of the database, valid before the first start as well.
    std::string url() const;
    // The folder of the server's programs (initdb, postgres, psql).
    static std::filesystem::path binFolder();

private:
    void createCluster();

    TempFolder folder_{"vesk-postgres"};
    int port_ = 0;
    bool created_ = false;
    std::unique_ptr<ChildProcess> server_;
};

}  // namespace vesk::testing
