/*
 * Runs the real server for a test on a database that is ready before the server starts. The
 * constructor settles the database, runs the one-shot sub-commands that fill it, and then calls
 * start(). The sub-commands and the server get the same --database value, which is what makes them
 * work on the same data. start() returns once the server has printed its listening line, and the
 * port read from that line is what baseUrl() uses.
 */
#include "tests/support/backend_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace vesk::testing {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(30);

}  // namespace

std::filesystem::path BackendProcess::executable() {
    return VESK_BACKEND_EXECUTABLE;
}

bool BackendProcess::onPostgres() {
    const char* engine = std::getenv("VESK_TEST_DATABASE");
    return engine && std::string(engine) == "postgresql";
}

BackendProcess::BackendProcess(Setup setup) : setup_(std::move(setup)) {
    // A named database wins over VESK_TEST_DATABASE; no TestPostgres is made then, so postgres()
    // answers null.
    if (!setup_.database.empty()) {
        database_ = setup_.database;
    } else if (onPostgres()) {
        postgres_ = std::make_unique<TestPostgres>();
        postgres_->start();
        database_ = postgres_->url();
    } else {
        database_ = folder_.Path("backend.sqlite3");
    }
    if (!setup_.adminPassword.empty()) {
        ChildProcess::Options options;
        // Passed in the environment because arguments show up in the process list.
        options.environment = {{"VESK_ADMIN_PASSWORD", setup_.adminPassword}};
        const auto [status, output] =
            command({"create-admin", "--email", setup_.adminEmail}, options);
        if (status != 0) {
            throw std::runtime_error("create-admin failed: " + output);
        }
    }
    if (setup_.seedDemo) {
        ChildProcess::Options options;
        options.environment = {{"VESK_DEMO_PASSWORD", setup_.demoPassword}};
        const auto [status, output] =
            command({"seed-demo", "--servers", std::to_string(setup_.serverCount)}, options);
        if (status != 0) {
            throw std::runtime_error("seed-demo failed: " + output);
        }
    }
    start();
}

BackendProcess::~BackendProcess() {
    // Null after kill(). A server that outlasts the ten seconds is killed by ~ChildProcess;
    // process_ is declared after postgres_ and folder_, so it goes before the database it uses.
    if (process_) {
        process_->signal(SIGTERM);
        process_->wait(std::chrono::seconds(10));
    }
}

std::pair<int, std::string> BackendProcess::command(const std::vector<std::string>& arguments,
                                                    const ChildProcess::Options& extra) const {
    ChildProcess::Options options = extra;
    // Replaces any arguments in `extra`; its environment, input and descriptors are kept.
    options.arguments = {executable().string()};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.arguments.insert(options.arguments.end(), {"--database", database_});
    return ChildProcess::run(options, kStartLimit);
}

void BackendProcess::start() {
    ChildProcess::Options options;
    // Port 0 lets the system pick a free port, so backends can run side by side.
    options.arguments = {executable().string(), "--host", host(), "--port", "0",
                         "--database",          database_};
    // Defaults of the tests, unless the setup names the option itself.
    const auto byDefault = [this, &options](const std::string& name, const std::string& value) {
        // Compares whole arguments: {"--threads", "4"} suppresses the default, "--threads=4" does
        // not.
        const auto& extra = setup_.extraArguments;
        if (std::find(extra.begin(), extra.end(), name) == extra.end()) {
            options.arguments.insert(options.arguments.end(), {name, value});
        }
    };
    byDefault("--threads", "16");
    if (!setup_.throttleSignIns) {
        byDefault("--sign-ins-per-address", "1000000");
        byDefault("--sign-ins-per-account", "1000000");
        byDefault("--sign-ups-per-address", "1000000");
        byDefault("--resets-per-address", "1000000");
    }
    options.arguments.insert(options.arguments.end(), setup_.extraArguments.begin(),
                             setup_.extraArguments.end());
    int logFile = -1;
    if (!setup_.standardErrorFile.empty()) {
        // Appending keeps the log of the earlier run when restart() opens the file again.
        logFile = ::open(setup_.standardErrorFile.c_str(),
                         O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (logFile < 0) {
            throw std::runtime_error("cannot open " + setup_.standardErrorFile);
        }
        options.passDescriptors = {{logFile, 2}};
    }
    process_ = std::make_unique<ChildProcess>(options);
    if (logFile >= 0) {
        ::close(logFile);
    }
    const auto line = process_->readLine(kStartLimit);
    const std::string prefix = "vesk_backend listening on http://127.0.0.1:";
    // rfind from position 0 matches only at the start of the line. No line at all means end of
    // output or that the time ran out.
    if (!line || line->rfind(prefix, 0) != 0) {
        throw std::runtime_error("vesk_backend did not start: " + line.value_or("(no output)"));
    }
    // stoi stops at the first character that is not a digit, so text after the port does no harm.
    port_ = std::stoi(line->substr(prefix.size()));
}

std::string BackendProcess::baseUrl() const {
    return "http://" + host() + ":" + std::to_string(port_);
}

// Needs a running process. The reset leaves process_ null, so restart() and the destructor send no
// SIGTERM afterwards.
void BackendProcess::kill() {
    process_->signal(SIGKILL);
    process_->wait(std::chrono::seconds(10));
    process_.reset();
}

void BackendProcess::restart() {
    if (process_) {
        process_->signal(SIGTERM);
        process_->wait(std::chrono::seconds(10));
    }
    start();
}

}  // namespace vesk::testing
