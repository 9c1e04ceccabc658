// The root host talks only to a service socket that root made and root listens on.
#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/platform/helper_exchange.h"
#include "tests/support/cannot_run_here.h"
#include "tests/support/temp_folder.h"

namespace vesk::platform {
namespace {

constexpr uid_t kNobody = 65534;

// Who makes the socket file, who listens on it.
struct Listener {
    uid_t fileOwner;
    uid_t listeningUser;
};

// A forked child that binds `path` and listens as `listener` says, then answers every
// connection "ok=true" until it is killed. Only system calls run in the child.
class ForeignService {
public:
    ForeignService(const std::string& path, Listener listener) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.data(), path.size());
            const int socket = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
            // The socket file belongs to the effective user of the bind call, and the
            // credentials a peer sees are those of the listen call.
            if (::seteuid(listener.fileOwner) != 0)
                ::_exit(1);
            if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                ::_exit(2);
            if (::seteuid(0) != 0 || ::seteuid(listener.listeningUser) != 0)
                ::_exit(3);
            if (::listen(socket, 4) != 0)
                ::_exit(4);
            if (::write(ready[1], "r", 1) != 1)
                ::_exit(5);
            const char16_t reply[] = u"ok=true";
            for (;;) {
                const int client = ::accept(socket, nullptr, nullptr);
                char request[512];
                if (client >= 0 && ::recv(client, request, sizeof request, 0) > 0)
                    ::send(client, reply, sizeof reply, MSG_NOSIGNAL);
                ::close(client);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        pollfd entry{ready[0], POLLIN, 0};
        listening_ = ::poll(&entry, 1, 20000) == 1 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignService() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Listening() const { return listening_; }

private:
    pid_t pid_ = -1;
    bool listening_ = false;
};

class HelperPeerTest : public ::testing::TestWithParam<Listener> {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            VESK_GTEST_CANNOT_RUN_HERE("needs root to run a listener as another user");
        // The other user must be able to make its socket in the folder.
        ASSERT_EQ(::chmod(folder_.Path().c_str(), 0777), 0);
    }

    testing::TempFolder folder_{"vesk-peer"};
    std::string endpoint_ = folder_.Path("service.sock");
};

TEST_P(HelperPeerTest, TheRootHostRefusesAServiceThatIsNotRoot) {
    ForeignService service(endpoint_, GetParam());
    ASSERT_TRUE(service.Listening());
    HelperExchange exchange =
        ExchangeHelperMessage(endpoint_, {'h', 0, 'i', 0, 0, 0}, std::chrono::seconds(10));
    EXPECT_FALSE(exchange.replied);
    EXPECT_EQ(exchange.failedStep, HelperExchange::Step::Connect);
    EXPECT_EQ(exchange.errorNumber, static_cast<uint32_t>(EACCES));
}

INSTANTIATE_TEST_SUITE_P(Listeners, HelperPeerTest,
                         ::testing::Values(Listener{kNobody, kNobody}, Listener{0, kNobody},
                                           Listener{kNobody, 0}));

// The same listener as root is answered, so the refusals above are the check's.
TEST(HelperPeer, ARootServiceIsAnswered) {
    if (::geteuid() != 0)
        VESK_GTEST_CANNOT_RUN_HERE("needs root");
    testing::TempFolder folder("vesk-peer-root");
    const std::string endpoint = folder.Path("service.sock");
    ForeignService service(endpoint, Listener{0, 0});
    ASSERT_TRUE(service.Listening());
    HelperExchange exchange =
        ExchangeHelperMessage(endpoint, {'h', 0, 'i', 0, 0, 0}, std::chrono::seconds(10));
    EXPECT_TRUE(exchange.replied);
}

// The socket path from the environment reaches the root host through the elevation; it is
// used only for a socket that root made.
TEST(HelperPeer, TheRootHostTakesTheSocketPathFromTheEnvironmentOnlyWhenRootMadeIt) {
    if (::geteuid() != 0)
        VESK_GTEST_CANNOT_RUN_HERE("needs root");
    testing::TempFolder folder("vesk-peer-env");
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    const std::string foreign = folder.Path("foreign.sock");
    const std::string own = folder.Path("own.sock");
    ForeignService foreignService(foreign, Listener{kNobody, kNobody});
    ForeignService ownService(own, Listener{0, 0});
    ASSERT_TRUE(foreignService.Listening() && ownService.Listening());

    const char* saved = std::getenv("VESK_VPN_SERVICE_SOCKET");
    const std::string before = saved ? saved : "";
    ::setenv("VESK_VPN_SERVICE_SOCKET", foreign.c_str(), 1);
    EXPECT_EQ(DefaultHelperEndpoint(), "/run/vesk_vpn_service.sock");
    ::setenv("VESK_VPN_SERVICE_SOCKET", own.c_str(), 1);
    EXPECT_EQ(DefaultHelperEndpoint(), own);
    if (saved)
        ::setenv("VESK_VPN_SERVICE_SOCKET", before.c_str(), 1);
    else
        ::unsetenv("VESK_VPN_SERVICE_SOCKET");
}

}  // namespace
}  // namespace vesk::platform

#endif
