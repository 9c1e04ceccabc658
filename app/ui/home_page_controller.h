#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace vesk {

class AuthProvider;
class DeviceUsageProvider;
class VpnProvider;

// The home page's own work. prepare() runs the connection's start-up work once the page is
// on screen and, for a guest, asks whether to offer the access-code sign-in once; signOut()
// ends the session. A failed step goes to the top-level handler and ends the start-up work
// there. Nothing changes and nothing is reported once the page is gone.
class HomePageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::AuthProvider* authProvider MEMBER auth_ NOTIFY dependenciesChanged)
    Q_PROPERTY(vesk::VpnProvider* vpnProvider MEMBER vpn_ NOTIFY dependenciesChanged)
    Q_PROPERTY(vesk::DeviceUsageProvider* deviceUsageProvider MEMBER deviceUsage_ NOTIFY
                   dependenciesChanged)
    // The User the connect controls act for (null for a guest). Set by the start-up work and by
    // takeSignedInUser(); later session changes do not reach it.
    Q_PROPERTY(QVariant user READ user NOTIFY userChanged)
    // The start-up work has come to its end: the code prompt decided on, or a step failed.
    Q_PROPERTY(bool startUpFinished READ startUpFinished NOTIFY startUpFinishedChanged)

public:
    explicit HomePageController(QObject* parent = nullptr);

    QVariant user() const { return user_; }
    bool startUpFinished() const { return startUpFinished_; }

    Q_INVOKABLE void prepare();
    // After a sign-in on the page: the account now signed in becomes the page's user.
    Q_INVOKABLE void takeSignedInUser();
    Q_INVOKABLE void signOut();

Q_SIGNALS:
    void dependenciesChanged();
    void userChanged();
    void startUpFinishedChanged();

    // A guest who has not dismissed it yet: the access-code prompt is to be shown.
    void codePromptWanted();
    // The session has ended (also when storing that failed); the start route comes next.
    void signedOut();

private:
    static QCoro::Task<> runStartUp(QPointer<HomePageController> self, AuthProvider* auth,
                                    VpnProvider* vpn, DeviceUsageProvider* deviceUsage);
    // Signing out also lets go of a kill switch that waits for the account's tunnel.
    static QCoro::Task<> endSession(QPointer<HomePageController> self, AuthProvider* auth,
                                    VpnProvider* vpn);
    void setUser(QVariant user);
    void finishStartUp();

    AuthProvider* auth_ = nullptr;
    VpnProvider* vpn_ = nullptr;
    DeviceUsageProvider* deviceUsage_ = nullptr;
    QVariant user_;
    bool startUpFinished_ = false;
};

}  // namespace vesk
