#include <windows.h>

#include "host/platform/windows/wide_text.h"
#include "tests/support/service_listener.h"

namespace vesk::testing {

ServiceListener::ServiceListener(std::string endpoint) : endpoint_(std::move(endpoint)) {}

ServiceListener::~ServiceListener() {
    Disconnect();
    if (listening_)
        ::CloseHandle(listening_);
}

// Like a real service, a fresh instance waits for the next client while one is served, so
// clients coming one after another never find the pipe busy.
bool ServiceListener::Listen() {
    HANDLE pipe = ::CreateNamedPipeW(platform::Widen(endpoint_).c_str(), PIPE_ACCESS_DUPLEX,
                                     PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                     PIPE_UNLIMITED_INSTANCES, 8192, 8192, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return false;
    listening_ = pipe;
    return true;
}

bool ServiceListener::Accept() {
    if (!::ConnectNamedPipe(listening_, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED)
        return false;
    client_ = listening_;
    listening_ = nullptr;
    return Listen();
}

std::optional<std::vector<uint8_t>> ServiceListener::Receive() {
    std::vector<uint8_t> message(65536);
    DWORD received = 0;
    if (!::ReadFile(client_, message.data(), static_cast<DWORD>(message.size()), &received,
                    nullptr))
        return std::nullopt;
    message.resize(received);
    return message;
}

bool ServiceListener::Send(const std::vector<uint8_t>& message) {
    DWORD written = 0;
    bool sent = ::WriteFile(client_, message.data(), static_cast<DWORD>(message.size()), &written,
                            nullptr) &&
                written == message.size();
    // Disconnecting drops unread data: wait until the client has read the reply.
    ::FlushFileBuffers(client_);
    return sent;
}

void ServiceListener::Disconnect() {
    if (!client_)
        return;
    ::DisconnectNamedPipe(client_);
    ::CloseHandle(client_);
    client_ = nullptr;
}

}  // namespace vesk::testing
