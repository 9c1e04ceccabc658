#include "app/ui/settings/executable_rule.h"

#include <QFileInfo>

namespace vesk {

ExecutableRule platformExecutableRule() {
#ifdef Q_OS_WIN
    return ExecutableRule::windowsExe;
#else
    return ExecutableRule::executableFile;
#endif
}

bool isAcceptedExecutable(const QString& path, ExecutableRule rule) {
    const QString trimmed = path.trimmed();
    if (rule == ExecutableRule::windowsExe)
        return trimmed.toLower().endsWith(QStringLiteral(".exe"));
    // A relative path would name a different file depending on where the core runs.
    const QFileInfo file(trimmed);
    return file.isAbsolute() && file.isFile() && file.isExecutable();
}

}  // namespace vesk
