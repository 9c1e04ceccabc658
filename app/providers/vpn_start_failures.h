#pragma once

#include <exception>

#include <QString>

#include "app/providers/vpn_provider.h"
#include "app/services/engine_failures.h"
#include "app/utils/failure.h"

namespace vesk {

// A start refused before the engine was asked.
class MissingClientIdentifier : public Failure {
public:
    MissingClientIdentifier() : Failure(QStringLiteral("No active VPN client UUID found")) {}
};

struct ExplainedFailure {
    VpnFailure failure;
    QString detail;
};

// What a failed start, reconnection or stop tells the user: the cause in words, and the raw
// text where the words alone would hide something useful.
ExplainedFailure explainFailure(const std::exception_ptr& error, VpnFailure otherwise);

}  // namespace vesk
