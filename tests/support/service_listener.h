#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesk::testing {

// The server end of the privileged service's endpoint, for the stand-in service: a
// message-mode named pipe on Windows, a SOCK_SEQPACKET Unix socket elsewhere. One client at a
// time.
class ServiceListener {
public:
    explicit ServiceListener(std::string endpoint);
    ~ServiceListener();
    ServiceListener(const ServiceListener&) = delete;
    ServiceListener& operator=(const ServiceListener&) = delete;

    bool Listen();
    bool Accept();
    // One whole request message; none when the client left first.
    std::optional<std::vector<uint8_t>> Receive();
    bool Send(const std::vector<uint8_t>& message);
    void Disconnect();

private:
    std::string endpoint_;
#ifdef _WIN32
    void* listening_ = nullptr;  // the pipe instance waiting for the next client
    void* client_ = nullptr;
#else
    int listener_ = -1;
    int client_ = -1;
#endif
};

}  // namespace vesk::testing
