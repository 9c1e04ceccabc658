/*
 * Checks how a point in time is turned into local ISO text with a fractional second. The data
 * method supplies rows of local time, extra microseconds and expected text, and Qt runs the test
 * method once for each row. There the two time parts are joined into one system clock value and
 * the formatted result is compared with the text.
 */
#include <QDateTime>
#include <QTest>

#include "app/utils/iso_time.h"

using namespace vesk;

class TestIsoTime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void localTimeWithMicrosecondsWhenNotZero_data();
    void localTimeWithMicrosecondsWhenNotZero();
};

void TestIsoTime::localTimeWithMicrosecondsWhenNotZero_data() {
    QTest::addColumn<QDateTime>("localTime");
    QTest::addColumn<int>("extraMicros");
    QTest::addColumn<QString>("expected");
    const QDateTime afternoon(QDate(2025, 3, 1), QTime(14, 5, 9, 120));
    QTest::newRow("milliseconds only") << afternoon << 0 << "2025-03-01T14:05:09.120";
    QTest::newRow("microseconds") << afternoon << 417 << "2025-03-01T14:05:09.120417";
    QTest::newRow("one microsecond") << afternoon << 1 << "2025-03-01T14:05:09.120001";
    QTest::newRow("leading zeros")
        << QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3)) << 0 << "2025-03-07T09:05:03.000";
    // 999 ms plus 999 µs gives .999999, so any rounding up would spill into the next year.
    QTest::newRow("last microsecond of a year")
        << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)) << 999
        << "2024-12-31T23:59:59.999999";
}

void TestIsoTime::localTimeWithMicrosecondsWhenNotZero() {
    QFETCH(QDateTime, localTime);
    QFETCH(int, extraMicros);
    QFETCH(QString, expected);
    // Going through the epoch and back to local time keeps the expected text valid in any time
    // zone.
    const auto time = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(localTime.toMSecsSinceEpoch()) +
        std::chrono::microseconds(extraMicros));
    QCOMPARE(toLocalIsoString(time), expected);
}

QTEST_GUILESS_MAIN(TestIsoTime)
#include "tst_iso_time.moc"
