#pragma once

#include <string>
#include <vector>

namespace vesk::testing {

// The program's arguments after its name, as UTF-8 (on Windows read from the wide command line
// so that non-ASCII paths survive).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The command line exactly as the program received it: the raw text on Windows, the arguments
// joined by blanks elsewhere.
std::string RawCommandLine(int argc, char** argv);

}  // namespace vesk::testing
