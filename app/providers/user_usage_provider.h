#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoroqmltask.h>
#include <qcorotask.h>

#include "app/providers/loading_provider.h"
#include "app/services/api_service.h"
#include "app/services/app_environment.h"
#include "app/utils/qml_singleton.h"

class QQmlEngine;

namespace vesk {

// The account's traffic over all its devices and the number of its devices.
class UserUsageProvider : public vesk::LoadingProvider {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qint64 downloadBytes READ downloadBytes NOTIFY changed)
    Q_PROPERTY(qint64 uploadBytes READ uploadBytes NOTIFY changed)
    Q_PROPERTY(qint64 devicesCount READ devicesCount NOTIFY changed)

public:
    // QML's access to the instance the composition made; QML never owns it.
    static UserUsageProvider* create(QQmlEngine*, QJSEngine*) {
        return qmlSingleton<UserUsageProvider>();
    }

    explicit UserUsageProvider(AppEnvironment environment, QObject* parent = nullptr);

    qint64 downloadBytes() const { return downloadBytes_; }
    qint64 uploadBytes() const { return uploadBytes_; }
    qint64 devicesCount() const { return devicesCount_; }

    // Never fails; see LoadingProvider. Each figure must be a JSON integer.
    QCoro::Task<> loadUsage();
    // For QML: resolves with {"ok": true} once loaded (see qmlResult).
    Q_INVOKABLE QCoro::QmlTask loadUsageQml();

private:
    ApiService api_;
    qint64 downloadBytes_ = 0;
    qint64 uploadBytes_ = 0;
    qint64 devicesCount_ = 0;
};

}  // namespace vesk
