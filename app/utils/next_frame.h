#pragma once

#include <qcorotask.h>

namespace vesk {

// Completes once the interface has drawn its current frame, so that a state change made just
// before is on screen before long work begins. Without a window on screen it lets the pending
// events run once.
QCoro::Task<> nextFrame();

}  // namespace vesk
