#pragma once

#include <QString>

namespace vesk {

// Which files count as programs a split-tunnelling rule can name. Windows: a path ending in
// ".exe", in any letter case. Elsewhere: a regular file the user may execute, whatever its name.
enum class ExecutableRule { windowsExe, executableFile };

// The rule of the system this build runs on.
ExecutableRule platformExecutableRule();

bool isAcceptedExecutable(const QString& path, ExecutableRule rule);

}  // namespace vesk
