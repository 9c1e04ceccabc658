#pragma once

namespace vesk::channel {
class BinaryMessenger;
}

namespace vesk {

// Entry of the application logic inside the host: opens the log, installs the error hooks,
// creates the shared state, restores theme, language and connection, and shows the interface.
// Needs a running QGuiApplication; `messenger` reaches the native host's channels. Returns the
// event loop's exit code.
int appMain(channel::BinaryMessenger& messenger);

}  // namespace vesk
