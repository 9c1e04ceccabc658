// A GUI program (no console of its own) that sets up its console output as the host does and
// writes to it. Its exit code is 10 × the ConsoleOutput it got, plus 1 when its standard output
// then reaches a console.
//
//   vesk_console_probe attach MARKER          writes MARKER-out, -err, -cout, -cerr
//   vesk_console_probe from-desktop MARKER    starts "attach" without a console, relays its code
//   vesk_console_probe from-debugger MARKER   the same under this program as its debugger
#include <windows.h>

#include <io.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "host/platform/windows/console_output.h"
#include "host/platform/windows/wide_text.h"

namespace {

using vesk::platform::ConsoleOutput;

bool reachesConsole(FILE* stream) {
    const int descriptor = _fileno(stream);
    return descriptor >= 0 &&
           ::GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor))) == FILE_TYPE_CHAR;
}

int attach(const std::string& marker) {
    const ConsoleOutput output = vesk::platform::AttachConsoleOutput();
    std::printf("%s-out\n", marker.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "%s-err\n", marker.c_str());
    std::cout << marker << "-cout" << std::endl;
    std::cerr << marker << "-cerr" << std::endl;
    return 10 * static_cast<int>(output) + (reachesConsole(stdout) ? 1 : 0);
}

// Waits for the debuggee to end, letting every debug event pass.
void debugUntilExit() {
    for (DEBUG_EVENT event{}; ::WaitForDebugEvent(&event, INFINITE);) {
        if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile)
            ::CloseHandle(event.u.LoadDll.hFile);
        if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile)
            ::CloseHandle(event.u.CreateProcessInfo.hFile);
        const DWORD status =
            event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                    event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT
                ? DBG_EXCEPTION_NOT_HANDLED
                : DBG_CONTINUE;
        ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
            return;
    }
}

int startAttachWithoutConsole(const std::string& marker, bool debugged) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" attach " + vesk::platform::Widen(marker);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const DWORD flags = DETACHED_PROCESS | (debugged ? DEBUG_ONLY_THIS_PROCESS : 0);
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                          &startup, &process))
        return 99;
    if (debugged)
        debugUntilExit();
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 99;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 98;
    const std::string mode = argv[1];
    if (mode == "attach")
        return attach(argv[2]);
    if (mode == "from-desktop")
        return startAttachWithoutConsole(argv[2], false);
    if (mode == "from-debugger")
        return startAttachWithoutConsole(argv[2], true);
    return 98;
}
