// The attacks the backend must withstand, run against a backend on 127.0.0.1 with figures:
// its resident memory under endless chunked bodies and an endless header block, the latency
// of ordinary requests while hundreds of slow clients are connected, and how many sign-in
// guesses one client gets through, and ordinary requests during a flood of sign-ups. Every part
// is bounded in time and in bytes sent.
//
//   backend_hostile_probe PORT PID
//
// Run by bench/backend_hostile.sh, which starts the backend.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int port = 0;
int pid = 0;

// From another loopback address (127.0.0.2 and so on) when `from` is given.
int connectToBackend(const char* from = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

// The status of the answer, reading until the head has come; 0 without one.
int readStatus(int fd, std::chrono::milliseconds limit) {
    std::string head;
    const auto deadline = Clock::now() + limit;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && Clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0) {
            continue;
        }
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count <= 0) {
            break;
        }
        head.append(buffer, static_cast<std::size_t>(count));
    }
    return head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
}

// Reads the whole answer to a request that asked for the connection to close.
int exchange(const std::string& request, const char* from = nullptr) {
    const int fd = connectToBackend(from);
    if (fd < 0) {
        return 0;
    }
    int status = 0;
    if (sendAll(fd, request)) {
        status = readStatus(fd, 10s);
    }
    ::close(fd);
    return status;
}

long residentKiB() {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Runs `attack` on `clients` threads while sampling the backend's memory; answers the peak
// above the memory before, in MiB, and the statuses the attackers saw.
template <typename Attack>
void measureMemory(const char* title, int clients, Attack attack) {
    const long before = residentKiB();
    std::atomic<long> peak{before};
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), residentKiB());
            std::this_thread::sleep_for(5ms);
        }
    });
    std::vector<int> statuses(static_cast<std::size_t>(clients));
    std::vector<long> sent(static_cast<std::size_t>(clients));
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] { statuses[i] = attack(sent[i]); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    done = true;
    sampler.join();
    long total = 0;
    for (const long bytes : sent) {
        total += bytes;
    }
    std::printf("%s: %d clients, %.1f MB sent before the server stopped them, %.2f s, statuses",
                title, clients, total / 1e6,
                std::chrono::duration<double>(Clock::now() - start).count());
    for (const int status : statuses) {
        std::printf(" %d", status);
    }
    std::printf("\n  resident memory: %.1f MiB before, peak %.1f MiB (+%.1f MiB)\n",
                before / 1024.0, peak / 1024.0, (peak - before) / 1024.0);
}

void chunkedBodies() {
    measureMemory("8 chunked 40 MB bodies to /api/login", 8, [](long& sent) {
        const int fd = connectToBackend();
        sendAll(fd,
                "POST /api/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                "Transfer-Encoding: chunked\r\n\r\n");
        const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
        while (sent < 40'000'000 && sendAll(fd, chunk)) {
            sent += static_cast<long>(chunk.size());
        }
        const int status = readStatus(fd, 10s);
        ::close(fd);
        return status;
    });
}

void headerStream() {
    measureMemory("100 MB of header lines on one connection", 1, [](long& sent) {
        const int fd = connectToBackend();
        sendAll(fd, "GET /api/plans HTTP/1.1\r\nHost: x\r\n");
        std::string lines;
        for (int i = 0; i < 1000; ++i) {
            lines += "X-Filler-" + std::to_string(i) + ": " + std::string(88, 'x') + "\r\n";
        }
        while (sent < 100'000'000 && sendAll(fd, lines)) {
            sent += static_cast<long>(lines.size());
        }
        const int status = readStatus(fd, 10s);
        ::close(fd);
        return status;
    });
}

// Ordinary requests, one after another on one kept-alive connection, while `slowClients`
// connections each send a header line every two seconds and start over when cut off.
// Ordinary GET /api/plans one after another on one kept-alive connection for `length`: how
// many were answered, how many failed (no answer within 10 s, or not 200), and the latencies.
std::string ordinaryRequests(std::chrono::seconds length) {
    std::vector<double> latencies;
    int failures = 0;
    const auto end = Clock::now() + length;
    int fd = connectToBackend();
    while (Clock::now() < end) {
        const auto start = Clock::now();
        int status = 0;
        if (fd >= 0 && sendAll(fd, "GET /api/plans HTTP/1.1\r\nHost: x\r\n\r\n")) {
            // The answer is small: its head and body come together.
            char buffer[16384];
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 10000) > 0) {
                const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
                status = count > 12 ? std::atoi(buffer + 9) : 0;
            }
        }
        if (status == 200) {
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        } else {
            ++failures;
            ::close(fd);
            fd = connectToBackend();
        }
        std::this_thread::sleep_for(10ms);
    }
    ::close(fd);
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) {
        return latencies.empty()
                   ? 0.0
                   : latencies[std::min(latencies.size() - 1,
                                        static_cast<std::size_t>(share * latencies.size()))];
    };
    char text[256];
    std::snprintf(text, sizeof text,
                  "%zu ordinary requests answered, %d failed; p50 %.2f ms, p99 %.2f ms, "
                  "max %.2f ms",
                  latencies.size(), failures, at(0.5), at(0.99),
                  latencies.empty() ? 0.0 : latencies.back());
    return text;
}

