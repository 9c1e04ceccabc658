#pragma once

#include <QtGlobal>

#include <functional>

class QQuickWindow;

namespace vesk::bench {

// The lines the measured children print for the window benchmark, one figure each:
//   frame <ns>    steady-clock time at which the first frame that counts was presented
//   rss <KiB>     resident memory one second after it
//   cpu <percent> of one core used over the following 30 s
void say(const char* key, double value);

// After the frame that counts: says it and, a second later, the resident memory; then ends the
// process, or, when `thenCpu`, first runs `beforeCpu` (which calls back once the state to
// measure is reached) and then says the CPU used over 30 s.
void reportFrame(qint64 presentedAt, bool thenCpu,
                 const std::function<void(std::function<void()> measureCpu)>& beforeCpu);

}  // namespace vesk::bench
