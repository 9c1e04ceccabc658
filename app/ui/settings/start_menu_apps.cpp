/*
 * Collects applications by walking the Start menu folders for shortcuts, keeping those that lead
 * to an existing ".exe", and passing the list through byNameOncePerProgram() at the end.
 */
#include "app/ui/settings/start_menu_apps.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace vesk {

QList<InstalledApp> StartMenuApps::applications() {
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    const QString programData = qEnvironmentVariable("ProgramData");
    // An empty value would make the path relative, and the search would then run below the working
    // directory.
    if (!programData.isEmpty())
        folders.append(
            QDir(programData).filePath(QStringLiteral("Microsoft/Windows/Start Menu/Programs")));

    QList<InstalledApp> apps;
    for (const QString& folder : folders) {
        QDirIterator shortcuts(folder, {QStringLiteral("*.lnk")}, QDir::Files,
                               QDirIterator::Subdirectories);
        while (shortcuts.hasNext()) {
            const QFileInfo shortcut(shortcuts.next());
            // Qt resolves a shell link's target as the target of a link.
            const QString target = QDir::toNativeSeparators(shortcut.symLinkTarget());
            // Lower-casing lets "TOOL.EXE" pass. Shortcuts to documents, to removed programs or
            // without a resolvable target drop out here.
            if (target.toLower().endsWith(QStringLiteral(".exe")) && QFileInfo::exists(target))
                apps.append(InstalledApp{shortcut.completeBaseName(), target, {}});
        }
    }
    return byNameOncePerProgram(std::move(apps));
}

}  // namespace vesk
