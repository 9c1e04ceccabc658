#include "tests/support/test_postgres.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <random>
#include <stdexcept>
#include <thread>

namespace vesk::testing {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kCommandLimit = std::chrono::seconds(120);
constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr const char* kServerUser = "nobody";

std::vector<std::string> asServerUser(std::vector<std::string> arguments) {
    if (geteuid() != 0) {
        return arguments;
    }
    // setpriv runs the program in its own place (no parent in between), so signals reach it.
    std::vector<std::string> wrapped = {"/usr/bin/setpriv", std::string("--reuid=") + kServerUser,
                                        "--regid=nogroup", "--clear-groups", "--"};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return wrapped;
}

void runAsServerUser(std::vector<std::string> arguments) {
    const std::string program = arguments.front();
    ChildProcess::Options options;
    options.arguments = asServerUser(std::move(arguments));
    options.quietStandardError = true;
    const auto [status, output] = ChildProcess::run(options, kCommandLimit);
    if (status != 0) {
        throw std::runtime_error(program + " failed: " + output);
    }
}

// Under root, the server user must be able to write in the folder.
void handToServerUser(const std::string& folder) {
    if (geteuid() != 0) {
        return;
    }
    const passwd* user = getpwnam(kServerUser);
    if (!user || chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
        throw std::runtime_error("cannot hand " + folder + " to " + kServerUser);
    }
}

// initdb takes seconds: the program's first cluster is kept as a template, and every server
// starts on a copy of it.
const std::string& templateCluster() {
    static const TempFolder folder("vesk-postgres-template");
    static const std::string data = [] {
        handToServerUser(folder.Path());
        runAsServerUser({(TestPostgres::binFolder() / "initdb").string(), "--pgdata",
                         folder.Path("data"), "--username", "vesk", "--auth", "trust", "--encoding",
                         "UTF8", "--locale", "C", "--no-sync"});
        return folder.Path("data");
    }();
    return data;
}

}  // namespace

TestPostgres::TestPostgres() {
    // The port only names the socket file and the shared memory key; the socket folder is
    // our own, so any free-looking number serves.
    std::random_device random;
    port_ = 20000 + static_cast<int>(random() % 40000);
    handToServerUser(folder_.Path());
}

TestPostgres::~TestPostgres() {
    try {
        stop();
    } catch (...) {
        // The server goes with its process group when the child object goes.
    }
}

std::filesystem::path TestPostgres::binFolder() {
    std::filesystem::path best;
    int bestVersion = -1;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const int version = std::stoi(name);
        if (version > bestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            bestVersion = version;
            best = entry.path() / "bin";
        }
    }
    if (best.empty()) {
        throw std::runtime_error("PostgreSQL is not installed (scripts/install-deps --tests)");
    }
    return best;
}

void TestPostgres::createCluster() {
    runAsServerUser({"/usr/bin/cp", "-a", templateCluster(), folder_.Path("data")});
    created_ = true;
}

void TestPostgres::start() {
    if (server_) {
        return;
    }
    if (!created_) {
        createCluster();
    }
    ChildProcess::Options options;
    options.arguments = asServerUser(
        {(binFolder() / "postgres").string(), "-D", folder_.Path("data"), "-k", folder_.Path(),
         "-p", std::to_string(port_), "-c", "listen_addresses=", "-c", "max_connections=200", "-c",
         "shared_buffers=16MB", "-c", "logging_collector=off"});
    options.quietStandardError = true;
    server_ = std::make_unique<ChildProcess>(options);

    const std::string conninfo = url() + "&connect_timeout=5";
    const auto deadline = Clock::now() + kStartLimit;
    while (PQping(conninfo.c_str()) != PQPING_OK) {
        if (server_->wait(std::chrono::milliseconds(0))) {
            server_.reset();
            throw std::runtime_error("the PostgreSQL server stopped while starting");
        }
        if (Clock::now() > deadline) {
            server_.reset();
            throw std::runtime_error("the PostgreSQL server did not start in time");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void TestPostgres::stop() {
    if (!server_) {
        return;
    }
    // SIGINT: fast shutdown, sessions are ended and the data is written out.
    server_->signal(SIGINT);
    if (!server_->wait(kStartLimit)) {
        server_->signal(SIGKILL);
        server_->wait(kStartLimit);
    }
    server_.reset();
}

std::string TestPostgres::url() const {
    return "postgresql://vesk@/postgres?host=" + folder_.Path() + "&port=" + std::to_string(port_);
}

}  // namespace vesk::testing
