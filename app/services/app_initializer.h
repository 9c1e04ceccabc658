#pragma once

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>

#include "app/model/user.h"
#include "app/services/app_environment.h"
#include "app/utils/qml_singleton.h"

class QQmlEngine;

namespace vesk {

class AuthProvider;
class DeviceUsageProvider;
class VpnProvider;

// The start-up sequences that run once the interface is up: the account session the root view
// waits for, the connection work of the home page, and the initialiser the home page starts
// after its first frame (device registration, automatic sign-in, server, engine check, internet
// watchdog, device usage).
//
// The sequences are plain awaitable tasks; the object hands them to QML. A failure that a
// sequence does not handle itself ends it and goes to the top-level handler.
class AppInitializer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // QML's access to the instance the composition made; QML never owns it.
    static AppInitializer* create(QQmlEngine*, QJSEngine*) {
        return qmlSingleton<AppInitializer>();
    }

    AppInitializer(AppEnvironment environment, AuthProvider& auth, VpnProvider& vpn,
                   DeviceUsageProvider& deviceUsage, QObject* parent = nullptr);

    // The initialiser. Device registration and usage failures are only written to the debug
    // print; any other failure ends the sequence and reaches the caller.
    static QCoro::Task<> initialize(AuthProvider* auth, VpnProvider* vpn,
                                    DeviceUsageProvider* deviceUsage, AppEnvironment environment);
    // The root view's session step: the stored session, then an automatic sign-in when the
    // user chose to be remembered.
    static QCoro::Task<> loadSession(AuthProvider* auth);
    // The home page's own start-up work for the connection; answers the user it goes on with
    // (none for a guest).
    static QCoro::Task<std::optional<User>> prepareHomePage(AuthProvider* auth, VpnProvider* vpn,
                                                            DeviceUsageProvider* deviceUsage);

    // Home page, after its first frame: starts the initialiser without awaiting it, attaches
    // the device usage to the connection and starts the usage refresh.
    Q_INVOKABLE void homePageFirstFrame();
    // Home page, at its end: no more engine status events, no more usage refresh.
    Q_INVOKABLE void homePageClosed();

private:
    AppEnvironment env_;
    AuthProvider& auth_;
    VpnProvider& vpn_;
    DeviceUsageProvider& deviceUsage_;
};

}  // namespace vesk
