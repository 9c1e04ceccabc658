#pragma once

#include <string>

namespace vesk::platform {

// Texts are UTF-8 throughout; the Windows layer converts at its system calls.

#ifdef _WIN32
inline constexpr char kExecutableSuffix[] = ".exe";
#else
inline constexpr char kExecutableSuffix[] = "";
#endif

// The full path of the running program.
std::string ExecutablePath();
// The folder of the running program, ending with a separator.
std::string ExecutableFolder();

// `folder` and `name` with one separator between them.
std::string JoinPath(const std::string& folder, const std::string& name);
// Everything up to and including the last separator; empty when there is none.
std::string ParentFolder(const std::string& path);

}  // namespace vesk::platform
