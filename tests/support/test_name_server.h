#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::testing {

// A DNS server for tests on a UDP socket given to it: answers A and AAAA questions from its
// table (a name it does not hold: "no such name"; a type it holds no address of: no answer)
// and counts the questions per name. Answers fit one plain datagram (512 bytes: up to 28
// addresses of one family).
class TestNameServer {
public:
    using Records = std::map<std::string, std::vector<std::string>>;

    // Takes over `socket`, a bound UDP socket.
    TestNameServer(int socket, Records records);
    ~TestNameServer();
    TestNameServer(const TestNameServer&) = delete;
    TestNameServer& operator=(const TestNameServer&) = delete;

    // Questions so far for `name`, of any type.
    int QuestionsFor(const std::string& name) const;
    int Questions() const;

private:
    void Serve();

    int socket_;
    Records records_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, int> questions_;
    std::thread thread_;
};

}  // namespace vesk::testing
