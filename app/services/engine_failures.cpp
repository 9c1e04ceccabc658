#include "app/services/engine_failures.h"

namespace vesk {

bool helperServiceUnreachable(const HelperResult& result) {
    // The host's texts for a failed or timed-out connect to the service's pipe or socket.
    return !result.ok &&
           (result.message.startsWith(QLatin1String("Cannot connect to VeskVPNService")) ||
            result.message.startsWith(QLatin1String("Connecting to VeskVPNService")));
}

}  // namespace vesk
