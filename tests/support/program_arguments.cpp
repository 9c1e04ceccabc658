/*
 * Gives tests their arguments and command line in one form on both platforms; the Windows versions
 * ignore argc and argv and ask the system for the wide text instead.
 */
#include "tests/support/program_arguments.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include "host/platform/windows/wide_text.h"
#endif

namespace vesk::testing {

#ifdef _WIN32

std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(platform::Narrow(words[i]));
    ::LocalFree(words);
    return arguments;
}

std::string RawCommandLine(int, char**) {
    return platform::Narrow(::GetCommandLineW());
}

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // Needs argc of at least 1; with just the program name the range is empty.
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string RawCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i)
        line += (i ? " " : "") + std::string(argv[i]);
    return line;
}

#endif

}  // namespace vesk::testing
