/*
 * Checks that the JSON parser accepts nesting up to a limit and refuses anything deeper with a
 * parse error. The data method builds texts on both sides of the limit, and the test method parses
 * each one, then takes either the returned value or the caught error as the outcome to compare
 * with the row.
 */
#include <QTest>

#include <string>

#include "app/utils/json.h"

using namespace vesk;

namespace {

// `levels` arrays one inside the other around a number.
std::string nestedArrays(int levels) {
    // For example, 2 levels give [[1]].
    return std::string(std::size_t(levels), '[') + "1" + std::string(std::size_t(levels), ']');
}

}  // namespace

class TestJsonParse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nestingIsBounded_data();
    void nestingIsBounded();
};

void TestJsonParse::nestingIsBounded_data() {
    QTest::addColumn<QByteArray>("text");
    // Empty when the text must parse; else a part of the refusal's message.
    QTest::addColumn<QByteArray>("refusal");
    const QByteArray deeper("nested deeper than 64 levels");
    QTest::newRow("flat object") << QByteArray(R"({"a":[1,{"b":2}]})") << QByteArray();
    QTest::newRow("at the limit") << QByteArray::fromStdString(nestedArrays(kMaxJsonDepth))
                                  << QByteArray();
    QTest::newRow("one level more")
        << QByteArray::fromStdString(nestedArrays(kMaxJsonDepth + 1)) << deeper;
    // The loop runs from 0 through kMaxJsonDepth, which wraps the number one time more than the
    // limit allows.
    QTest::newRow("objects one level more") << QByteArray::fromStdString([] {
        std::string text = "1";
        for (int i = 0; i <= kMaxJsonDepth; ++i)
            text = R"({"a":)" + text + "}";
        return text;
    }()) << deeper;
    // The brackets are never closed, so the depth refusal has to come before the end of the text
    // is reached.
    QTest::newRow("a million levels, unclosed")
        << QByteArray::fromStdString(std::string(1'000'000, '[')) << deeper;
    QTest::newRow("malformed") << QByteArray("{\"a\":") << QByteArray("parse error");
}

void TestJsonParse::nestingIsBounded() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, refusal);
    try {
        const Json value = parseBoundedJson(text.toStdString());
        QVERIFY(refusal.isEmpty());
        // A discarded value is how the library reports failure without throwing, so it must not
        // pass as success.
        QVERIFY(!value.is_discarded());
    } catch (const Json::parse_error& error) {
        // An error on a row that should parse fails here too, with its message shown. Other
        // exception types are not caught and fail the test.
        QVERIFY2(!refusal.isEmpty() && QByteArray(error.what()).contains(refusal), error.what());
    }
}

QTEST_GUILESS_MAIN(TestJsonParse)
#include "tst_json_parse.moc"
