#include "bench/process_figures.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <functional>

namespace vesk::bench {
namespace {

constexpr int kCpuWindowMs = 30000;

qint64 residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void measureCpuThenQuit() {
    const double before = cpuSeconds();
    QTimer::singleShot(kCpuWindowMs, [before] {
        say("cpu", 100.0 * (cpuSeconds() - before) / (kCpuWindowMs / 1000.0));
        QCoreApplication::exit(0);
    });
}

}  // namespace

void say(const char* key, double value) {
    std::printf("%s %.1f\n", key, value);
    std::fflush(stdout);
}

void reportFrame(qint64 presentedAt, bool thenCpu,
                 const std::function<void(std::function<void()> measureCpu)>& beforeCpu) {
    say("frame", double(presentedAt));
    QTimer::singleShot(1000, [thenCpu, beforeCpu] {
        say("rss", double(residentKiB()));
        if (!thenCpu)
            QCoreApplication::exit(0);
        else
            beforeCpu(measureCpuThenQuit);
    });
}

}  // namespace vesk::bench
