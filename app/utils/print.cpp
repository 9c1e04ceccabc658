/*
 * Sends a message to Qt's debug logging or straight to standard output, flushed so it appears at
 * once.
 */
#include "app/utils/print.h"

#include <QDebug>

#include <cstdio>

namespace vesk {

void debugPrint(const QString& message) {
    qDebug().noquote() << message;
}

void consolePrint(const QString& message) {
    const QByteArray line = message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

}  // namespace vesk
