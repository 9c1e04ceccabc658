/*
 * Runs the tunnel core in one of two ways, settled in the constructor: as a process held in core_,
 * or through the privileged service behind service_, in which case core_ stays empty. Start checks
 * that no core runs, rewrites the document, writes it to the configuration folder and launches;
 * SetAppRules is a stop followed by a start on lastConfiguration_. A record file names a core the
 * host launched itself, so that a later host can take it over. The reason for a failed start stays
 * in lastError_ until a stop or a successful start clears it.
 */
#include "host/native/v2ray_engine.h"

#include <exception>

#include "host/native/core_record.h"
#include "host/native/dialed_server.h"
#include "host/native/native_log.h"
#include "host/native/runtime_config.h"
#include "host/native/tunnel_dns.h"
#include "host/platform/file_access.h"
#include "host/platform/helper_exchange.h"
#include "host/platform/process.h"
#include "service/direct_traffic_mark.h"

namespace vesk::host {
namespace {

const std::string kLogPrefix = "[V2RayEngine] ";

}  // namespace

V2RayEngineOptions V2RayEngineOptions::Defaults(const std::string& folder) {
    V2RayEngineOptions options{platform::JoinPath(platform::ExecutableFolder(), kCoreName), folder};
#ifndef _WIN32
    options.coreService = platform::DefaultHelperEndpoint();
#endif
    return options;
}

V2RayEngine::V2RayEngine(NativeLog& log, V2RayEngineOptions options)
    : log_(log), options_(std::move(options)) {
    if (!options_.coreService.empty())
        service_.emplace(options_.coreService);
    AdoptRecordedCore();
}

V2RayEngine::~V2RayEngine() {
    Stop();
}

bool V2RayEngine::Start(const std::string& configuration, const AppRules& rules) {
    log_.AppendNativeLog(kLogPrefix + "start " + kCoreName + " called");
    // With a service this is false for another user's core; such a start goes on, and the
    // service's answer decides.
    if (IsRunning()) {
        lastError_ = kCoreName + " is already running";
        log_.AppendNativeLog(kLogPrefix + "already running");
        return false;
    }
    // The record belongs to the host whose core it names; a core it names that still runs is
    // another host's (one of ours would be running here).
    if (!service_ && RecordedCoreRuns()) {
        lastError_ = kCoreName + " is already running for another vesk_vpn";
        log_.AppendNativeLog(kLogPrefix + "recorded " + kCoreName + " belongs to another host");
        return false;
    }
    try {
        std::optional<uint32_t> directMark;
        if (service_)
            directMark = service::kDirectTrafficMark;
        lastConfiguration_ =
            BuildRuntimeConfig(configuration, rules.mode, rules.applications, directMark);
        // The service's routing keeps one address out of the tunnel: the core must dial that.
        if (service_) {
            // A restart by SetAppRules brings a document that has already been through this step,
            // so the earlier dialed_ goes in with it.
            dialed_ = PinServerAddress(lastConfiguration_, dialed_);
            std::vector<std::string> refused;
            // Repeating this on a restart adds nothing twice: BuildRuntimeConfig has just dropped
            // the earlier DNS outbound and rule.
            lastConfiguration_ = AnswerDnsInCore(lastConfiguration_, refused);
            for (const std::string& resolver : refused)
                log_.AppendNativeLog(kLogPrefix + "resolver " + resolver +
                                     " is no IP address; not used");
        }
    } catch (const std::exception& error) {
        // Nothing has been written or launched yet, so the file from the previous start is still
        // in place.
        lastError_ = error.what();
        log_.AppendNativeLog(kLogPrefix + "config build failed: " + lastError_);
        return false;
    }

    // The document carries the account's tunnel credentials: keep it from other users.
    if (!platform::WriteWholeFile(ConfigPath(), lastConfiguration_,
                                  platform::FileOpening::ReplaceOwnerOnly)) {
        lastError_ = "Failed to write xray config file";
        log_.AppendNativeLog(kLogPrefix + "failed to write config file");
        return false;
    }
    if (dialed_ && dialed_->host != dialed_->address)
        log_.AppendNativeLog(kLogPrefix + "server " + dialed_->host + " dialed at " +
                             dialed_->address);
    if (service_)
        return StartThroughService(rules.chosenByUser);

    uint32_t errorNumber = 0;
    std::unique_ptr<platform::Process> launched =
        platform::Process::Launch(options_.coreExecutable, CoreArguments(),
                                  platform::ParentFolder(options_.coreExecutable), errorNumber);
    if (!launched) {
        lastError_ = std::string(platform::kLaunchCallName) + " " + kCoreName +
                     " failed: " + std::to_string(errorNumber);
        log_.AppendNativeLog(kLogPrefix + lastError_);
        return false;
    }
    core_ = std::move(launched);
    // Saved before the wait below: should the host die during it, the next host can still find the
    // core.
    CoreRecord{core_->Id(), core_->StartTime(), ConfigPath()}.Save(RecordPath());

    // Blocks the caller for up to survivalWait, 500 ms by default; a true result means the core
    // has already exited.
    if (!core_->WaitForExit(options_.survivalWait)) {
        lastError_.clear();
        lastNativeResponse_ = kCoreName + " started";
        log_.AppendNativeLog(kLogPrefix + kCoreName + " started successfully");
        return true;
    }
    // Read before Forget, which resets core_. A code of 1 gives a message ending in "code: 1"; one
    // that cannot be read gives "unknown".
    std::optional<uint32_t> exitCode = core_->ExitCode();
    Forget();
    lastError_ = kCoreName + " exited immediately, code: " +
                 (exitCode ? std::to_string(*exitCode) : std::string("unknown"));
    log_.AppendNativeLog(kLogPrefix + lastError_);
    return false;
}

// Compares the text exactly. Without a service dialed_ is never set, so the answer is none.
std::optional<std::string> V2RayEngine::DialedAddress(const std::string& host) const {
    if (dialed_ && dialed_->host == host)
        return dialed_->address;
    return std::nullopt;
}

bool V2RayEngine::Stop() {
    log_.AppendNativeLog(kLogPrefix + "stop " + kCoreName + " called");
    if (service_) {
        // Nothing running (7) and another user's core (14) leave nothing of ours to stop.
        CoreServiceAnswer answer = service_->Stop();
        if (answer.ok)
            log_.AppendNativeLog(kLogPrefix + "terminating " + kCoreName);
        else if (!answer.replied)
            log_.AppendNativeLog(kLogPrefix + answer.message);
    }
    if (core_) {
        if (core_->IsAlive()) {
            log_.AppendNativeLog(kLogPrefix + "terminating " + kCoreName);
            core_->Terminate();
        }
        Forget();
    }
    lastError_.clear();
    lastNativeResponse_.clear();
    log_.AppendNativeLog(kLogPrefix + kCoreName + " stopped");
    return true;
}

EngineStatus V2RayEngine::Status() {
    if (service_) {
        CoreServiceAnswer status = service_->Status();
        // A core running for another user gives running = false here; routingHeld passes through
        // as the service reported it.
        return {status.running && status.ownedByCaller, status.routingHeld};
    }
    return {core_ && core_->IsAlive(), std::nullopt};
}

bool V2RayEngine::SetAppRules(const AppRules& rules) {
    // Nothing to apply while no core runs: every start brings its own rules.
    if (!IsRunning())
        return true;
    // Rebuilding the last document finds its outbounds by tag and replaces the old rules.
    std::string configuration = lastConfiguration_;
    // Start refuses while a core runs, so the old one must end first. When the new start fails,
    // there is no old core to fall back on, and lastError_ holds the reason.
    Stop();
    return Start(configuration, rules);
}

std::string V2RayEngine::ConfigPath() const {
    return platform::JoinPath(options_.configFolder, V2RayEngineOptions::kConfigFileName);
}

std::string V2RayEngine::RecordPath() const {
    return platform::JoinPath(options_.configFolder, CoreRecord::kFileName);
}

// Launch and Adopt both get this list, so a core is looked for under the command line it was
// started with.
std::vector<std::string> V2RayEngine::CoreArguments() const {
    return {"run", "-config", ConfigPath()};
}

bool V2RayEngine::StartThroughService(bool asUser) {
    // The service receives the text itself, not the path; the file written by Start is what
    // AdoptRecordedCore reads back later.
    CoreServiceAnswer answer = service_->Start(lastConfiguration_, asUser);
    if (answer.ok) {
        lastError_.clear();
        lastNativeResponse_ = kCoreName + " started";
        log_.AppendNativeLog(kLogPrefix + kCoreName + " started successfully");
        return true;
    }
    // The most specific reason wins: a core that was launched and ended at once is reported by its
    // own exit code before the service's codes are looked at.
    if (answer.coreExitCode)
        lastError_ =
            kCoreName + " exited immediately, code: " + std::to_string(*answer.coreExitCode);
    else if (answer.exitCode == CoreServiceClient::kCoreAlreadyRunning)
        lastError_ = kCoreName + " is already running";
    else if (answer.exitCode == CoreServiceClient::kOwnedByAnotherUser)
        lastError_ = kCoreName + " is already running for another user";
    else
        lastError_ = answer.message;  // the service's reason, or why it could not be asked
    log_.AppendNativeLog(kLogPrefix + lastError_);
    return false;
}

void V2RayEngine::AdoptRecordedCore() {
    if (service_) {
        // The service knows whose core runs; a core of this user's is taken over.
        if (!IsRunning())
            return;
        // SetAppRules rebuilds from this text. An unreadable file leaves it empty, and the core
        // can still be reported and stopped.
        lastConfiguration_ = platform::ReadWholeFile(ConfigPath(), platform::FileOpening::ReadOwn)
                                 .value_or(std::string());
        log_.AppendNativeLog(kLogPrefix + "took over " + kCoreName + " left running");
        return;
    }
    std::optional<CoreRecord> record = CoreRecord::Load(RecordPath());
    if (!record)
        return;
    if (record->configPath == ConfigPath()) {
        // The start time goes along with the id because the system reuses process ids.
        core_ = platform::Process::Adopt(record->processId, record->startTime,
                                         options_.coreExecutable, CoreArguments());
    }
    if (!core_) {
        platform::RemoveFile(RecordPath());
        log_.AppendNativeLog(kLogPrefix + "recorded " + kCoreName + " no longer runs");
        return;
    }
    lastConfiguration_ = platform::ReadWholeFile(ConfigPath(), platform::FileOpening::ReadOwn)
                             .value_or(std::string());
    log_.AppendNativeLog(kLogPrefix + "took over " + kCoreName + " left running, process " +
                         std::to_string(core_->Id()));
}

// Adopts only to ask: the handle is dropped at once and core_ is left alone.
bool V2RayEngine::RecordedCoreRuns() const {
    std::optional<CoreRecord> record = CoreRecord::Load(RecordPath());
    return record && record->configPath == ConfigPath() &&
           platform::Process::Adopt(record->processId, record->startTime, options_.coreExecutable,
                                    CoreArguments()) != nullptr;
}

// Needs a non-null core_: Start calls it after a launch, and Stop inside its check.
void V2RayEngine::Forget() {
    // Only the record of this host's own core is removed: another host's stays with it.
    std::optional<CoreRecord> record = CoreRecord::Load(RecordPath());
    // Id and start time must both match: a record with the same id but another start time stays on
    // disk.
    if (record && record->processId == core_->Id() && record->startTime == core_->StartTime())
        platform::RemoveFile(RecordPath());
    core_.reset();
}

}  // namespace vesk::host
