#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "app/providers/vpn_view_state.h"

namespace vesk {

class PreferencesStore;
class VpnProvider;

// Tells the desktop what happened to the connection while the user may be looking elsewhere:
// connected, the tunnel lost, reconnecting and reconnected, a connect that failed with its
// reason. A stop the user asked for is not told. Each kind can be turned off in the
// preferences (on by default).
class ConnectionNotifier : public QObject {
    Q_OBJECT
public:
    // Shows one notification: a title and a line of text.
    using Show = std::function<void(const QString& title, const QString& body)>;

    ConnectionNotifier(VpnProvider& vpn, PreferencesStore& preferences, Show show,
                       QObject* parent = nullptr);

private:
    void stateChanged();
    void tunnelLost();
    void tell(const QString& preference, const QString& title, const QString& body);
    QString serverName() const;

    VpnProvider& vpn_;
    PreferencesStore& preferences_;
    Show show_;
    VpnViewState last_;
    // The tunnel went down on its own and has not come up since.
    bool lost_ = false;
};

// Sends a notification to the desktop's notification service (org.freedesktop.Notifications on
// the session bus) without waiting for it; `fallback` shows it when no service answers.
void notifyDesktop(const QString& title, const QString& body,
                   std::function<void(const QString&, const QString&)> fallback = {});

}  // namespace vesk
