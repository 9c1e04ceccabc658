#pragma once

namespace vesk::channel {
class BinaryMessenger;
}

namespace vesk {

// Entry of the application logic inside the host's window: composes the shared state objects
// and shows the interface. `messenger` reaches the native host's channels.
int appMain(int argc, char** argv, channel::BinaryMessenger& messenger);

}  // namespace vesk
