#pragma once

#include <QString>
#include <QStringList>

#include "app/ui/settings/executable_rule.h"

namespace vesk {

class PreferencesStore;

// The stored split-tunnelling choice as the settings page edits it.
struct SplitTunnelSettings {
    // "allow" or "disallow"; another stored text is kept as it is until the user picks one.
    QString filterMode = QStringLiteral("allow");
    // Full paths in the order they were added, no two equal.
    QStringList selectedApps;
};

// Reads the stored choice. Entries that are not programs under `rule` are left out (and so
// are gone from the store at the next save); the others stay exactly as stored. A failure to
// read is logged and what was read before it is kept.
SplitTunnelSettings loadSplitTunnelSettings(const PreferencesStore& preferences,
                                            ExecutableRule rule);

// Stores the mode, then the list. Raises a Failure when the store cannot be written.
void saveSplitTunnelSettings(PreferencesStore& preferences, const SplitTunnelSettings& settings);

}  // namespace vesk
