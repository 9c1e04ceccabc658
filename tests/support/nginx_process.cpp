/*
 * Runs nginx as a child process on configuration files written into a temp folder. The constructor
 * copies the proxy file once, then tries up to five ports; each try rewrites the site file for its
 * port, writes a main configuration that includes it, launches nginx and polls until the pid file
 * appears or the process ends. Only a port already in use leads to another try; other failures
 * throw. The destructor stops nginx before the folder goes.
 */
#include "tests/support/nginx_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vesk::testing {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(30);

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t");
    return first == std::string::npos ? "" : line.substr(first);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port that nobody listens on just now.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose a free port; getsockname then reads the choice back, which
    // must happen before the socket is closed.
    auto address = loopback(0);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no free loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace

std::string NginxProcess::siteFolder() {
    return VESK_NGINX_SITE_DIR;
}

std::string NginxProcess::siteForTest(const std::vector<int>& backendPorts, int listenPort) {
    std::istringstream site(readFile(std::filesystem::path(siteFolder()) / "vesk_backend.conf"));
    // Top-level blocks are taken whole, so that the redirect server can be left out.
    std::ostringstream result;
    std::vector<std::string> block;
    int depth = 0;
    // Set at the first upstream server line, so further ones add no second set of backends.
    bool upstreamDone = false;
    const auto emit = [&] {
        bool redirect = false;
        for (const auto& line : block) {
            redirect = redirect || startsWith(trimmed(line), "return 301");
        }
        // One matching line drops the whole block, its braces included, so the result stays
        // balanced.
        if (redirect) {
            return;
        }
        for (const auto& line : block) {
            const auto text = trimmed(line);
            // The IPv6 listen line has to be dropped here: the next test would match it too and
            // write the same loopback listen line twice.
            if (startsWith(text, "ssl_") || startsWith(text, "add_header Strict-Transport") ||
                startsWith(text, "listen [::]")) {
                continue;
            }
            if (startsWith(text, "listen ")) {
                // The whole line is replaced, so parameters such as ssl go with the old address.
                result << "    listen 127.0.0.1:" << listenPort << ";\n";
            } else if (startsWith(text, "server ") && startsWith(block[0], "upstream")) {
                // One line per backend, with the shipped line's parameters.
                if (!upstreamDone) {
                    const auto parameters = text.substr(text.find(' ', 7));
                    for (const int port : backendPorts) {
                        result << "    server 127.0.0.1:" << port << parameters << "\n";
                    }
                    upstreamDone = true;
                }
            } else {
                result << line << "\n";
            }
        }
    };
    std::string line;
    while (std::getline(site, line)) {
        block.push_back(line);
        // Braces in a comment must not count, or the depth would never match the real blocks.
        for (const char c : line.substr(0, line.find('#'))) {
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        }
        // Blank lines, comments and one-line directives between blocks also end at depth 0 and
        // form blocks of their own. That keeps the opening line of a real block at block[0], where
        // the upstream test looks.
        if (depth == 0) {
            emit();
            block.clear();
        }
    }
    if (!upstreamDone) {
        throw std::runtime_error("the site configuration has no upstream server line");
    }
    return result.str();
}

NginxProcess::NginxProcess(const std::vector<int>& backendPorts) : backendPorts_(backendPorts) {
    std::filesystem::copy_file(std::filesystem::path(siteFolder()) / "vesk_backend_proxy.conf",
                               PathFromUtf8(folder_.Path("vesk_backend_proxy.conf")));
    // Another program may take the free port before nginx does; then a new one is picked.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (start(freePort())) {
            return;
        }
    }
    throw std::runtime_error("nginx did not start: " +
                             readFile(PathFromUtf8(folder_.Path("error.log"))));
}

NginxProcess::~NginxProcess() {
    if (process_) {
        // The wait keeps the temp folder, which holds the logs, in place while nginx shuts down.
        process_->signal(SIGTERM);
        process_->wait(std::chrono::seconds(10));
    }
}

bool NginxProcess::start(int listenPort) {
    const auto prefix = folder_.Path() + "/";
    writeFile(PathFromUtf8(folder_.Path("vesk_backend.conf")),
              siteForTest(backendPorts_, listenPort));
    std::ostringstream main;
    // Without a daemon or master, the launched child is the server itself, so its exit and the
    // SIGTERM concern the right process.
    main << "daemon off;\nmaster_process off;\n"
         << "pid " << prefix << "nginx.pid;\n"
         << "error_log " << prefix << "error.log info;\n"
         << "events { worker_connections 1024; }\n"
         << "http {\n"
         << "    access_log " << prefix << "access.log;\n";
    // The built-in temp paths may lie in system folders that an ordinary user cannot write to.
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
        main << "    " << kind << "_temp_path " << prefix << kind << "_temp;\n";
    }
    // nginx resolves a relative include against the folder of nginx.conf, where the site file was
    // written.
    main << "    include vesk_backend.conf;\n}\n";
    writeFile(PathFromUtf8(folder_.Path("nginx.conf")), main.str());

    ChildProcess::Options options;
    // The -e option sends errors raised before the configuration is read to the same log, which is
    // read below when nginx exits.
    options.arguments = {
        "/usr/sbin/nginx",        "-p", prefix, "-c", folder_.Path("nginx.conf"), "-e",
        folder_.Path("error.log")};
    options.quietStandardError = true;
    process_ = std::make_unique<ChildProcess>(options);
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        // nginx writes its pid file once it listens.
        if (std::filesystem::exists(PathFromUtf8(folder_.Path("nginx.pid")))) {
            port_ = listenPort;
            return true;
        }
        // This wait is also the pause between two looks at the pid file, and it ends early when
        // nginx exits.
        if (process_->wait(std::chrono::milliseconds(50))) {
            process_.reset();
            const auto log = readFile(PathFromUtf8(folder_.Path("error.log")));
            if (log.find("Address already in use") != std::string::npos) {
                return false;
            }
            throw std::runtime_error("nginx did not start: " + log);
        }
    }
    throw std::runtime_error("nginx did not listen within the time limit");
}

}  // namespace vesk::testing
