#pragma once

#include <chrono>

#include "http/address_throttle.h"
#include "http/backend_config.h"
#include "model/account_throttle.h"

namespace vesk::backend {

// The server's limits on how fast guessable or costly requests may come. Per client address
// they are kept in this process; per account in the database (AccountThrottle), so that every
// backend on it shares them.
struct Throttles {
    explicit Throttles(const BackendConfig& config)
        : signInsPerAddress({config.signInsPerAddress, kPeriod}),
          signUpsPerAddress({config.signUpsPerAddress, kPeriod}),
          resetsPerAddress({config.resetsPerAddress, kPeriod}),
          signInsPerAccount{config.signInsPerAccount, kPeriod} {}

    static constexpr std::chrono::minutes kPeriod{10};

    AddressThrottle signInsPerAddress;
    AddressThrottle signUpsPerAddress;
    AddressThrottle resetsPerAddress;
    AccountThrottle::Rule signInsPerAccount;
};

}  // namespace vesk::backend
