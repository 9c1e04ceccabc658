#include "app/utils/iso_time.h"

#include <QDateTime>

namespace vesk {

QString toLocalIsoString(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    const qint64 millis =
        duration_cast<milliseconds>(floor<milliseconds>(time).time_since_epoch()).count();
    const qint64 extraMicros = micros - millis * 1000;

    QString text = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime)
                       .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    if (extraMicros != 0)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    return text;
}

}  // namespace vesk
