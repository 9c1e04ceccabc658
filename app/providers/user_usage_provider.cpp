/*
 * Loads the account's usage totals through LoadingProvider's runLoad, which supplies the loading
 * flag, the error text and the change signal.
 */
#include "app/providers/user_usage_provider.h"

#include "app/model/json_fields.h"
#include "app/utils/qml_result.h"

namespace vesk {

UserUsageProvider::UserUsageProvider(AppEnvironment environment, QObject* parent)
    : LoadingProvider(parent), api_(environment) {}

QCoro::Task<> UserUsageProvider::loadUsage() {
    return runLoad([api = api_] { return api.fetchUserUsageTotal(); },
                   [this](const Json& answer) {
                       const JsonFields fields(answer, "usage total");
                       // All three figures are read before one is stored; a bad `devices_count`
                       // would otherwise leave new traffic beside an old device count.
                       const qint64 download = fields.integer("download_bytes");
                       const qint64 upload = fields.integer("upload_bytes");
                       const qint64 devices = fields.integer("devices_count");
                       downloadBytes_ = download;
                       uploadBytes_ = upload;
                       devicesCount_ = devices;
                   });
}

QCoro::QmlTask UserUsageProvider::loadUsageQml() {
    return qmlResult(loadUsage());
}

}  // namespace vesk
