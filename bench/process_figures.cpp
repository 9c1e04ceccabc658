/*
 * Prints figures about its own process, read from /proc and getrusage, at fixed delays after the
 * first frame. The delays are Qt timers, so the event loop must be running for anything after the
 * frame line to appear. The start figures come first; their continuation can then begin the longer
 * CPU window, which ends the process.
 */
#include "bench/process_figures.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace vesk::bench {
namespace {

constexpr int kCpuWindowMs = 30000;

qint64 residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    // The kernel reports pages: 1000 pages of 4096 bytes become 4000 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A number from /proc/self/status ("Threads", "RssAnon" in KiB...).
double statusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The colon keeps a name from matching a longer one it begins. stod skips the leading
        // blanks and stops before the unit.
        if (line.rfind(name + ":", 0) == 0)
            return std::stod(line.substr(name.size() + 1));
    }
    return 0;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

void say(const char* key, double value) {
    std::printf("%s %.3f\n", key, value);
    // Output to a pipe is buffered in blocks, so without the flush a waiting reader would get the
    // line late.
    std::fflush(stdout);
}

void reportStartFigures(qint64 presentedAt, std::function<void()> then) {
    say("frame", double(presentedAt));
    QTimer::singleShot(1000, [] {
        say("rss", double(residentKiB()));
        say("anon", statusField("RssAnon"));
        say("threads", statusField("Threads"));
    });
    QTimer::singleShot(2000, [then = std::move(then)] {
        say("startcpu", cpuSeconds());
        if (then)
            then();
        else
            QCoreApplication::exit(0);
    });
}

void measureCpuThenQuit() {
    const double before = cpuSeconds();
    QTimer::singleShot(kCpuWindowMs, [before] {
        // 1.5 s of CPU time over the 30 s window gives 5. Several busy threads can take it above
        // 100.
        say("cpu", 100.0 * (cpuSeconds() - before) / (kCpuWindowMs / 1000.0));
        QCoreApplication::exit(0);
    });
}

}  // namespace vesk::bench
