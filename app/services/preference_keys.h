#pragma once

#include <QString>

namespace vesk::preference_keys {

// Split tunnelling: "allow" (only the listed programs use the tunnel) or "disallow" (the
// listed programs bypass it), and the listed programs' full paths in the order they were added.
inline const QString appsFilterMode = QStringLiteral("apps_filter_mode");
inline const QString selectedApps = QStringLiteral("selected_apps");

}  // namespace vesk::preference_keys
