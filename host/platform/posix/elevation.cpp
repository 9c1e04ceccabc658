/*
 * Judges by the effective user id, so set-user-ID root counts.
 */
#include "host/platform/elevation.h"

#include <unistd.h>

namespace vesk::platform {

bool IsElevated() {
    return ::geteuid() == 0;
}

}  // namespace vesk::platform