void slowClients(int slowClients, std::chrono::seconds length) {
    std::atomic<bool> done{false};
    std::atomic<long> reconnects{0};
    std::vector<std::thread> slow;
    for (int i = 0; i < slowClients; ++i) {
        slow.emplace_back([&] {
            while (!done) {
                const int fd = connectToBackend();
                if (fd < 0) {
                    std::this_thread::sleep_for(100ms);
                    continue;
                }
                bool open = sendAll(fd, "GET /api/plans HTTP/1.1\r\nHost: x\r\n");
                while (open && !done) {
                    for (int tick = 0; tick < 20 && !done; ++tick) {
                        std::this_thread::sleep_for(100ms);
                    }
                    open = sendAll(fd, "X-Slow: 1\r\n");
                }
                ::close(fd);
                ++reconnects;
            }
        });
    }
    std::this_thread::sleep_for(3s);  // all connected and trickling
    const auto ordinary = ordinaryRequests(length);
    done = true;
    for (auto& thread : slow) {
        thread.join();
    }
    std::printf("%d slow clients for %lld s: %s; slow connections cut off %ld times\n", slowClients,
                static_cast<long long>(length.count()), ordinary.c_str(), reconnects.load());
}

void signInGuesses(std::chrono::seconds length) {
    const std::string body = R"({"code":"guess"})";
    const std::string request =
        "POST /api/login_by_code HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        "Connection: close\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    int answered = 0;
    int refused = 0;
    int other = 0;
    const auto end = Clock::now() + length;
    while (Clock::now() < end) {
        const int status = exchange(request);
        answered += status == 401;
        refused += status == 429;
        other += status != 401 && status != 429;
    }
    std::printf(
        "code guesses from one address for %lld s: %d answered 401, %d refused 429 "
        "(%.0f attempts/s), %d other\n",
        static_cast<long long>(length.count()), answered, refused,
        (answered + refused + other) / static_cast<double>(length.count()), other);
}

// Sign-ups (each an Argon2id hash) from 160 clients at once (more than the 128 workers), half of
// them from one address each and half from ever new addresses, while ordinary requests are timed.
void signUpFlood(std::chrono::seconds length) {
    std::atomic<bool> done{false};
    std::atomic<int> created{0};
    std::atomic<int> throttled{0};
    std::atomic<int> busy{0};
    std::atomic<int> other{0};
    std::atomic<int> serial{0};
    std::vector<std::thread> flood;
    for (int t = 0; t < 160; ++t) {
        flood.emplace_back([&, t] {
            for (int k = 0; !done; ++k) {
                const std::string from = "127." + std::to_string(1 + t / 200) + "." +
                                         std::to_string(t % 200) + "." +
                                         std::to_string(t % 2 == 0 ? 1 : k % 250 + 1);
                const std::string body =
                    R"({"name":"Flood","password":"long enough","email":"flood)" +
                    std::to_string(++serial) + R"(@example.org"})";
                const int status = exchange(
                    "POST /api/signup HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                    "Connection: close\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body,
                    from.c_str());
                (status == 201   ? created
                 : status == 429 ? throttled
                 : status == 503 ? busy
                                 : other)++;
            }
        });
    }
    std::this_thread::sleep_for(1s);
    const auto ordinary = ordinaryRequests(length);
    done = true;
    for (auto& thread : flood) {
        thread.join();
    }
    std::printf(
        "sign-up flood (160 clients) for %lld s: %s; sign-ups %d created, %d refused 429, "
        "%d refused 503, %d other (no answer within 10 s included)\n",
        static_cast<long long>(length.count()), ordinary.c_str(), created.load(), throttled.load(),
        busy.load(), other.load());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: backend_hostile_probe PORT PID\n");
        return 64;
    }
    port = std::atoi(argv[1]);
    pid = std::atoi(argv[2]);
    chunkedBodies();
    headerStream();
    slowClients(300, 20s);
    signInGuesses(10s);
    signUpFlood(10s);
    return 0;
}
