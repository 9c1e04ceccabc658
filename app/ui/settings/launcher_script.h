#pragma once

#include <QString>

namespace vesk {

// A program file as the tunnel core will see it running. The core matches the executable of a
// running process: the real file behind any symbolic links, and for a launcher script (a file
// starting with "#!") the program the script starts, never the script itself.
struct ResolvedProgram {
    // The real file, links resolved; empty when the path cannot be resolved (missing, or links
    // that loop).
    QString path;
    bool script = false;
    // For a script: the real file of the program it hands over to with `exec`, when the script
    // names one by an absolute path (shell variables set earlier to plain values are followed)
    // and that program is no script itself. Empty otherwise.
    QString startedProgram;
};

ResolvedProgram resolveProgram(const QString& path);

}  // namespace vesk
