#pragma once

#include <thread>

namespace vesk {

// Loads the OpenGL driver on a thread of its own while start-up goes on, when Qt Quick is going
// to draw with OpenGL. Loading it takes tens of milliseconds (with Mesa, most of it linking the
// driver and its compiler); left to the window, it would come after the interface has loaded,
// on the way to the first frame. Destroying the object waits for the load to end; do that before
// the window is shown.
class GraphicsDriverPreload {
public:
    GraphicsDriverPreload();
    ~GraphicsDriverPreload();
    GraphicsDriverPreload(const GraphicsDriverPreload&) = delete;
    GraphicsDriverPreload& operator=(const GraphicsDriverPreload&) = delete;

private:
    std::thread loader_;
};

}  // namespace vesk
