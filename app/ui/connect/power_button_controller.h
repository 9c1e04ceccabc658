#pragma once

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include "app/model/user.h"

namespace vesk {

class VpnProvider;

// What one tap on the power control does: nothing without a selected server or while the
// connection is changing (the view says why), a stop while a tunnel runs, and otherwise a start
// once the backend allows this device to use the selected server. The view shows what the
// signals report; none is sent once the view is gone. While the kill switch holds without a
// tunnel, a tap is the user's Disconnect.
class PowerButtonController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::VpnProvider* vpnProvider MEMBER vpn_ NOTIFY dependenciesChanged)
    // The signed-in User value, or null for a guest; handed to the start.
    Q_PROPERTY(QVariant user MEMBER user_ NOTIFY userChanged)

public:
    using QObject::QObject;

    Q_INVOKABLE void tap();

Q_SIGNALS:
    void dependenciesChanged();
    void userChanged();

    void noServerSelected();
    // No server is selected because the server list could not be loaded.
    void serverListUnavailable();
    // A tap while a server loads or the connection changes; nothing else happens.
    void tappedWhileBusy();
    // `message` is the backend's text, or null when it sent none.
    void accessRefused(const QVariant& message, bool offerSubscription);
    void startFailed(const QString& failureText);

private:
    static QCoro::Task<> startWhenAllowed(QPointer<PowerButtonController> self, VpnProvider* vpn,
                                          QVariant user);

    VpnProvider* vpn_ = nullptr;
    QVariant user_;
};

}  // namespace vesk
