#pragma once

#include <functional>

class QWindow;

namespace vesk::channel {
class BinaryMessenger;
}

namespace vesk {

// Sets the organisation and application names, which name the settings file and the data
// folder (QStandardPaths). appMain does it too; the host calls it when it needs the folder first.
void nameApplication();

// Entry of the application logic inside the host: opens the log, installs the error hooks,
// creates the shared state, restores theme, language and connection, and shows the interface.
// Needs a running QGuiApplication; `messenger` reaches the native host's channels.
// `prepareWindow`, when given, may adjust the main window's platform window before it is
// shown (the Windows host sets its title bar). Returns the event loop's exit code: 1 when the
// interface cannot be built.
int appMain(channel::BinaryMessenger& messenger, std::function<void(QWindow&)> prepareWindow = {});

}  // namespace vesk
