#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/native/app_rules.h"
#include "host/native/core_service_client.h"
#include "host/native/dialed_server.h"
#include "host/platform/paths.h"

namespace vesk::platform {
class Process;
}

namespace vesk::host {

class NativeLog;

// What the engine knows of the tunnel.
struct EngineStatus {
    bool running = false;
    // Whether the privileged service holds the tunnel routing (its kill switch) for this user,
    // core or none; none without a service, or from one that does not say.
    std::optional<bool> routingHeld;
};

// The tunnel core's file name, as the messages name it.
inline const std::string kCoreName = std::string("xray") + platform::kExecutableSuffix;

struct V2RayEngineOptions {
    static constexpr char kConfigFileName[] = "xray_config_runtime.json";

    std::string coreExecutable;  // the tunnel core program; it runs in its own folder
    std::string configFolder;    // holds the runtime configuration and the core's record
    // How long a freshly launched core must stay up to count as started.
    std::chrono::milliseconds survivalWait{500};
    // The privileged service that runs the core for this host; empty: the host launches the
    // core itself (then it needs the rights the core needs).
    std::string coreService = {};

    // Windows: the core beside the host executable, launched by the host, its files in
    // `folder`. Linux: the core run by the privileged service (the core's location is the
    // service's to choose), the prepared configuration kept in `folder`.
    static V2RayEngineOptions Defaults(const std::string& folder);
};

// Owns the tunnel core: rewrites the configuration for the split-tunnelling rules, writes it,
// launches the core on it (or has the privileged service do so: then the core's own
// connections carry the service's direct mark, it dials its server at an address resolved
// here, and it runs as the user when the rules name programs the user chose) and ends it
// again. Failures are reported by a false result and kept in LastError. Used from one thread
// at a time.
class V2RayEngine {
public:
    // Takes over a core that an earlier host process launched from the same configuration
    // folder (or, through the service, for the same user) and left running after a crash, so
    // it can be reported and stopped.
    V2RayEngine(NativeLog& log, V2RayEngineOptions options);
    ~V2RayEngine();  // stops a running core

    V2RayEngine(const V2RayEngine&) = delete;
    V2RayEngine& operator=(const V2RayEngine&) = delete;

    bool Start(const std::string& configuration, const AppRules& rules);
    bool Stop();  // always true
    bool IsRunning() { return Status().running; }
    EngineStatus Status();
    // Restarts a running core with new rules and answers that start's result; true otherwise.
    bool SetAppRules(const AppRules& rules);

    // The address the core was told to dial for the server `host` of the last start through
    // the service; none when that start named no such host or dialed it as given.
    std::optional<std::string> DialedAddress(const std::string& host) const;

    std::string LastError() const { return lastError_; }
    std::string LastNativeResponse() const { return lastNativeResponse_; }

private:
    std::string ConfigPath() const;
    std::string RecordPath() const;
    std::vector<std::string> CoreArguments() const;
    // Start's launch, through the privileged service; the document is already written.
    bool StartThroughService(bool asUser);
    void AdoptRecordedCore();
    // Whether the recorded core still runs.
    bool RecordedCoreRuns() const;
    // Lets go of the core and removes its record.
    void Forget();

    NativeLog& log_;
    V2RayEngineOptions options_;
    std::unique_ptr<platform::Process> core_;
    std::optional<CoreServiceClient> service_;
    std::string lastError_;
    std::string lastNativeResponse_;
    std::string lastConfiguration_;
    std::optional<DialedServer> dialed_;
};

}  // namespace vesk::host
