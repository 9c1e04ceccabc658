/*
 * Runs an httplib server on a background thread that logs requests and answers them from a table
 * keyed by method and path. The constructor returns once the server is running, so baseUrl() works
 * at once; the destructor stops it and joins the thread. The table and the log are shared between
 * the serving side and the test, and mutex_ guards both.
 */
#include "tests/support/test_http_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace vesk::testing {
namespace {

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    // The sizes must be compared first: this form of std::equal reads as many characters from `b`
    // as `a` holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string TestHttpServer::Request::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoreCase(key, name))
            return value;
    }
    return {};
}

bool TestHttpServer::Request::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& entry) { return equalsIgnoreCase(entry.first, name); });
}

TestHttpServer::TestHttpServer() : server_(std::make_unique<httplib::Server>()) {
    auto dispatch = [this](const httplib::Request& in, httplib::Response& out) {
        Request request{in.method, in.path, in.body, {in.headers.begin(), in.headers.end()}};
        Handler handler;
        {
            // The lock covers only logging and lookup. The handler is copied and runs after it is
            // released, so it may itself call on() or requests() without deadlock, and a delayed
            // reply does not block the test. Logging comes first, so a client that has its answer
            // finds its request in the log.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            auto it = handlers_.find({in.method, in.path});
            if (it != handlers_.end())
                handler = it->second;
        }
        const Reply reply = handler ? handler(request) : Reply{404, R"({"message":"Not found"})"};
        if (reply.delay.count() > 0)
            std::this_thread::sleep_for(reply.delay);
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            out.set_header(name, value);
        out.set_content(reply.body, reply.contentType.c_str());
    };
    // One catch-all route per method leaves the choice to handlers_, so replies can be scripted
    // while the server runs.
    server_->Get(".*", dispatch);
    server_->Post(".*", dispatch);
    server_->Put(".*", dispatch);
    server_->Patch(".*", dispatch);
    server_->Delete(".*", dispatch);
    // One request per connection: an idle kept-alive connection would hold up the stop.
    server_->set_keep_alive_max_count(1);
    // Binding happens before the thread starts, so port_ is settled before anyone can read it.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop that comes before the accept loop runs would be missed and the join would hang.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestHttpServer::~TestHttpServer() {
    server_->stop();
    // The thread uses members of this object, and destroying a std::thread that was not joined
    // would end the program.
    thread_.join();
}

std::string TestHttpServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void TestHttpServer::on(const std::string& method, const std::string& path, Reply reply) {
    on(method, path, [reply](const Request&) { return reply; });
}

void TestHttpServer::on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    // A second call for the same method and path replaces the earlier handler.
    handlers_[{method, path}] = std::move(handler);
}

std::vector<TestHttpServer::Request> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock, so the caller can walk it while new requests arrive.
    return requests_;
}

std::vector<TestHttpServer::Request> TestHttpServer::requestsTo(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> matching;
    for (const Request& request : requests_) {
        if (request.path == path)
            matching.push_back(request);
    }
    return matching;
}

void TestHttpServer::clearRequests() {
    std::lock_guard lock(mutex_);
    // Only the log is emptied; the scripted replies stay.
    requests_.clear();
}

}  // namespace vesk::testing
