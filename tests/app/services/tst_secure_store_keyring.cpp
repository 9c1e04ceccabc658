// The secure store's key in a real keyring: each case has a session bus and a GNOME keyring
// daemon of its own, and each start of the application is a new process (the probe).
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/services/secure_store.h"
#include "tests/app/services/keyring_session.h"

using namespace vesk;
using testing::KeyringSession;

namespace {

// Long enough for a keyring on a loaded machine; the cases of a keyring that does not answer
// use the short one, so that waiting it out stays quick.
constexpr int patientWaitMs = 60000;
constexpr int shortWaitMs = 1500;
// Three times the patient wait, so a probe that waits for the keyring more than once can still
// finish before it is killed.
constexpr int probeLimitMs = 180000;

const QString storeFile = QStringLiteral("secure_store.dat");
const QString keyFile = QStringLiteral("secure_store.key");
// The cases expect this file when the keyring holds the key, and expect it to be missing while the
// key file serves.
const QString keyringNote = QStringLiteral("secure_store.keyring");

// The status stays -1 when the probe does not start, runs out of time or crashes. The lines are
// its standard output without empty ones, and the log is its standard error.
struct ProbeRun {
    int status = -1;
    QStringList lines;
    QByteArray log;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives 0 for a missing file, so comparing with 0600 also proves that the file exists.
unsigned modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// The first two differ in the probe's environment alone: makeTrouble stops the keyring for both,
// and the cases withhold the bus for the first.
enum class Trouble { NoSessionBus, NoKeyringOnTheBus, KeyringDoesNotAnswer, KeyringLocked };

}  // namespace

Q_DECLARE_METATYPE(Trouble)

class TestSecureStoreKeyring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keyLivesInTheKeyringAndSecretsSurviveRestarts();
    void keyFileMovesIntoTheKeyringOnceItAppears();
    void withoutAnsweringKeyringTheKeyFileServes_data();
    void withoutAnsweringKeyringTheKeyFileServes();
    void storeWaitsForTheKeyringThatHoldsItsKey_data();
    void storeWaitsForTheKeyringThatHoldsItsKey();
    void keyringThatLostTheKeyGivesWayToANewOne_data();
    void keyringThatLostTheKeyGivesWayToANewOne();

private:
    // The bus flag comes last, so a caller that withholds the bus must also name the wait.
    ProbeRun probe(const QStringList& commands, int waitMs = patientWaitMs, bool withBus = true);
    // The folder lies inside the session's own path and is also part of the keyring entry's name,
    // so it must stay the same for all probes of a case.
    QString folder() const { return session_->path(QStringLiteral("store")); }
    QString inFolder(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    QStringList keyringAttributes() const;
    QByteArray keyInKeyring() const;
    // Opens the store with `key` alone, in a copy of its own.
    std::optional<QString> readWithKey(const QByteArray& key, const QString& name) const;
    void startKeyring();
    void makeTrouble(Trouble trouble);

    std::unique_ptr<KeyringSession> session_;
};

// Starts just the bus. The keyring is left to each case, because one of them needs a run before
// there is any keyring.
void TestSecureStoreKeyring::init() {
    session_ = std::make_unique<KeyringSession>();
    const QString problem = session_->startBus();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Qt Test calls this after a failed case as well, so a session does not live on into the next one.
void TestSecureStoreKeyring::cleanup() {
    session_.reset();
}

// Runs one start of the application to its end and blocks until then. The arguments are the
// folder, the wait and the commands, as in "<folder> 1500 read:access_token". Stored state passes
// from one probe to the next through the folder and the keyring, since no process outlives its
// call.
ProbeRun TestSecureStoreKeyring::probe(const QStringList& commands, int waitMs, bool withBus) {
    QProcess process;
    // Must be set before the start, because the child takes its environment at that moment.
    process.setProcessEnvironment(session_->environment(withBus));
    process.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/vesk_secure_store_probe"),
        QStringList{folder(), QString::number(waitMs)} + commands);
    ProbeRun run;
    // This is also false when the program could not be started. The second wait lets the killed
    // process end before its QProcess is destroyed.
    if (!process.waitForFinished(probeLimitMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // The exit code means nothing after a crash, so a crash is turned into -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = QString::fromUtf8(process.readAllStandardOutput())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.log = process.readAllStandardError();
    return run;
}

// Names and values alternate in this list. The folder is part of the user value, which gives each
// store folder an entry of its own. The pairs must match what the store writes, or the lookup
// finds nothing.
QStringList TestSecureStoreKeyring::keyringAttributes() const {
    return {QStringLiteral("user"), QStringLiteral("secure_store_key:") + folder(),
            QStringLiteral("server"), QStringLiteral("Vesk VPN")};
}

// Trimming removes white space around the looked-up text before decoding. A missing entry gives an
// empty array, so callers check for 32 bytes.
QByteArray TestSecureStoreKeyring::keyInKeyring() const {
    // QtKeychain keeps binary data in Base64.
    const std::optional<QByteArray> text = session_->lookUp(
        keyringAttributes() + QStringList{QStringLiteral("type"), QStringLiteral("base64")});
    return text ? QByteArray::fromBase64(text->trimmed()) : QByteArray();
}

// Shows that a key taken from the keyring really opens the store: it is written as a key file
// beside a copy of the store file, and a store made without the keyring reads the pair. The
// original folder is left alone. A failed copy of the key looks like an absent value, which fails
// the caller's comparison.
std::optional<QString> TestSecureStoreKeyring::readWithKey(const QByteArray& key,
                                                           const QString& name) const {
    QTemporaryDir copy;
    QFile keyCopy(copy.filePath(keyFile));
    if (!keyCopy.open(QIODevice::WriteOnly) || keyCopy.write(key) != key.size())
        return std::nullopt;
    // Closing flushes the key to disk before the store looks for it.
    keyCopy.close();
    QFile::copy(inFolder(storeFile), copy.filePath(storeFile));
    return SecureStore(copy.path()).read(name);
}

// A failed check returns from here alone; the calling case is marked as failed but goes on.
void TestSecureStoreKeyring::startKeyring() {
    const QString problem = session_->startKeyring();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Expects a running keyring, so the cases call startKeyring first.
void TestSecureStoreKeyring::makeTrouble(Trouble trouble) {
    switch (trouble) {
        case Trouble::NoSessionBus:
        case Trouble::NoKeyringOnTheBus:
            session_->stopKeyring();
            break;
        case Trouble::KeyringDoesNotAnswer:
            // A paused keyring still exists but gives no reply, so the probe has to wait it out.
            // That is why these cases use the short wait.
            session_->pauseKeyring();
            break;
        case Trouble::KeyringLocked: {
            const QString problem = session_->lockKeyring();
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            break;
        }
    }
}

void TestSecureStoreKeyring::keyLivesInTheKeyringAndSecretsSurviveRestarts() {
    startKeyring();
    const ProbeRun first =
        probe({QStringLiteral("write:access_token=token-1"), QStringLiteral("write:user=Zoë 🙂"),
               QStringLiteral("read:access_token")});
    QCOMPARE(first.status, 0);
    QCOMPARE(first.lines, QStringList{QStringLiteral("access_token=token-1")});

    const QByteArray key = keyInKeyring();
    // The length is that of the decoded key; in Base64 the 32 bytes take 44 characters.
    QCOMPARE(key.size(), 32);
    QVERIFY(!QFile::exists(inFolder(keyFile)));
    QCOMPARE(modeOf(inFolder(keyringNote)), 0600u);
    QCOMPARE(readWithKey(key, QStringLiteral("user")), std::optional(QStringLiteral("Zoë 🙂")));
    // The log is searched for the raw bytes, for Base64 and for hexadecimal, the forms in which a
    // key is likely to be printed.
    for (const QByteArray& form : {key, key.toBase64(), key.toHex()})
        QVERIFY2(!first.log.contains(form), first.log.constData());

    // A new start of the application, then of the keyring as well.
    QCOMPARE(probe({QStringLiteral("read:user")}).lines,
             QStringList{QStringLiteral("user=Zoë 🙂")});
    session_->stopKeyring();
    startKeyring();
    const ProbeRun later = probe({QStringLiteral("read:access_token")});
    QCOMPARE(later.lines, QStringList{QStringLiteral("access_token=token-1")});
    // An unchanged key proves that the restarted keyring was asked for the old one and that none
    // was made in its place.
    QCOMPARE(keyInKeyring(), key);
    QVERIFY(!QFile::exists(inFolder(keyFile)));
}

void TestSecureStoreKeyring::keyFileMovesIntoTheKeyringOnceItAppears() {
    const ProbeRun before =
        probe({QStringLiteral("write:access_token=from-before")}, patientWaitMs, false);
    QCOMPARE(before.status, 0);
    // Read before the keyring appears, because the move deletes this file.
    const QByteArray fileKey = readAll(inFolder(keyFile));
    QCOMPARE(fileKey.size(), 32);
    QVERIFY(!QFile::exists(inFolder(keyringNote)));

    startKeyring();
    const ProbeRun moved = probe({QStringLiteral("read:access_token")});
    QCOMPARE(moved.lines, QStringList{QStringLiteral("access_token=from-before")});
    // The same key moves over, so the existing store file can still be opened with it.
    QCOMPARE(keyInKeyring(), fileKey);
    QVERIFY(!QFile::exists(inFolder(keyFile)));
    QVERIFY(QFile::exists(inFolder(keyringNote)));
    QVERIFY2(!moved.log.contains(fileKey.toBase64()), moved.log.constData());

    // With the key file gone, this run has to get the key from the keyring.
    const ProbeRun after = probe({QStringLiteral("read:access_token")});
    QCOMPARE(after.lines, QStringList{QStringLiteral("access_token=from-before")});
}

void TestSecureStoreKeyring::withoutAnsweringKeyringTheKeyFileServes_data() {
    QTest::addColumn<Trouble>("trouble");
    QTest::newRow("no session bus") << Trouble::NoSessionBus;
    QTest::newRow("no keyring on the bus") << Trouble::NoKeyringOnTheBus;
    QTest::newRow("keyring does not answer") << Trouble::KeyringDoesNotAnswer;
    QTest::newRow("keyring locked, unlocking refused") << Trouble::KeyringLocked;
}

void TestSecureStoreKeyring::withoutAnsweringKeyringTheKeyFileServes() {
    QFETCH(Trouble, trouble);
    startKeyring();
    makeTrouble(trouble);
    // Passed to both probes, so that the second start meets the same trouble as the first.
    const bool withBus = trouble != Trouble::NoSessionBus;

    const ProbeRun first =
        probe({QStringLiteral("write:access_token=token-1")}, shortWaitMs, withBus);
    QCOMPARE(first.status, 0);
    QVERIFY2(first.log.contains("keyring"), first.log.constData());
    // A silent keyring keeps the start waiting once, not once per question.
    QVERIFY2(!first.log.contains("did not keep the key: no answer"), first.log.constData());
    QCOMPARE(modeOf(inFolder(keyFile)), 0600u);
    // The note must not appear here, as the keyring never took the key.
    QVERIFY(!QFile::exists(inFolder(keyringNote)));
    const ProbeRun second = probe({QStringLiteral("read:access_token")}, shortWaitMs, withBus);
    QCOMPARE(second.lines, QStringList{QStringLiteral("access_token=token-1")});
    // Opens a copy with the key file's content, which proves that the store was sealed with that
    // key.
    QCOMPARE(readWithKey(readAll(inFolder(keyFile)), QStringLiteral("access_token")),
             std::optional(QStringLiteral("token-1")));
}

void TestSecureStoreKeyring::storeWaitsForTheKeyringThatHoldsItsKey_data() {
    // The same four troubles apply, but here they begin after the keyring has taken the key, which
    // changes the expected outcome.
    withoutAnsweringKeyringTheKeyFileServes_data();
}

void TestSecureStoreKeyring::storeWaitsForTheKeyringThatHoldsItsKey() {
    QFETCH(Trouble, trouble);
    startKeyring();
    QCOMPARE(probe({QStringLiteral("write:access_token=kept")}).status, 0);
    // Kept from before the trouble, to prove later that the session left the stored file unchanged
    // byte for byte.
    const QByteArray sealed = readAll(inFolder(storeFile));
    makeTrouble(trouble);
    const bool withBus = trouble != Trouble::NoSessionBus;

    // This session signs in without the keyring: its secrets serve it, from memory.
    const ProbeRun without = probe(
        {QStringLiteral("read:access_token"), QStringLiteral("write:access_token=this-session"),
         QStringLiteral("read:access_token")},
        shortWaitMs, withBus);
    QCOMPARE(without.status, 0);
    // Three commands give two lines, since a write prints nothing. The first read finds no value
    // because the key is out of reach, and the second finds what this process wrote.
    QCOMPARE(without.lines, QStringList({QStringLiteral("access_token absent"),
                                         QStringLiteral("access_token=this-session")}));
    QVERIFY2(without.log.contains("memory"), without.log.constData());
    QCOMPARE(readAll(inFolder(storeFile)), sealed);
    // A key file made now would be a second key, one that does not open the existing store.
    QVERIFY(!QFile::exists(inFolder(keyFile)));

    // A later start with the keyring (unlocked at login) finds the stored secrets again.
    session_->stopKeyring();
    // A new daemon replaces the paused or locked one. For the two troubles that had already
    // stopped the keyring, the stop before this is a repeat and must do no harm.
    startKeyring();
    const ProbeRun with = probe({QStringLiteral("read:access_token")});
    // The value is "kept", not "this-session": what was held in memory ended with its process.
    QCOMPARE(with.lines, QStringList{QStringLiteral("access_token=kept")});
}

void TestSecureStoreKeyring::keyringThatLostTheKeyGivesWayToANewOne_data() {
    QTest::addColumn<QByteArray>("entryLeft");
    QTest::newRow("entry removed") << QByteArray();
    QTest::newRow("entry damaged") << QByteArray("c2hvcnQ=");
}

// Unlike a silent or locked keyring, this one answers, so the loss of the key is certain and the
// store may start again with a new one. The case first stores a value, then removes the entry, and
// in one row puts a damaged entry in its place.
void TestSecureStoreKeyring::keyringThatLostTheKeyGivesWayToANewOne() {
    QFETCH(QByteArray, entryLeft);
    startKeyring();
    QCOMPARE(probe({QStringLiteral("write:access_token=old")}).status, 0);
    // Must be read before the entry is removed, for the comparison with the new key.
    const QByteArray oldKey = keyInKeyring();
    QVERIFY(session_->forget(keyringAttributes()));
    // An empty value stands for the row in which no entry is left at all.
    if (!entryLeft.isEmpty()) {
        // Labelled as QtKeychain labels its entries.
        QVERIFY(session_->keep(
            keyringAttributes() + QStringList{QStringLiteral("type"), QStringLiteral("base64"),
                                              QStringLiteral("xdg:schema"),
                                              QStringLiteral("org.qt.keychain")},
            entryLeft));
    }

    // Nothing can open the old store any more: a new key takes over instead of waiting forever.
    const ProbeRun fresh =
        probe({QStringLiteral("read:access_token"), QStringLiteral("write:access_token=new")});
    QCOMPARE(fresh.status, 0);
    QCOMPARE(fresh.lines, QStringList{QStringLiteral("access_token absent")});
    QVERIFY2(fresh.log.contains("lost"), fresh.log.constData());
    const QByteArray newKey = keyInKeyring();
    QCOMPARE(newKey.size(), 32);
    QVERIFY(newKey != oldKey);
    // Another process reads the new value, so the new key was really kept and not just held in
    // memory.
    QCOMPARE(probe({QStringLiteral("read:access_token")}).lines,
             QStringList{QStringLiteral("access_token=new")});
}

QTEST_GUILESS_MAIN(TestSecureStoreKeyring)
#include "tst_secure_store_keyring.moc"
