#pragma once

#include <deque>
#include <optional>

#include <QStringList>

#include <qcorotimer.h>

#include "app/services/vpn_engine_client.h"
#include "app/utils/failure.h"

namespace vesk::testing {

// An engine client for driving the connection state machine through every transition: it
// records each call and answers from a script. The real client is covered end to end.
class ScriptedEngineClient : public VpnEngineClient {
public:
    QStringList calls;
    // Answers of getVpnRunning, front first; `runningOtherwise` once they are used up.
    std::deque<bool> runningAnswers;
    bool runningOtherwise = false;
    std::optional<QString> startFailure;
    std::optional<QString> stopFailure;
    // While set, the helper-and-engine stop sequence waits, leaving the caller mid-stop.
    bool holdStops = false;

    QCoro::Task<bool> getVpnRunning() override {
        calls << QStringLiteral("getVpnRunning");
        if (runningAnswers.empty())
            co_return runningOtherwise;
        const bool answer = runningAnswers.front();
        runningAnswers.pop_front();
        co_return answer;
    }

    // Whether the helper is said to hold the routing when the engine is asked about.
    bool routingHeld = false;
    QString routingHost;

    // Answers through getVpnRunning, so its script and its record serve both questions.
    QCoro::Task<TunnelHold> getTunnelHold() override {
        const bool running = co_await getVpnRunning();
        co_return TunnelHold{running, routingHeld, routingHost};
    }

    QCoro::Task<> restartVpnMethod(QString configuration, QStringList apps, QString mode,
                                   QString host) override {
        calls << QStringLiteral("restartVpnMethod %1 [%2] %3").arg(mode, apps.join(','), host);
        lastConfiguration = configuration;
        if (restartFailures > 0) {
            --restartFailures;
            throw Failure(QStringLiteral("restart refused"));
        }
        co_return;
    }
    // How many of the next restarts fail.
    int restartFailures = 0;

    QCoro::Task<> startVpnMethod(QString configuration, QStringList apps, QString mode,
                                 QString host) override {
        calls << QStringLiteral("startVpnMethod %1 [%2] %3").arg(mode, apps.join(','), host);
        lastConfiguration = configuration;
        if (startFailure)
            throw Failure(*startFailure);
        co_return;
    }

    QCoro::Task<> safeStopDesktop(QString host) override {
        calls << QStringLiteral("safeStopDesktop ") + host;
        if (stopFailure)
            throw Failure(*stopFailure);
        co_return;
    }

    QCoro::Task<> safeStopWindows(QString host) override {
        calls << QStringLiteral("safeStopWindows ") + host;
        while (holdStops)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (stopFailure)
            throw Failure(*stopFailure);
        co_return;
    }

    QCoro::Task<> stopNoAnVPN() override {
        calls << QStringLiteral("stopNoAnVPN");
        co_return;
    }

    void setEngineExpected(bool running) override { expected = running; }

    QString lastConfiguration;
    // What the connection logic last said it counts on.
    bool expected = false;
};

}  // namespace vesk::testing
