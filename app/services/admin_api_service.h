#pragma once

#include <memory>
#include <optional>

#include <qcorotask.h>
#include <QList>
#include <QString>

#include "app/model/admin_audit_log.h"
#include "app/model/admin_device.h"
#include "app/model/admin_page.h"
#include "app/model/admin_plan.h"
#include "app/model/admin_user.h"
#include "app/model/admin_vpn_server.h"
#include "app/services/app_environment.h"
#include "app/services/auth_service.h"
#include "app/services/http_client.h"
#include "app/utils/json.h"

namespace vesk {

// The backend's administration calls: servers, users, devices, plans and the audit log. Every
// call carries the authorised header set; a 401 clears the stored sign-in before the status is
// judged. A refused status raises a Failure: "Delete failed: " + the response text for a
// DELETE, "Request failed: " + the response text otherwise. Reads accept 200 only, writes any
// 2xx. Answers of the wrong shape raise JsonTypeError; transport errors reach the caller as they
// are. Holds no state between calls, so calls of one instance are independent.
class AdminApiService {
public:
    explicit AdminApiService(AppEnvironment environment);

    QCoro::Task<QList<AdminVpnServer>> fetchServers() const;
    QCoro::Task<AdminVpnServer> createServer(Json body) const;
    QCoro::Task<AdminVpnServer> updateServer(qint64 id, Json body) const;
    QCoro::Task<> deleteServer(qint64 id) const;

    // Newest first. `search` goes into the query as one value.
    QCoro::Task<AdminPage> fetchUsers(qint64 page, qint64 pageSize = 10, QString search = {}) const;
    static QList<AdminUser> parseUsersPage(const AdminPage& page);
    QCoro::Task<AdminUser> createUser(Json body) const;
    QCoro::Task<AdminUser> toggleUserActive(qint64 id) const;
    // Answers the backend's object unchanged.
    QCoro::Task<Json> assignPlanToUser(qint64 userId, qint64 planId, QString notes) const;

    QCoro::Task<AdminPage> fetchDevices(qint64 page, QString search = {}) const;
    static QList<AdminDevice> parseDevicesPage(const AdminPage& page);
    QCoro::Task<AdminDevice> createDevice(Json body) const;
    QCoro::Task<AdminDevice> updateDevice(qint64 id, Json body) const;
    QCoro::Task<> deleteDevice(qint64 id) const;
    QCoro::Task<AdminDevice> resetDeviceTraffic(qint64 id) const;
    QCoro::Task<AdminDevice> attachUserToDevice(qint64 deviceId, qint64 userId) const;
    QCoro::Task<AdminDevice> detachUserFromDevice(qint64 deviceId) const;

    QCoro::Task<AdminPage> fetchPlans(qint64 page = 1, qint64 pageSize = 10,
                                      QString search = {}) const;
    static QList<AdminPlan> parsePlansPage(const AdminPage& page);
    QCoro::Task<AdminPlan> createPlan(Json body) const;
    QCoro::Task<AdminPlan> updatePlan(qint64 id, Json body) const;
    QCoro::Task<> deletePlan(qint64 id) const;

    // 20 entries a page, newest first.
    QCoro::Task<AdminPage> fetchAuditLogs(qint64 page) const;
    static QList<AdminAuditLog> parseAuditLogsPage(const AdminPage& page);

private:
    // Reads: 200 only. Writes (POST, PUT): any 2xx, answering a JSON object.
    QCoro::Task<Json> read(QString path) const;
    QCoro::Task<Json> write(QByteArray method, QString path, Json body) const;
    QCoro::Task<> remove(QString path) const;
    QCoro::Task<AdminPage> readPage(QString path) const;

    std::shared_ptr<const AuthService> auth_;
    HttpClient http_;
};

}  // namespace vesk
