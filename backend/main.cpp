// vesk_backend: the operator backend of Vesk VPN (accounts, servers, devices, plans, checkout,
// administration) over HTTP with JSON, backed by one SQLite file or a PostgreSQL database.
#include <signal.h>
#include <sodium.h>
#include <sys/resource.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <thread>

#include "commands/create_admin_command.h"
#include "commands/demo_seeder.h"
#include "http/api_server.h"
#include "http/return_origins.h"
#include "routes/all_routes.h"
#include "storage/schema_migrations.h"
#include "util/data_location.h"

namespace {

using vesk::backend::ApiServer;
using vesk::backend::BackendConfig;

int serve(const BackendConfig& config) {
    vesk::backend::SchemaMigrations::prepare(config.database);

    // Termination signals are taken by one thread, which stops the server cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so this must come before any are
    // started. A thread without it could receive the signal and end the process by the default
    // action.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Every held connection is a descriptor: allow more than the usual 1024.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 8192);
        setrlimit(RLIMIT_NOFILE, &files);
    }

    ApiServer server(config);
    vesk::backend::installAllRoutes(server);
    server.bind();
    // sigwait takes the blocked signal in an ordinary thread, so stop() is not bound by the narrow
    // limits on what a signal handler may call. The signal set is captured by copy, the server by
    // reference.
    std::thread([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    }).detach();

    std::cout << "vesk_backend listening on " << server.config().publicUrl << std::endl;
    server.run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede every other libsodium use, such as the random file names in Mailer. A result of
    // 1 only means it was already initialised, so just negative values are failures.
    if (sodium_init() < 0) {
        std::cerr << "vesk_backend: libsodium cannot start" << std::endl;
        return 1;
    }

    BackendConfig config;
    // Set before the options are declared, because capture_default_str() records the value held at
    // that moment for the help text.
    config.database = vesk::backend::defaultDatabasePath();

    CLI::App app{"Vesk VPN operator backend"};
    // Lets a subcommand pass options it does not know up to the main command, so "seed-demo
    // --database demo.db" works. Subcommands inherit this when they are created, so it has to
    // stand before add_subcommand().
    app.fallthrough();
    app.add_option("--host", config.host, "Listen address")->capture_default_str();
    app.add_option("--port", config.port, "Listen port; 0 picks a free one")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--database", config.database, "SQLite database file, or a postgresql:// URL")
        ->capture_default_str();
    // The upper bound is 10080 minutes, one week.
    app.add_option("--token-lifetime", config.tokenLifetimeMinutes,
                   "Access token lifetime in minutes")
        ->check(CLI::Range(1, 7 * 24 * 60))
        ->capture_default_str();
    app.add_option(
        "--public-url", config.publicUrl,
        "Origin of the checkout pages as the browser sees it (default http://host:port)");
    app.add_option("--threads", config.threads, "Worker threads (requests answered at once)")
        ->check(CLI::Range(4, 4096))
        ->capture_default_str();
    app.add_flag("--access-log", config.accessLog, "Log one line per request on stderr");
    app.add_option("--request-timeout", config.requestTimeoutSeconds,
                   "Seconds a client has to send one whole request")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    app.add_option("--sign-ins-per-address", config.signInsPerAddress,
                   "Sign-in attempts per client address and ten minutes")
        ->check(CLI::Range(1, 1000000000))
        ->capture_default_str();
    // AccountThrottle::take() divides the period by this count, so zero must not get through. A
    // value of 10 allows a burst of ten attempts and then one every 60 seconds.
    app.add_option("--sign-ins-per-account", config.signInsPerAccount,
                   "Password sign-in attempts per account and ten minutes")
        ->check(CLI::Range(1, 1000000000))
        ->capture_default_str();
    app.add_option("--sign-ups-per-address", config.signUpsPerAddress,
                   "Sign-ups per client address and ten minutes")
        ->check(CLI::Range(1, 1000000000))
        ->capture_default_str();
    app.add_option("--resets-per-address", config.resetsPerAddress,
                   "Password-reset requests per client address and ten minutes")
        ->check(CLI::Range(1, 1000000000))
        ->capture_default_str();
    app.add_option("--trusted-proxy", config.trustedProxies,
                   "Address of a reverse proxy whose X-Real-IP header names the client "
                   "(repeatable)");

    app.add_option("--return-origin", config.returnOrigins,
                   "Origin (scheme://host[:port]) a checkout may send the browser back to, "
                   "besides the backend's own (repeatable)")
        ->check([](const std::string& origin) {
            // For CLI11 an empty string means accepted and any other text is the error shown. The
            // ReturnOrigins constructor silently skips an address without an origin, so this check
            // is what tells the operator about a typing mistake. An address with a path passes and
            // is later reduced to its origin.
            return vesk::backend::ReturnOrigins::originOf(origin)
                       ? std::string()
                       : "not an http(s) origin: " + origin;
        });

    // No subcommand is required; without one the program goes on to serve().
    auto* createAdmin = app.add_subcommand(
        "create-admin", "Create an administrator (password from $VESK_ADMIN_PASSWORD or stdin)");
    std::string adminEmail;
    std::string adminName;
    // Required only when create-admin is given. CLI11 writes into the variables by reference, so
    // they must stay alive until parsing is done.
    createAdmin->add_option("--email", adminEmail, "E-mail address")->required();
    createAdmin->add_option("--name", adminName, "Display name");

    auto* seedDemo = app.add_subcommand(
        "seed-demo", "Add sample plans, servers and a demo account (idempotent)");
    int serverCount = 0;
    seedDemo->add_option("--servers", serverCount, "Fill the server list up to this many")
        ->check(CLI::Range(0, 100000));

    // This macro returns from main on a parse error and also after --help, so nothing below runs
    // then. The config holds the command line's values only from here on.
    CLI11_PARSE(app, argc, argv);

    try {
        // A subcommand converts to true when it was on the command line. If both were named, only
        // create-admin would run.
        if (*createAdmin) {
            return vesk::backend::CreateAdminCommand::run(config.database, adminEmail, adminName);
        }
        if (*seedDemo) {
            return vesk::backend::DemoSeeder::run(config.database, serverCount);
        }
        return serve(config);
    } catch (const std::exception& error) {
        // Exceptions from start-up and from the commands end here as one line on stderr and exit
        // status 1.
        std::cerr << "vesk_backend: " << error.what() << std::endl;
        return 1;
    }
}
