#pragma once

#include <optional>

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/utils/json.h"

namespace vesk {

// A tunnel server with every setting the administration console edits. Read leniently, like
// AdminUser: a member of an unexpected JSON type is converted, never refused.
struct AdminVpnServer {
    Q_GADGET
    QML_VALUE_TYPE(adminVpnServer)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString host MEMBER host)
    Q_PROPERTY(qint64 port MEMBER port)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString certDomain MEMBER certDomain)
    Q_PROPERTY(QString fingerprint MEMBER fingerprint)
    Q_PROPERTY(QString publicKey MEMBER publicKey)
    Q_PROPERTY(QString shortId MEMBER shortId)
    Q_PROPERTY(QString notes MEMBER notes)
    Q_PROPERTY(QString country MEMBER country)
    Q_PROPERTY(QString flag MEMBER flag)
    Q_PROPERTY(QString serverPaymentType MEMBER serverPaymentType)
    Q_PROPERTY(bool isPublic MEMBER isPublic)
    Q_PROPERTY(qint64 trafficUsed MEMBER trafficUsed)
    Q_PROPERTY(qint64 trafficLimit MEMBER trafficLimit)
    Q_PROPERTY(bool available MEMBER available)
    Q_PROPERTY(QString sni MEMBER sni)
    Q_PROPERTY(QVariant uuid READ uuidValue)
    Q_PROPERTY(QString pType MEMBER ptype)
    Q_PROPERTY(QString security MEMBER security)
    Q_PROPERTY(QString flow MEMBER flow)
    Q_PROPERTY(QString encryption MEMBER encryption)
    Q_PROPERTY(QString sshBin MEMBER sshBin)
    Q_PROPERTY(QString sshUser MEMBER sshUser)
    Q_PROPERTY(QString sshKey MEMBER sshKey)
    Q_PROPERTY(QString sshConfigPath MEMBER sshConfigPath)
    Q_PROPERTY(QString xrayBinPath MEMBER xrayBinPath)
    Q_PROPERTY(QString xrayStatsServer MEMBER xrayStatsServer)
    Q_PROPERTY(QString sshVlessFlow MEMBER sshVlessFlow)
    Q_PROPERTY(QString sshTimeout MEMBER sshTimeout)
    Q_PROPERTY(bool sshKeySet MEMBER sshKeySet)

public:
    qint64 id = 0;
    QString name;
    QString host;
    qint64 port = 0;
    QString type;
    QString certDomain;
    QString fingerprint;
    QString publicKey;
    QString shortId;
    QString notes;
    QString country;
    QString flag;
    QString serverPaymentType;
    bool isPublic = false;
    qint64 trafficUsed = 0;
    qint64 trafficLimit = 0;
    bool available = false;
    QString sni;
    std::optional<QString> uuid;
    // "ptype", as in VpnServer; QML knows it as pType.
    QString ptype;
    QString security;
    QString flow;
    QString encryption;
    QString sshBin;
    QString sshUser;
    // The backend never sends a stored key back (see sshKeySet); a value here is one to send.
    QString sshKey;
    QString sshConfigPath;
    QString xrayBinPath;
    QString xrayStatsServer;
    QString sshVlessFlow;
    QString sshTimeout;
    // Whether the backend holds an SSH key for the server ("ssh_key_set").
    bool sshKeySet = false;

    // Raises JsonTypeError only when `object` is not a JSON object.
    static AdminVpnServer fromJson(const Json& object);
    // The 31 members as read, "ssh_key" included; "ssh_key_set" is the backend's alone.
    Json toJson() const;
    // "AdminVpnServer(id: 1, name: ..., ...)" for logs; a key to send shows only as hidden.
    QString toString() const;

    QVariant uuidValue() const;
};

}  // namespace vesk
