#include "host/platform/windows/console_output.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

namespace vesk::platform {
namespace {

ConsoleOutput openConsole() {
    if (::AttachConsole(ATTACH_PARENT_PROCESS))
        return ConsoleOutput::ParentConsole;
    if (::IsDebuggerPresent() && ::AllocConsole())
        return ConsoleOutput::NewConsole;
    return ConsoleOutput::None;
}

// Points a standard stream that leads nowhere (no descriptor: the program had no console and
// its starter gave it no handle) at the console.
void bindToConsole(FILE* stream, int descriptor) {
    if (_fileno(stream) >= 0)
        return;
#if defined(_MSC_VER) || defined(_UCRT)
    (void)descriptor;
    FILE* reopened = nullptr;
    freopen_s(&reopened, "CONOUT$", "w", stream);
#else
    // msvcrt.dll does not reopen a stream without a descriptor, so the stream is given one.
    const int console = _open("CONOUT$", _O_WRONLY | _O_TEXT);
    if (console < 0)
        return;
    _dup2(console, descriptor);
    _close(console);
    stream->_file = descriptor;
#endif
}

}  // namespace

ConsoleOutput AttachConsoleOutput() {
    const ConsoleOutput output = openConsole();
    if (output == ConsoleOutput::None)
        return output;
    bindToConsole(stdout, 1);
    bindToConsole(stderr, 2);
    std::ios::sync_with_stdio();
    return output;
}

}  // namespace vesk::platform
