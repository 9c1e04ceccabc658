#pragma once

#include <QStringList>

#include "app/ui/settings/installed_apps.h"

namespace vesk {

// Where desktop entries, icons and programs are looked for.
struct DesktopEntryFolders {
    // XDG data folders, most important first (each may hold "applications", "icons", "pixmaps").
    QStringList dataFolders;
    // Folders searched for a program named without a path (PATH).
    QStringList programFolders;
    // Interface language ("ru", "fa_IR"): picks a localized Name when the entry has one.
    QString language;
};

// The applications of the desktop entries (".desktop" files under "applications" of the data
// folders): name, the program its Exec line starts, and its icon from the hicolor theme or the
// pixmaps folder. Entries hidden from menus, entries whose program cannot be found, and entries
// shadowed by one with the same id in a more important folder are left out.
class DesktopEntryApps : public InstalledAppsSource {
public:
    // The folders of this session ($XDG_DATA_HOME, $XDG_DATA_DIRS, $PATH) and the system's
    // language.
    DesktopEntryApps();
    explicit DesktopEntryApps(DesktopEntryFolders folders);

    QList<InstalledApp> applications() override;

private:
    DesktopEntryFolders folders_;
};

}  // namespace vesk
