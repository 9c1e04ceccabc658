#pragma once

#include <chrono>

#include <QtQml/qqmlregistration.h>
#include <qcoroqmltask.h>
#include <qcorotask.h>
#include <QString>
#include <QTimer>

#include "app/providers/loading_provider.h"
#include "app/providers/vpn_engine_client.h"
#include "app/services/api_service.h"
#include "app/services/app_environment.h"
#include "app/services/device_identity_service.h"
#include "app/utils/qml_singleton.h"

class QQmlEngine;

namespace vesk {

// The traffic of this device as the backend counts it, the figures at the start of the current
// connection, and the refresh that keeps them current while the home page is shown. The
// connection state machine tells it when a tunnel comes up and goes down.
class DeviceUsageProvider : public vesk::LoadingProvider, public ConnectionUsageTracker {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qint64 downloadBytes READ downloadBytes NOTIFY changed)
    Q_PROPERTY(qint64 uploadBytes READ uploadBytes NOTIFY changed)
    Q_PROPERTY(qint64 sessionDownloadStart READ sessionDownloadStart NOTIFY changed)
    Q_PROPERTY(qint64 sessionUploadStart READ sessionUploadStart NOTIFY changed)
    // Traffic of the current connection: the figures above the start figures, never below 0.
    Q_PROPERTY(qint64 sessionDownloadBytes READ sessionDownloadBytes NOTIFY changed)
    Q_PROPERTY(qint64 sessionUploadBytes READ sessionUploadBytes NOTIFY changed)

public:
    // QML's access to the instance the composition made; QML never owns it.
    static DeviceUsageProvider* create(QQmlEngine*, QJSEngine*) {
        return qmlSingleton<DeviceUsageProvider>();
    }

    static constexpr std::chrono::milliseconds defaultRefreshInterval{10'000};

    explicit DeviceUsageProvider(AppEnvironment environment,
                                 std::chrono::milliseconds refreshInterval = defaultRefreshInterval,
                                 QObject* parent = nullptr);

    qint64 downloadBytes() const { return downloadBytes_; }
    qint64 uploadBytes() const { return uploadBytes_; }
    qint64 sessionDownloadStart() const { return sessionDownloadStart_; }
    qint64 sessionUploadStart() const { return sessionUploadStart_; }
    qint64 sessionDownloadBytes() const;
    qint64 sessionUploadBytes() const;
    bool autoRefreshRunning() const { return refreshTimer_.isActive(); }

    // Never fails; see LoadingProvider.
    QCoro::Task<> loadUsage();
    // For QML: resolves with {"ok": true} once loaded (see qmlResult).
    Q_INVOKABLE QCoro::QmlTask loadUsageQml();

    QCoro::Task<> beginSession() override;
    QCoro::Task<> endSession() override;

    // One load now, then one per refresh interval, none of them awaited.
    Q_INVOKABLE void startAutoRefresh();
    Q_INVOKABLE void stopAutoRefresh();

    // Bytes for people, in multiples of 1024 with two decimals: "1023 B", "1.50 KB", "1.00 GB".
    Q_INVOKABLE static QString formatBytes(qint64 bytes);

private:
    void startLoad();

    DeviceIdentityService identity_;
    ApiService api_;
    qint64 downloadBytes_ = 0;
    qint64 uploadBytes_ = 0;
    qint64 sessionDownloadStart_ = 0;
    qint64 sessionUploadStart_ = 0;
    QTimer refreshTimer_;
};

}  // namespace vesk
