#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QString>

#include "app/utils/json.h"

namespace vesk {

// One tunnel server as the backend lists it; also the form of the server cache and the chosen
// server. Servers are told apart by their id.
struct VpnServer {
    Q_GADGET
    QML_VALUE_TYPE(vpnServer)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString host MEMBER host)
    Q_PROPERTY(qint64 port MEMBER port)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString certDomain MEMBER certDomain)
    Q_PROPERTY(QString fingerprint MEMBER fingerprint)
    Q_PROPERTY(QString publicKey MEMBER publicKey)
    Q_PROPERTY(QString shortId MEMBER shortId)
    Q_PROPERTY(QString country MEMBER country)
    Q_PROPERTY(QString flag MEMBER flag)
    Q_PROPERTY(qint64 latency MEMBER latency)
    Q_PROPERTY(QString serverPaymentType MEMBER serverPaymentType)
    Q_PROPERTY(qint64 trafficUsed MEMBER trafficUsed)
    Q_PROPERTY(qint64 trafficLimit MEMBER trafficLimit)
    Q_PROPERTY(bool available MEMBER available)
    Q_PROPERTY(QString sni MEMBER sni)
    Q_PROPERTY(QString uuid MEMBER uuid)
    Q_PROPERTY(QString ptype MEMBER ptype)
    Q_PROPERTY(QString security MEMBER security)
    Q_PROPERTY(QString flow MEMBER flow)
    Q_PROPERTY(QString encryption MEMBER encryption)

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
    QString country;
    QString flag;
    // Connect time in milliseconds, rewritten by the latency probe.
    qint64 latency = 0;
    QString serverPaymentType;
    qint64 trafficUsed = 0;
    qint64 trafficLimit = 0;
    bool available = false;
    QString sni;
    QString uuid;
    QString ptype;
    QString security;
    QString flow;
    QString encryption;

    // Raises JsonTypeError when `object` is not an object or "latency" is not an integer.
    static VpnServer fromJson(const Json& object);
    Json toJson() const;
};

}  // namespace vesk
