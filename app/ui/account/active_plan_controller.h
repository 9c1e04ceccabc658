#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vesk {

class ApiProvider;
class AuthProvider;

// What the pages that offer plans show a paying user instead: whether the account's plan is
// active, and that plan's name once the plan list names it. Follows the account state.
class ActivePlanController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::AuthProvider* authProvider READ authProvider WRITE setAuthProvider NOTIFY
                   dependenciesChanged)
    Q_PROPERTY(vesk::ApiProvider* apiProvider READ apiProvider WRITE setApiProvider NOTIFY
                   dependenciesChanged)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    // "" until the plan list has named the plan (or when it cannot).
    Q_PROPERTY(QString planName READ planName NOTIFY changed)

public:
    using QObject::QObject;

    AuthProvider* authProvider() const { return auth_; }
    void setAuthProvider(AuthProvider* auth);
    ApiProvider* apiProvider() const { return api_; }
    void setApiProvider(ApiProvider* api);
    bool active() const;
    QString planName() const;

Q_SIGNALS:
    void dependenciesChanged();
    void changed();

private:
    static QCoro::Task<> nameSteps(QPointer<ActivePlanController> self);
    void followAccount();

    AuthProvider* auth_ = nullptr;
    ApiProvider* api_ = nullptr;
    // The plan id the name belongs to.
    qint64 namedPlanId_ = 0;
    QString name_;
    bool naming_ = false;
};

}  // namespace vesk
