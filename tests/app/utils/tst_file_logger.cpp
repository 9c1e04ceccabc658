/*
 * Checks the log file's name, line format and order, and what happens when it cannot be opened or
 * a link stands in its place. init() gives a test a fresh data folder through XDG_DATA_HOME, and
 * cleanup() resets the logger, whose state is shared by the whole process. The tests then make
 * log() calls, await the last of them and read the file back through messagesIn(). Two ways of
 * reporting are told apart: failed starts arrive as Qt messages, failed writes on stderr.
 */
#include <unistd.h>

#include <cstdio>
#include <thread>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include "app/utils/file_logger.h"
#include "app/utils/file_logger_testing.h"
#include "tests/support/await_task.h"
#include "tests/support/message_capture.h"

using namespace vesk;
using testing::awaitTask;

namespace {

const QString startLine = QStringLiteral("========== APP START ==========");
// Group 1 is the time stamp with three or six decimals, group 2 the last three of six, group 3 the
// message: a line ending in "05.678901] after" gives "901" and "after".
const QRegularExpression stampedLine(
    QStringLiteral(R"(^\[(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?)\] (.*)$)"));

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The messages of a log file's lines, without their time stamps.
QStringList messagesIn(const QString& path) {
    QStringList messages;
    const QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
    // Text ending in a newline splits into one piece too many: "a\nb\n" gives "a", "b" and an
    // empty piece, which is dropped. A last line without its newline would be dropped the same
    // way.
    for (const QString& line : lines.first(lines.size() - 1)) {
        const QRegularExpressionMatch match = stampedLine.match(line);
        // Lines without a stamp are kept whole, such as the "earlier start" lines that a test
        // writes itself.
        messages.append(match.hasMatch() ? match.captured(3) : line);
    }
    return messages;
}

// Sends what the process writes to stderr into a temporary file while it lives.
class StderrCapture {
public:
    StderrCapture() {
        if (!file_.open())
            qFatal("cannot capture stderr");
        // Flushed first, so that text still buffered goes to the old stderr and not into the file.
        // saved_ keeps that target for the destructor.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QStringList lines() const {
        std::fflush(stderr);
        // The file is opened afresh by name: stderr shares the position of file_, and reading
        // through file_ would move the place where the next write lands.
        return QString::fromUtf8(readAll(file_.fileName()))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

// Routes Qt's messages into the log as start-up does, un-awaited.
class DebugPrintIntoLog {
public:
    DebugPrintIntoLog() {
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) {
                FileLogger::log(QStringLiteral("DEBUG: ") + message);
            });
    }
    ~DebugPrintIntoLog() { qInstallMessageHandler(previous_); }

private:
    QtMessageHandler previous_ = nullptr;
};

}  // namespace

class TestFileLogger : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void twoInitsMakeOneFileWithOneStartLine();
    void linesBeforeInitAreDropped();
    void linesKeepCallOrderFromAnyThread();
    void lineFormat();
    void startsWithinOneSecondShareAFile();
    void failedWritesAreReportedOnStderrOnly();
    void failedInitLeavesTheLogOffUntilALaterInit();
    void linksInPlaceOfTheLogAreRefused_data();
    void linksInPlaceOfTheLogAreRefused();

private:
    QString logsFolder() const {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
               QStringLiteral("/logs");
    }
    QStringList logFiles() const {
        QStringList files;
        for (const QString& name : QDir(logsFolder()).entryList(QDir::Files, QDir::Name))
            files.append(logsFolder() + QLatin1Char('/') + name);
        return files;
    }
    QString onlyLogFile() const {
        const QStringList files = logFiles();
        // QVERIFY returns without a value, so it does not fit a function with a result; qFatal
        // ends the program instead.
        if (files.size() != 1)
            qFatal("expected one log file, found %lld", static_cast<long long>(files.size()));
        return files.first();
    }

    std::unique_ptr<QTemporaryDir> dataHome_;
};

void TestFileLogger::initTestCase() {
    // Both names are part of the data path: the logs land in $XDG_DATA_HOME/VeskTest/logger/logs.
    QCoreApplication::setOrganizationName(QStringLiteral("VeskTest"));
    QCoreApplication::setApplicationName(QStringLiteral("logger"));
}

void TestFileLogger::init() {
    dataHome_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dataHome_->isValid());
    qputenv("XDG_DATA_HOME", dataHome_->path().toUtf8());
}

void TestFileLogger::cleanup() {
    // Without this the next test would start with the log already on, and
    // linesBeforeInitAreDropped() needs it off.
    testing::resetFileLogger();
}

