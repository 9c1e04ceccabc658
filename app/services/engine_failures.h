#pragma once

#include "app/services/helper_result.h"
#include "app/utils/failure.h"

namespace vesk {

// Failures of the connect and disconnect sequences that the interface explains to the user in
// words of its own. Their text form stays that of a plain Failure, for the log.

// The privileged helper service could not be reached at all: it is not installed, not
// running, or did not accept the connection in time.
class HelperUnreachable : public Failure {
public:
    using Failure::Failure;
};

// The helper service answered, and refused the action.
class HelperRefused : public Failure {
public:
    using Failure::Failure;
};

// The tunnel core was started but never reported running.
class EngineNotConfirmed : public Failure {
public:
    using Failure::Failure;
};

// Whether a helper reply says that the service was never reached: the host answers without a
// reply then, with a message of its own about connecting to the service.
bool helperServiceUnreachable(const HelperResult& result);
// The same for the message of a failed core start, which on Linux the service carries out.
bool helperServiceUnreachable(const QString& message);

}  // namespace vesk
