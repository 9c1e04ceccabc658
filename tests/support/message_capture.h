#pragma once

#include <mutex>

#include <QStringList>
#include <QtGlobal>

namespace vesk::testing {

// Collects the messages of the debug print (Qt's message handler) while it lives, from any
// thread. One at a time: the handler is process-wide.
class MessageCapture {
public:
    MessageCapture() {
        current() = this;
        previous_ = qInstallMessageHandler(&collect);
    }
    ~MessageCapture() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }

    QStringList containing(const QString& part) const { return messages().filter(part); }

private:
    static MessageCapture*& current() {
        static MessageCapture* capture = nullptr;
        return capture;
    }

    static void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
        MessageCapture* capture = current();
        std::lock_guard lock(capture->mutex_);
        capture->messages_.append(message);
    }

    QtMessageHandler previous_ = nullptr;
    mutable std::mutex mutex_;
    QStringList messages_;
};

}  // namespace vesk::testing
