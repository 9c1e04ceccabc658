#include "app/utils/file_logger.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include <qcorofuture.h>
#include <QDateTime>
#include <QFuture>
#include <QPromise>
#include <QStandardPaths>
#include <QThread>

#include "app/utils/failure.h"
#include "app/utils/file_logger_testing.h"
#include "app/utils/iso_time.h"
#include "app/utils/print.h"
#include "app/utils/private_file.h"

namespace vesk {
namespace {

// Appends queued lines to their files one at a time, in queue order, on a thread of its own.
class LineWriter {
public:
    LineWriter() {
        std::thread([this] { run(); }).detach();
    }

    QFuture<void> enqueue(QString path, QByteArray bytes) {
        QPromise<void> written;
        QFuture<void> future = written.future();
        written.start();
        {
            std::lock_guard lock(mutex_);
            lines_.push_back({std::move(path), std::move(bytes), std::move(written)});
        }
        queued_.notify_one();
        return future;
    }

    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return lines_.empty() && !writing_; });
    }

private:
    struct Line {
        QString path;
        QByteArray bytes;
        QPromise<void> written;
    };

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            queued_.wait(lock, [this] { return !lines_.empty(); });
            Line line = std::move(lines_.front());
            lines_.pop_front();
            writing_ = true;
            lock.unlock();
            append(line);
            line.written.finish();
            lock.lock();
            writing_ = false;
            if (lines_.empty())
                idle_.notify_all();
        }
    }

    // Each line opens, appends and closes the file, so a crash loses no written line.
    static void append(const Line& line) {
        QByteArray report;
        try {
            appendToPrivateFile(line.path, line.bytes);
            return;
        } catch (const Failure& failure) {
            // The console only: the debug print would queue the report into this same file.
            report = "FileLogger.write failed: " + failure.toString().toUtf8() + '\n';
        }
        std::fwrite(report.constData(), 1, static_cast<size_t>(report.size()), stderr);
        std::fflush(stderr);
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable idle_;
    std::deque<Line> lines_;
    bool writing_ = false;
};

struct LoggerState {
    std::mutex mutex;
    QString logFile;
    bool initialised = false;
    bool initialising = false;
    LineWriter writer;
};

LoggerState& state() {
    // Never destroyed: Qt may still route messages here while the process exits.
    static LoggerState* const instance = new LoggerState;
    // Lines queued before the exit still reach the file.
    static const struct DrainAtExit {
        ~DrainAtExit() { instance->writer.waitUntilIdle(); }
    } drainAtExit;
    return *instance;
}

// Called with the state locked, so that the queue's order is the order of the calls.
QFuture<void> queueLine(LoggerState& logger, const QString& message) {
    const QString line = QLatin1Char('[') + toLocalIsoString(std::chrono::system_clock::now()) +
                         QStringLiteral("] ") + message + QLatin1Char('\n');
    return logger.writer.enqueue(logger.logFile, line.toUtf8());
}

QCoro::Task<> awaitWritten(QFuture<void> written) {
    // A thread without an event loop could never be resumed; its lines are written all the same.
    if (QThread::currentThread()->eventDispatcher() == nullptr)
        co_return;
    co_await written;
}

QString createLogFile() {
    const QString supportFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (supportFolder.isEmpty())
        throw Failure(QStringLiteral("There is no application data folder"));
    const QString folder = supportFolder + QStringLiteral("/logs");
    preparePrivateFolder(supportFolder);
    preparePrivateFolder(folder);

    const QString name =
        QStringLiteral("app_") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
        QStringLiteral(".log");
    const QString path = folder + QLatin1Char('/') + name;
    appendToPrivateFile(path, {});
    return path;
}

}  // namespace

QCoro::Task<> FileLogger::init() {
    LoggerState& logger = state();
    {
        std::lock_guard lock(logger.mutex);
        if (logger.initialised || logger.initialising)
            co_return;
        logger.initialising = true;
    }

    QFuture<void> startLineWritten;
    try {
        const QString path = createLogFile();
        std::lock_guard lock(logger.mutex);
        logger.logFile = path;
        logger.initialised = true;
        // Queued in the same step as the switch, so that no other line can come first.
        startLineWritten = queueLine(logger, QStringLiteral("========== APP START =========="));
    } catch (...) {
        debugPrint(QStringLiteral("FileLogger.init failed: ") + currentFailureText());
    }
    co_await awaitWritten(std::move(startLineWritten));

    std::lock_guard lock(logger.mutex);
    logger.initialising = false;
}

QCoro::Task<> FileLogger::log(QString message) {
    QFuture<void> written;
    {
        LoggerState& logger = state();
        std::lock_guard lock(logger.mutex);
        if (!logger.initialised)
            co_return;
        written = queueLine(logger, message);
    }
    co_await awaitWritten(std::move(written));
}

void FileLogger::waitUntilWritten() {
    state().writer.waitUntilIdle();
}

void testing::resetFileLogger() {
    LoggerState& logger = state();
    {
        std::lock_guard lock(logger.mutex);
        logger.logFile.clear();
        logger.initialised = false;
        logger.initialising = false;
    }
    logger.writer.waitUntilIdle();
}

}  // namespace vesk
