#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace vesk {

class ApiProvider;
class PreferencesStore;

// The general settings page's switches: closing to the tray and the notifications. Each change
// is stored at once; the tray and the notifications read the preferences when they act.
class GeneralSettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The preferences are reached through its environment.
    Q_PROPERTY(vesk::ApiProvider* apiProvider READ apiProvider WRITE setApiProvider NOTIFY changed)
    // Whether the desktop shows tray icons: without one, closing the window ends the program.
    Q_PROPERTY(bool trayAvailable READ trayAvailable CONSTANT)
    Q_PROPERTY(bool closeToTray READ closeToTray WRITE setCloseToTray NOTIFY changed)
    Q_PROPERTY(bool notifyConnected READ notifyConnected WRITE setNotifyConnected NOTIFY changed)
    Q_PROPERTY(bool notifyTunnelLost READ notifyTunnelLost WRITE setNotifyTunnelLost NOTIFY changed)
    Q_PROPERTY(bool notifyConnectFailed READ notifyConnectFailed WRITE setNotifyConnectFailed NOTIFY
                   changed)

public:
    explicit GeneralSettingsController(QObject* parent = nullptr);

    ApiProvider* apiProvider() const { return api_; }
    void setApiProvider(ApiProvider* provider);
    bool trayAvailable() const;
    bool closeToTray() const;
    void setCloseToTray(bool on);
    bool notifyConnected() const;
    void setNotifyConnected(bool on);
    bool notifyTunnelLost() const;
    void setNotifyTunnelLost(bool on);
    bool notifyConnectFailed() const;
    void setNotifyConnectFailed(bool on);

Q_SIGNALS:
    void changed();
    // A switch could not be stored (its text form); it shows the stored value again.
    void saveFailed(const QString& failureText);

private:
    // Every switch is on until the user turns it off.
    bool read(const QString& key) const;
    void write(const QString& key, bool on);

    ApiProvider* api_ = nullptr;
    PreferencesStore* preferences_ = nullptr;
};

}  // namespace vesk
