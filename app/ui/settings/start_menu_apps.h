#pragma once

#include "app/ui/settings/installed_apps.h"

namespace vesk {

// Windows: the shortcuts of the user's and the common Start menu "Programs" folders whose
// target is an ".exe" file, named as the shortcut is.
class StartMenuApps : public InstalledAppsSource {
public:
    QList<InstalledApp> applications() override;
};

}  // namespace vesk