void TestFileLogger::twoInitsMakeOneFileWithOneStartLine() {
    // The file name holds whole seconds only: a start at 05.700 is named 05, earlier than the
    // moment it was made. Going back one second, to 04.700, allows for that.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    // Not awaited, so the second call can overlap the first; the third comes after the second has
    // ended.
    FileLogger::init();
    awaitTask(FileLogger::init());
    awaitTask(FileLogger::init());
    awaitTask(FileLogger::log(QStringLiteral("after")));
    const QDateTime after = QDateTime::currentDateTime();

    const QString file = onlyLogFile();
    const QString name = QFileInfo(file).fileName();
    const QDateTime named =
        QDateTime::fromString(name, QStringLiteral("'app_'yyyy-MM-dd_HH-mm-ss'.log'"));
    QVERIFY2(named.isValid() && named >= before && named <= after, qPrintable(name));
    QCOMPARE(messagesIn(file), QStringList({startLine, QStringLiteral("after")}));
}

void TestFileLogger::linesBeforeInitAreDropped() {
    // A dropped line must still complete its task, or this wait would not end.
    awaitTask(FileLogger::log(QStringLiteral("early, awaited")));
    FileLogger::log(QStringLiteral("early, not awaited"));
    awaitTask(FileLogger::init());
    awaitTask(FileLogger::log(QStringLiteral("late")));
    QCOMPARE(messagesIn(onlyLogFile()), QStringList({startLine, QStringLiteral("late")}));
}

void TestFileLogger::linesKeepCallOrderFromAnyThread() {
    awaitTask(FileLogger::init());
    constexpr int threadCount = 4;
    constexpr int linesEach = 300;
    QStringList expectedMain;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            // Not awaited, so calls from several threads pile up. The checks below ask for order
            // within each thread, not between threads.
            for (int i = 0; i < linesEach; ++i)
                FileLogger::log(QStringLiteral("thread %1 line %2").arg(t).arg(i));
        });
    }
    for (int i = 0; i < linesEach; ++i) {
        expectedMain.append(QStringLiteral("main line %1").arg(i));
        FileLogger::log(expectedMain.last());
    }
    for (std::thread& thread : threads)
        thread.join();
    // Called after the joins, so it has to be the last line; once it is written, the earlier ones
    // must be too.
    awaitTask(FileLogger::log(QStringLiteral("end")));

    const QStringList messages = messagesIn(onlyLogFile());
    // Five writers of 300 lines make 1500; the start line and "end" bring it to 1502.
    QCOMPARE(messages.size(), 2 + (threadCount + 1) * linesEach);
    QCOMPARE(messages.first(), startLine);
    QCOMPARE(messages.last(), QStringLiteral("end"));
    QCOMPARE(messages.filter(QStringLiteral("main line ")), expectedMain);
    for (int t = 0; t < threadCount; ++t) {
        const QStringList fromThread = messages.filter(QStringLiteral("thread %1 line ").arg(t));
        QCOMPARE(fromThread.size(), linesEach);
        for (int i = 0; i < linesEach; ++i)
            QCOMPARE(fromThread[i], QStringLiteral("thread %1 line %2").arg(t).arg(i));
    }
}

