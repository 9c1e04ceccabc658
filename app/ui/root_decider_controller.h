#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>

namespace vesk {

class AuthProvider;

// The start route's work: loads the account session (the stored one, then an automatic
// sign-in for a remembered user). `ready` turns true once it is loaded; a failed load goes to
// the top-level handler and leaves the route on its spinner. Nothing changes once the view is
// gone.
class RootDeciderController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::AuthProvider* authProvider MEMBER auth_ NOTIFY dependenciesChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    using QObject::QObject;

    bool ready() const { return ready_; }

    Q_INVOKABLE void loadSession();

Q_SIGNALS:
    void dependenciesChanged();
    void readyChanged();

private:
    static QCoro::Task<> load(QPointer<RootDeciderController> self, AuthProvider* auth);

    AuthProvider* auth_ = nullptr;
    bool ready_ = false;
};

}  // namespace vesk
