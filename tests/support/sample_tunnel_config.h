#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vesk::testing {

// A tunnel configuration document like the application sends: TUN inbound, a VLESS proxy
// with REALITY, the two auxiliary outbounds, DNS, log and policy. `standin` (when not null) is
// added for the stand-in core to read. The server is given by address: a name would have to
// resolve wherever the tests run.
inline nlohmann::json SampleTunnelConfigDocument(const nlohmann::json& standin = nullptr) {
    nlohmann::json document = nlohmann::json::parse(R"({
      "log": {"loglevel": "warning"},
      "dns": {"servers": ["1.1.1.1", "8.8.8.8"], "queryStrategy": "UseIPv4"},
      "inbounds": [{
        "tag": "tun-in", "protocol": "tun",
        "settings": {"name": "vesk-tun", "mtu": 1500, "stack": "system", "autoRoute": true},
        "sniffing": {"enabled": true, "destOverride": ["http", "tls", "quic"]}
      }],
      "outbounds": [
        {"tag": "proxy", "protocol": "vless",
         "settings": {"vnext": [{"address": "203.0.113.7", "port": 443,
           "users": [{"id": "5f0c4c34-8a4b-4d2e-9a76-1b9f7c0de111", "encryption": "none",
                      "flow": "xtls-rprx-vision", "email": "device-42@example.net"}]}]},
         "streamSettings": {"network": "tcp", "security": "reality",
           "realitySettings": {"serverName": "www.example.com", "fingerprint": "chrome",
             "publicKey": "Q0bZ4s9mVn3Xh8yT2kLpR6wE1aJ7uC5dF0gH3iK9lM4", "shortId": "6ba85179e30d4fc2",
             "spiderX": "/"}}},
        {"tag": "direct", "protocol": "freedom", "settings": {"domainStrategy": "UseIP"}},
        {"tag": "block", "protocol": "blackhole", "settings": {"response": {"type": "http"}}}
      ],
      "routing": {"domainStrategy": "AsIs", "rules": [
        {"type": "field", "ip": ["geoip:private"], "outboundTag": "direct"}
      ]},
      "policy": {"levels": {"0": {"handshake": 4, "connIdle": 300}}}
    })");
    if (!standin.is_null())
        document["standin"] = standin;
    return document;
}

inline std::string SampleTunnelConfig(const nlohmann::json& standin = nullptr) {
    return SampleTunnelConfigDocument(standin).dump();
}

}  // namespace vesk::testing