void TestFileLogger::lineFormat() {
    awaitTask(FileLogger::init());
    const QDateTime before = QDateTime::currentDateTime();
    awaitTask(FileLogger::log(QStringLiteral("first\nsecond ünï 🙂")));
    const QDateTime after = QDateTime::currentDateTime();

    const QByteArray content = readAll(onlyLogFile());
    QVERIFY(!content.contains('\r'));
    const QList<QByteArray> lines = content.split('\n');
    QCOMPARE(lines.size(), 4);  // start line, the two lines of the message, and after the last \n
    // Comparing bytes shows that the file is UTF-8 and that the second line of a message has no
    // stamp of its own.
    QCOMPARE(lines[2], QByteArray("second \xc3\xbcn\xc3\xaf \xf0\x9f\x99\x82"));
    QVERIFY(lines[3].isEmpty());

    const QRegularExpressionMatch match = stampedLine.match(QString::fromUtf8(lines[1]));
    QVERIFY2(match.hasMatch(), lines[1].constData());
    QCOMPARE(match.captured(3), QStringLiteral("first"));
    // The first 23 characters end at the milliseconds, the precision of before and after, so no
    // margin is needed here.
    const QDateTime stamp = QDateTime::fromString(match.captured(1).left(23),
                                                  QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    QVERIFY2(stamp >= before && stamp <= after, lines[1].constData());
}

void TestFileLogger::startsWithinOneSecondShareAFile() {
    // An earlier start's files for the coming seconds: this start must append to its own.
    QVERIFY(QDir().mkpath(logsFolder()));
    const QDateTime now = QDateTime::currentDateTime();
    // Ten files cover this second and the next nine, so the name init() picks is already taken if
    // it runs within that time.
    for (int second = 0; second < 10; ++second) {
        QFile file(logsFolder() + now.addSecs(second).toString(
                                      QStringLiteral("'/app_'yyyy-MM-dd_HH-mm-ss'.log'")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier start\n");
    }
    awaitTask(FileLogger::init());
    awaitTask(FileLogger::log(QStringLiteral("second start")));

    // Still ten files, so the start added none; the one with more than one line is the file it
    // appended to.
    QCOMPARE(logFiles().size(), 10);
    QStringList grown;
    for (const QString& file : logFiles()) {
        if (messagesIn(file).size() > 1)
            grown.append(file);
    }
    QCOMPARE(grown.size(), 1);
    QCOMPARE(messagesIn(grown.first()), QStringList({QStringLiteral("earlier start"), startLine,
                                                     QStringLiteral("second start")}));
}

void TestFileLogger::failedWritesAreReportedOnStderrOnly() {
    awaitTask(FileLogger::init());
    const QString file = onlyLogFile();
    // With Qt's messages routed into the log, a failure reported through them would cause another
    // write and another failure. Two reports for two lost lines show that this does not happen.
    const DebugPrintIntoLog routing;
    QVERIFY(QFile::remove(file));
    // A folder under the file's name makes opening it for writing fail.
    QVERIFY(QDir().mkpath(file));
    {
        const StderrCapture stderrCapture;
        awaitTask(FileLogger::log(QStringLiteral("lost 1")));
        awaitTask(FileLogger::log(QStringLiteral("lost 2")));
        // With the name free again, the next line creates a new file, which has no start line as
        // init() did not run again.
        QVERIFY(QDir().rmdir(file));
        awaitTask(FileLogger::log(QStringLiteral("back")));
        awaitTask(FileLogger::log(QStringLiteral("end")));

        const QStringList reports = stderrCapture.lines();
        QCOMPARE(reports.size(), 2);
        for (const QString& report : reports) {
            QVERIFY2(report.startsWith(QStringLiteral("FileLogger.write failed: ")) &&
                         report.contains(file),
                     qPrintable(report));
        }
    }
    QCOMPARE(messagesIn(file), QStringList({QStringLiteral("back"), QStringLiteral("end")}));
}

void TestFileLogger::failedInitLeavesTheLogOffUntilALaterInit() {
    const QString blocker = dataHome_->filePath(QStringLiteral("blocker"));
    // A plain file takes the place of the data folder, so no logs folder can be made below it.
    QFile(blocker).open(QIODevice::WriteOnly);
    qputenv("XDG_DATA_HOME", blocker.toUtf8());
    {
        const testing::MessageCapture messages;
        awaitTask(FileLogger::init());
        QCOMPARE(messages.containing(QStringLiteral("FileLogger.init failed: ")).size(), 1);
    }
    awaitTask(FileLogger::log(QStringLiteral("while off")));

    // The earlier failure must not be remembered: with a usable folder this init() has to switch
    // the log on.
    qputenv("XDG_DATA_HOME", dataHome_->path().toUtf8());
    awaitTask(FileLogger::init());
    awaitTask(FileLogger::log(QStringLiteral("on")));
    QCOMPARE(messagesIn(onlyLogFile()), QStringList({startLine, QStringLiteral("on")}));
}

void TestFileLogger::linksInPlaceOfTheLogAreRefused_data() {
    QTest::addColumn<bool>("linkTheFolder");
    QTest::newRow("the logs folder") << true;
    QTest::newRow("a log file") << false;
}

// Someone who could plant a link there must not get the log, or anything, written elsewhere.
void TestFileLogger::linksInPlaceOfTheLogAreRefused() {
    QFETCH(bool, linkTheFolder);
    const QString elsewhere = dataHome_->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString target = elsewhere + QStringLiteral("/target");
    QFile(target).open(QIODevice::WriteOnly);

    if (linkTheFolder) {
        // The parent folder has to exist before a link can be put in place of the logs folder.
        QVERIFY(QDir().mkpath(QFileInfo(logsFolder()).path()));
        QVERIFY(QFile::link(elsewhere, logsFolder()));
        const testing::MessageCapture messages;
        awaitTask(FileLogger::init());
        QCOMPARE(messages.containing(QStringLiteral("is a symbolic link")).size(), 1);
    } else {
        awaitTask(FileLogger::init());
        const QString file = onlyLogFile();
        // The swap comes after a successful init(), so the link has to be noticed when a line is
        // written, not only at the start.
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::link(target, file));
        const StderrCapture stderrCapture;
        awaitTask(FileLogger::log(QStringLiteral("not there")));
        QCOMPARE(stderrCapture.lines().size(), 1);
        QVERIFY2(stderrCapture.lines().first().contains(QStringLiteral("is a symbolic link")),
                 qPrintable(stderrCapture.lines().first()));
    }
    // In the folder case the log is off by now; in the file case the link is still there and the
    // line is refused again.
    awaitTask(FileLogger::log(QStringLiteral("not there either")));
    QCOMPARE(readAll(target), QByteArray());
    // readAll() also gives nothing for a missing file, so this confirms that the target still
    // exists and that no log file was made beside it.
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList{QStringLiteral("target")});
}

QTEST_GUILESS_MAIN(TestFileLogger)
#include "tst_file_logger.moc"
