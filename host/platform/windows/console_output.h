#pragma once

namespace vesk::platform {

enum class ConsoleOutput {
    None,           // no console: started from the desktop, no debugger
    ParentConsole,  // the console of the program that started this one (a shell)
    NewConsole,     // a console of its own, made because a debugger runs this program
};

// A GUI program has no console of its own. Started from a shell, it writes its standard output
// and error to that shell's console; under a debugger without one, to a new console. Streams
// the starter redirected (to a file, a pipe) stay where they are. C stdio and the C++ standard
// streams both follow.
ConsoleOutput AttachConsoleOutput();

}  // namespace vesk::platform
