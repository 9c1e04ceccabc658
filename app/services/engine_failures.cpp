#include "app/services/engine_failures.h"

namespace vesk {

bool helperServiceUnreachable(const HelperResult& result) {
    return !result.ok && helperServiceUnreachable(result.message);
}

bool helperServiceUnreachable(const QString& message) {
    // The host's texts for a failed or timed-out connect to the service's pipe or socket.
    return message.startsWith(QLatin1String("Cannot connect to VeskVPNService")) ||
           message.startsWith(QLatin1String("Connecting to VeskVPNService"));
}

}  // namespace vesk
