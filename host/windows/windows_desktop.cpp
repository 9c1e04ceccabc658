#include "host/windows/windows_desktop.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <iostream>

#include "host/windows/title_bar_theme.h"

namespace vesk::host {
namespace {

// A GUI program has no console of its own. Started from a shell, it writes to that shell's
// console; under a debugger without one, to a new console. Streams the parent redirected (to
// a file, a pipe) stay where they are.
void attachConsoleOutput() {
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && !(::IsDebuggerPresent() && ::AllocConsole()))
        return;
    FILE* reopened = nullptr;
    if (_fileno(stdout) < 0)
        freopen_s(&reopened, "CONOUT$", "w", stdout);
    if (_fileno(stderr) < 0)
        freopen_s(&reopened, "CONOUT$", "w", stderr);
    std::ios::sync_with_stdio();
}

}  // namespace

WindowsDesktop::WindowsDesktop() {
    attachConsoleOutput();
    comInitialized_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

WindowsDesktop::~WindowsDesktop() {
    titleBar_.reset();
    if (comInitialized_)
        ::CoUninitialize();
}

void WindowsDesktop::prepare(QWindow& window) {
    titleBar_ = std::make_unique<TitleBarTheme>(window);
}

}  // namespace vesk::host
