/*
 * Checks how calls through PlatformChannel reach a handler and how its answers come back. Each
 * test puts a native MethodChannel and a PlatformChannel with the same name on one
 * WorkerMessenger, then awaits invokeMethod(). A success arrives as a value on the caller's
 * thread, while an error answer and an unimplemented method arrive as two different exceptions.
 */
#include <QTest>
#include <QThread>

#include "app/services/platform_channel.h"
#include "host/native/worker_messenger.h"
#include "tests/support/await_task.h"

using namespace vesk;
using channel::EncodableMap;
using channel::EncodableValue;
using channel::MethodCall;
using channel::MethodResult;
using testing::awaitTask;

class TestPlatformChannel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersArriveOnTheCallingThread();
    void errorsAndMissingMethodsAreDistinctFailures();
};

void TestPlatformChannel::answersArriveOnTheCallingThread() {
    host::WorkerMessenger messenger;
    std::thread::id handlerThread;
    channel::MethodChannel native(messenger, "v2ray");
    native.SetMethodCallHandler([&](const MethodCall& call) {
        // Written on the handler's thread and read by the test only after the awaited call has
        // finished.
        handlerThread = std::this_thread::get_id();
        return MethodResult::Success(call.arguments);
    });

    PlatformChannel channel(messenger, "v2ray");
    const EncodableValue arguments = EncodableMap{{"a", int32_t{1}}};
    QThread* resumedOn = nullptr;
    // A coroutine lambda reaches its captures through the closure object, so the closure is kept
    // in a named variable that outlives the task.
    auto call = [&]() -> QCoro::Task<EncodableValue> {
        EncodableValue value = co_await channel.invokeMethod("echo", arguments);
        resumedOn = QThread::currentThread();
        co_return value;
    };
    QCOMPARE(awaitTask(call()), arguments);
    QCOMPARE(resumedOn, QThread::currentThread());
    // An id that was never set would also differ from this thread's. The echoed arguments checked
    // above show that the handler did run.
    QVERIFY(handlerThread != std::this_thread::get_id());
}

void TestPlatformChannel::errorsAndMissingMethodsAreDistinctFailures() {
    host::WorkerMessenger messenger;
    channel::MethodChannel native(messenger, "device_identity");
    native.SetMethodCallHandler([](const MethodCall& call) {
        if (call.method == "getWindowsDeviceId") {
            return MethodResult::Error("UNAVAILABLE", "Failed to get MachineGuid");
        }
        return MethodResult::NotImplemented();
    });
    PlatformChannel channel(messenger, "device_identity");

    try {
        awaitTask(channel.invokeMethod("getWindowsDeviceId"));
        QFAIL("an error answer must raise");
    } catch (const PlatformException& error) {
        QCOMPARE(error.code(), QStringLiteral("UNAVAILABLE"));
        // The handler gives only a code and a message. The text still has two more places, which
        // read null.
        QCOMPARE(error.toString(),
                 QStringLiteral(
                     "PlatformException(UNAVAILABLE, Failed to get MachineGuid, null, null)"));
    }

    try {
        // Method names are case-sensitive: the lower-case spelling misses the handler's comparison
        // and falls through to NotImplemented().
        awaitTask(channel.invokeMethod("getwindowsdeviceid"));
        QFAIL("an unknown method must raise");
    } catch (const MissingPluginException& error) {
        QCOMPARE(error.toString(), QStringLiteral("MissingPluginException(No implementation found "
                                                  "for method getwindowsdeviceid on channel "
                                                  "device_identity)"));
    }
}

QTEST_GUILESS_MAIN(TestPlatformChannel)
#include "tst_platform_channel.moc"
