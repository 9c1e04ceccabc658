/*
 * Chooses the platform's source of installed applications when the program is built, and holds the
 * clean-up step that gives a list its order and removes repeated programs.
 */
#include "app/ui/settings/installed_apps.h"

#include <algorithm>

#include <QCollator>
#include <QSet>

#include "app/ui/settings/desktop_entry_apps.h"
#include "app/ui/settings/start_menu_apps.h"

namespace vesk {

std::unique_ptr<InstalledAppsSource> systemInstalledApps() {
#ifdef Q_OS_WIN
    return std::make_unique<StartMenuApps>();
#else
    return std::make_unique<DesktopEntryApps>();
#endif
}

QList<InstalledApp> byNameOncePerProgram(QList<InstalledApp> apps) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps apps with equal names in the order they came in, so the first one found
    // wins below.
    std::stable_sort(apps.begin(), apps.end(), [&](const InstalledApp& a, const InstalledApp& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    QSet<QString> seen;
    QList<InstalledApp> unique;
    for (InstalledApp& app : apps) {
        // Runs after the sort, so of two apps that start the same program the one first by name
        // stays: "Alpha" is kept and "Zed" dropped. The path is compared exactly.
        if (!seen.contains(app.executable)) {
            seen.insert(app.executable);
            unique.append(std::move(app));
        }
    }
    return unique;
}

}  // namespace vesk
