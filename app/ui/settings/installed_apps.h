#pragma once

#include <memory>

#include <QList>
#include <QString>

namespace vesk {

// One application the system's menus offer.
struct InstalledApp {
    QString name;
    // Full path of the program it starts.
    QString executable;
    // A local file URL of its icon, or empty when none was found.
    QString iconUrl;

    bool operator==(const InstalledApp&) const = default;
};

// The applications installed for the user, by name (ignoring letter case), each program once.
class InstalledAppsSource {
public:
    virtual ~InstalledAppsSource() = default;
    virtual QList<InstalledApp> applications() = 0;
};

// Linux and other XDG desktops: the desktop entries; Windows: the Start menu's shortcuts.
std::unique_ptr<InstalledAppsSource> systemInstalledApps();

// Sorts by name and keeps the first app of each program.
QList<InstalledApp> byNameOncePerProgram(QList<InstalledApp> apps);

}  // namespace vesk
