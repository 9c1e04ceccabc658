#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace vesk::testing {

// Debian's nginx in front of backends on 127.0.0.1, serving the site configuration kept in
// deploy/nginx/ with the test's ports: an ordinary process of the test (no daemon, no worker
// processes, no change of user) with its prefix, logs and temporary files in a temp folder,
// listening on a free loopback port. The site's TLS server block is served as plain HTTP (its
// TLS lines are left out), so tests can send raw requests; everything else is as shipped.
class NginxProcess {
public:
    explicit NginxProcess(const std::vector<int>& backendPorts);
    NginxProcess(const NginxProcess&) = delete;
    NginxProcess& operator=(const NginxProcess&) = delete;
    ~NginxProcess();

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1"; }

    // The shipped site configuration rewritten for loopback: one upstream line per port, the
    // TLS server listening on `listenPort` without TLS, the plain-HTTP redirect left out.
    static std::string siteForTest(const std::vector<int>& backendPorts, int listenPort);
    static std::string siteFolder();

private:
    // False when the port was taken meanwhile (another test got it first).
    bool start(int listenPort);

    TempFolder folder_{"vesk-nginx"};
    std::vector<int> backendPorts_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

}  // namespace vesk::testing
