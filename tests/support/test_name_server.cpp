/*
 * Answers DNS queries on a UDP socket from a table of names and addresses, on a thread of its own.
 * Each round of Serve waits for a datagram, parses its first question, counts it, and builds the
 * reply on a copy of the query. The counts are shared with the test under mutex_. The object takes
 * over the socket and closes it after the thread has ended.
 */
#include "tests/support/test_name_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace vesk::testing {
namespace {

constexpr uint16_t kTypeA = 1;
constexpr uint16_t kTypeAaaa = 28;
constexpr size_t kDatagramLimit = 512;

void PutShort(std::vector<uint8_t>& out, uint16_t value) {
    // DNS numbers go high byte first: 0xC00C becomes C0 0C.
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

// The question's name in dotted form and where the question ends; false when malformed.
bool ReadQuestion(const uint8_t* data, size_t size, std::string& name, size_t& end) {
    size_t at = 12;
    while (at < size && data[at] != 0) {
        size_t length = data[at];
        // Plain labels hold at most 63 bytes. The second test keeps the label and the byte after
        // it inside the datagram.
        if (length > 63 || at + 1 + length >= size)
            return false;
        if (!name.empty())
            name += '.';
        name.append(reinterpret_cast<const char*>(data + at + 1), length);
        at += 1 + length;
    }
    end = at + 1 + 4;  // the zero, the type and the class
    return at < size && end <= size;
}

}  // namespace

// The thread starts during initialization, so every member Serve uses must be declared before
// thread_.
TestNameServer::TestNameServer(int socket, Records records)
    : socket_(socket), records_(std::move(records)), thread_([this] { Serve(); }) {}

TestNameServer::~TestNameServer() {
    // Serve sees the flag after at most one 50 ms wait. Closing the socket before the join could
    // leave the thread polling a descriptor that is no longer its own.
    stopping_ = true;
    thread_.join();
    ::close(socket_);
}

int TestNameServer::QuestionsFor(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = questions_.find(name);
    return found == questions_.end() ? 0 : found->second;
}

int TestNameServer::Questions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int total = 0;
    for (const auto& [name, count] : questions_)
        total += count;
    return total;
}

void TestNameServer::Serve() {
    while (!stopping_) {
        pollfd entry{socket_, POLLIN, 0};
        if (::poll(&entry, 1, 50) != 1)
            continue;
        uint8_t query[kDatagramLimit];
        sockaddr_storage from{};
        socklen_t fromSize = sizeof from;
        ssize_t got = ::recvfrom(socket_, query, sizeof query, 0,
                                 reinterpret_cast<sockaddr*>(&from), &fromSize);
        std::string name;
        size_t end = 0;
        // Short or malformed datagrams get neither a reply nor a count; a failed receive (-1) ends
        // here too.
        if (got < 12 || !ReadQuestion(query, static_cast<size_t>(got), name, end))
            continue;
        const uint16_t type = static_cast<uint16_t>(query[end - 4] << 8 | query[end - 3]);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counted before the reply goes out, so a client that has its answer is already in the
            // count. A and AAAA questions for one name add up.
            ++questions_[name];
        }
        auto record = records_.find(name);
        std::vector<std::vector<uint8_t>> answers;
        for (const std::string& address :
             record == records_.end() ? std::vector<std::string>() : record->second) {
            std::vector<uint8_t> bytes(16);
            bool v6 = address.find(':') != std::string::npos;
            if ((type == kTypeAaaa) != v6 || (type != kTypeA && type != kTypeAaaa) ||
                ::inet_pton(v6 ? AF_INET6 : AF_INET, address.c_str(), bytes.data()) != 1)
                continue;
            bytes.resize(v6 ? 16 : 4);
            answers.push_back(bytes);
        }
        // The copy keeps the client's query id and question, and drops whatever followed the
        // question.
        std::vector<uint8_t> reply(query, query + end);
        reply[2] = 0x84 | (query[2] & 0x01);  // an authoritative answer, recursion as asked
        // A known name without a fitting address gets no error, just zero answers.
        reply[3] = record == records_.end() ? 0x83 : 0x80;  // "no such name" or none
        // The copied counts may mention records that were cut off, so all but the question count
        // are cleared.
        reply[6] = reply[7] = reply[8] = reply[9] = reply[10] = reply[11] = 0;
        uint16_t count = 0;
        for (const std::vector<uint8_t>& data : answers) {
            if (reply.size() + 12 + data.size() > kDatagramLimit)
                break;
            // The two top bits mark a pointer, and the rest is offset 12, where the question's
            // name begins.
            PutShort(reply, 0xC00C);  // the question's name
            PutShort(reply, type);
            PutShort(reply, 1);  // IN
            // The lifetime has 32 bits; this is its high half.
            PutShort(reply, 0);
            PutShort(reply, 60);  // seconds to keep it
            PutShort(reply, static_cast<uint16_t>(data.size()));
            reply.insert(reply.end(), data.begin(), data.end());
            ++count;
        }
        reply[6] = static_cast<uint8_t>(count >> 8);
        reply[7] = static_cast<uint8_t>(count & 0xFF);
        ::sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                 fromSize);
    }
}

}  // namespace vesk::testing
