#pragma once

#include <QtGlobal>

#include <functional>

namespace vesk::bench {

// The lines the measured children print for the window benchmark, one figure each:
//   frame <ns>        steady-clock time at which the first frame that counts was presented
//   rss <KiB>         resident memory one second after it
//   anon <KiB>        the part of it that is not mapped from files (heap, stacks, buffers)
//   threads <count>   the process's threads at that moment
//   startcpu <s>      CPU time (all threads, user and system) from the process's start to two
//                     seconds after the frame
//   cpu <percent>     of one core used over a later 30 s (measureCpuThenQuit)
void say(const char* key, double value);

// After the frame that counts: says it and the figures of the following two seconds; then ends
// the process, or runs `then` when given.
void reportStartFigures(qint64 presentedAt, std::function<void()> then);

// Says the CPU the process uses over the next 30 s, then ends it.
void measureCpuThenQuit();

}  // namespace vesk::bench
