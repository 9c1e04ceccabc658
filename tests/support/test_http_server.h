#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace vesk::testing {

// A real HTTP server on 127.0.0.1 for tests, answering scripted replies per method and path
// and recording every request it receives. Unscripted requests get 404.
class TestHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string body;
        std::multimap<std::string, std::string> headers;

        // The first value of a header (case-insensitive name), empty when absent.
        std::string header(const std::string& name) const;
        bool hasHeader(const std::string& name) const;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        // Held back this long before the answer is sent.
        std::chrono::milliseconds delay{0};
        // Sent besides the content type ("Location" for a redirect).
        std::multimap<std::string, std::string> headers{};
    };

    using Handler = std::function<Reply(const Request&)>;

    TestHttpServer();
    ~TestHttpServer();

    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;
    int port() const { return port_; }

    void on(const std::string& method, const std::string& path, Reply reply);
    void on(const std::string& method, const std::string& path, Handler handler);

    std::vector<Request> requests() const;
    // Requests received for one path, in arrival order.
    std::vector<Request> requestsTo(const std::string& path) const;
    void clearRequests();

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::vector<Request> requests_;
};

}  // namespace vesk::testing
