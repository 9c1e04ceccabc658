#pragma once

class QWindow;

namespace vesk {

// The main window built from Main.qml, or null while there is none.
QWindow* mainWindow();

// Shows the main window, restored and in front, with the keyboard's focus.
void bringMainWindowToFront();

}  // namespace vesk
