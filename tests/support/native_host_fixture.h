#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/native/core_record.h"
#include "host/native/native_host.h"
#include "host/native/worker_messenger.h"
#include "host/platform/file_access.h"
#include "tests/support/standins.h"
#include "tests/support/temp_folder.h"

namespace vesk::testing {

// The real native host on a worker messenger, with the stand-in core as its tunnel core and a
// stand-in privileged service answering `serviceReplies` (see standin_service.cpp). With no
// replies, no service listens at the helper endpoint.
struct NativeHostFixture {
    explicit NativeHostFixture(std::vector<std::string> serviceReplies) : folder("vesk-app-host") {
        if (!serviceReplies.empty()) {
            service = std::make_unique<StandinService>(std::move(serviceReplies));
        }
        host::NativeHostOptions options;
        options.engine.coreExecutable = InstallStandinCore(folder.Path());
        options.engine.configFolder = folder.Path();
        options.engine.survivalWait = std::chrono::milliseconds(100);
        options.logFile = folder.Path("runner_native.log");
        options.helperEndpoint = service ? service->Endpoint() : UnusedHelperEndpoint(folder);
        options.readMachineId = [] { return std::optional<std::string>("machine-guid"); };
        nativeHost = std::make_unique<host::NativeHost>(messenger, options);
    }

    // The helper requests received so far, decoded ("start host", "stop host").
    std::vector<std::string> helperRequests() const {
        std::vector<std::string> texts;
        if (!service)
            return texts;
        for (const auto& bytes : service->Requests()) {
            std::string text;
            for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
                if (bytes[i] == 0 && bytes[i + 1] == 0)
                    break;
                text += static_cast<char>(bytes[i]);  // the tests use ASCII hosts
            }
            texts.push_back(text);
        }
        return texts;
    }

    std::string runtimeConfig() const {
        return platform::ReadWholeFile(folder.Path(host::V2RayEngineOptions::kConfigFileName))
            .value_or("");
    }

    // The core this host launched and still records as running, if any.
    std::optional<host::CoreRecord> coreRecord() const {
        return host::CoreRecord::Load(folder.Path(host::CoreRecord::kFileName));
    }

    TempFolder folder;
    std::unique_ptr<StandinService> service;
    host::WorkerMessenger messenger;
    std::unique_ptr<host::NativeHost> nativeHost;
};

}  // namespace vesk::testing
