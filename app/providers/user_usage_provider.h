#pragma once

#include <qcoroqmltask.h>
#include <qcorotask.h>

#include "app/providers/loading_provider.h"
#include "app/services/api_service.h"
#include "app/services/app_environment.h"

namespace vesk {

// The account's traffic over all its devices and the number of its devices.
class UserUsageProvider : public LoadingProvider {
    Q_OBJECT
    Q_PROPERTY(qint64 downloadBytes READ downloadBytes NOTIFY changed)
    Q_PROPERTY(qint64 uploadBytes READ uploadBytes NOTIFY changed)
    Q_PROPERTY(qint64 devicesCount READ devicesCount NOTIFY changed)

public:
    explicit UserUsageProvider(AppEnvironment environment, QObject* parent = nullptr);

    qint64 downloadBytes() const { return downloadBytes_; }
    qint64 uploadBytes() const { return uploadBytes_; }
    qint64 devicesCount() const { return devicesCount_; }

    // Never fails; see LoadingProvider. Each figure must be a JSON integer.
    QCoro::Task<> loadUsage();
    Q_INVOKABLE QCoro::QmlTask loadUsageQml();

private:
    ApiService api_;
    qint64 downloadBytes_ = 0;
    qint64 uploadBytes_ = 0;
    qint64 devicesCount_ = 0;
};

}  // namespace vesk
