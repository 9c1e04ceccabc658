#pragma once

#include <string>
#include <vector>

namespace vesk::host {

// The resolvers the core asks when the configuration names none that can be used.
inline const std::vector<std::string> kDefaultTunnelResolvers = {"1.1.1.1", "8.8.8.8"};

// Makes the core answer every DNS query that enters the tunnel, whichever resolver it was
// meant for: a rule ahead of the others sends port 53 of the tun inbound to a "dns" outbound,
// whose queries the core's own DNS resolves with the resolvers of the document's dns.servers,
// asked through the proxy. So a resolver on the local network (a home router, or the one
// systemd-resolved forwards to), out of reach behind the tunnel, is answered all the same, and
// no query leaves in the clear. Resolvers that are no IP addresses are dropped and listed in
// `refused`; when none is left, kDefaultTunnelResolvers are used. Answers the document, or
// the configuration unchanged when it has no tun inbound; raises the JSON library's errors
// for one that is no object.
std::string AnswerDnsInCore(const std::string& configuration, std::vector<std::string>& refused);

}  // namespace vesk::host
