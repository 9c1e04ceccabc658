/*
 * Tracks the device's traffic totals from the backend and derives the traffic of the current
 * connection from them. Manual, timed and session loads all go through loadUsage, which fetches
 * with the device id and then replaces both totals. beginSession copies the totals as start
 * figures after a load, and the session getters subtract these from whatever the latest load
 * brought.
 */
#include "app/providers/device_usage_provider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/model/json_fields.h"
#include "app/utils/detached_task.h"
#include "app/utils/qml_result.h"

namespace vesk {
namespace {

// Any JSON number, its fraction dropped toward zero; 0 when absent or null.
qint64 wholeBytes(const Json& answer, const char* key) {
    const auto found = answer.find(key);
    if (found == answer.end() || found->is_null())
        return 0;
    const Json& value = *found;
    // The JSON library keeps non-negative parsed integers as unsigned, so they need their own
    // range check. A value of 2^63 or more does not fit qint64 and falls through to the throw.
    if (value.is_number_integer() && value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(number);
    } else if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        // For example, 1536.7 becomes 1536 and -1.9 becomes -1. NaN fails both comparisons and
        // ends in the throw.
        const double whole = std::trunc(value.get<double>());
        // 2^63 itself is out of range; every double below it converts exactly.
        if (whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)
            return qint64(whole);
    }
    throw JsonTypeError(QStringLiteral("device usage: \"%1\" must be a number of bytes, but got %2")
                            .arg(QLatin1String(key), QString::fromStdString(value.dump())));
}

// Both services are taken by value, so the copies live in the coroutine frame for as long as the
// requests run.
QCoro::Task<Json> fetchDeviceUsage(DeviceIdentityService identity, ApiService api) {
    const QString deviceUid = co_await identity.getOrCreateDeviceUid();
    co_return co_await api.fetchDeviceUsage(deviceUid);
}

QString withTwoDecimals(qint64 bytes, double unit, const char* suffix) {
    return QString::number(double(bytes) / unit, 'f', 2) + QLatin1Char(' ') + QLatin1String(suffix);
}

}  // namespace

DeviceUsageProvider::DeviceUsageProvider(AppEnvironment environment,
                                         std::chrono::milliseconds refreshInterval, QObject* parent)
    : LoadingProvider(parent), identity_(environment), api_(environment) {
    refreshTimer_.setInterval(refreshInterval);
    connect(&refreshTimer_, &QTimer::timeout, this, &DeviceUsageProvider::startLoad);
}

qint64 DeviceUsageProvider::sessionDownloadBytes() const {
    // With a start of 500 and a later total of 200, the difference of -300 is shown as 0.
    return std::max<qint64>(downloadBytes_ - sessionDownloadStart_, 0);
}

qint64 DeviceUsageProvider::sessionUploadBytes() const {
    return std::max<qint64>(uploadBytes_ - sessionUploadStart_, 0);
}

QCoro::Task<> DeviceUsageProvider::loadUsage() {
    return runLoad(
        [this] { return fetchDeviceUsage(identity_, api_); },
        [this](const Json& answer) {
            if (!answer.is_object())
                throw JsonTypeError(QStringLiteral("device usage must be a JSON object"));
            // Both figures are read before either member changes, so a bad "upload_bytes" cannot
            // leave a new download beside an old upload.
            const qint64 download = wholeBytes(answer, "download_bytes");
            const qint64 upload = wholeBytes(answer, "upload_bytes");
            downloadBytes_ = download;
            uploadBytes_ = upload;
        });
}

QCoro::QmlTask DeviceUsageProvider::loadUsageQml() {
    return qmlResult(loadUsage());
}

QCoro::Task<> DeviceUsageProvider::beginSession() {
    // loadUsage reports no failure to its caller, so after a failed load the start figures are the
    // last known totals.
    co_await loadUsage();
    sessionDownloadStart_ = downloadBytes_;
    sessionUploadStart_ = uploadBytes_;
    Q_EMIT changed();
}

QCoro::Task<> DeviceUsageProvider::endSession() {
    // The start figures stay, so the session getters keep showing the finished connection until
    // the next beginSession.
    co_await loadUsage();
    Q_EMIT changed();
}

void DeviceUsageProvider::startAutoRefresh() {
    // Restarting gives a full interval between this immediate load and the first timed one.
    refreshTimer_.stop();
    startLoad();
    refreshTimer_.start();
}

void DeviceUsageProvider::stopAutoRefresh() {
    refreshTimer_.stop();
}

void DeviceUsageProvider::startLoad() {
    detach(loadUsage());
}

QString DeviceUsageProvider::formatBytes(qint64 bytes) {
    constexpr double kKilo = 1024.0;
    // Units are tried from the largest down: 1536 misses the first two limits, passes 1024 and
    // gives "1.50 KB". Anything below 1024, negative values included, is printed as plain bytes.
    if (bytes >= qint64(1) << 30)
        return withTwoDecimals(bytes, kKilo * kKilo * kKilo, "GB");
    if (bytes >= qint64(1) << 20)
        return withTwoDecimals(bytes, kKilo * kKilo, "MB");
    if (bytes >= qint64(1) << 10)
        return withTwoDecimals(bytes, kKilo, "KB");
    return QString::number(bytes) + QStringLiteral(" B");
}

}  // namespace vesk
