/*
 * Checks how a SecureStore keeps named values in a folder as a sealed store file and a key file,
 * with no keyring in reach. The process is cut off from the session bus once, before the first
 * case, and each case then starts in a new temporary folder. A case drives the store through its
 * read, write and remove calls and looks at the same folder from outside, at raw bytes, modes and
 * links, while captured log lines show what was reported. Several stores on one folder must agree
 * with each other, because the folder holds the shared state.
 */
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/services/secure_store.h"
#include "app/utils/failure.h"
#include "tests/support/await_task.h"
#include "tests/support/message_capture.h"

using namespace vesk;
using testing::awaitTask;
using testing::MessageCapture;

namespace {

const QString storeFile = QStringLiteral("secure_store.dat");
const QString keyFile = QStringLiteral("secure_store.key");

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// known, non-empty content also proves that the file exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when this returns, so the content is on disk before the caller's next step. A
// failed check leaves this helper alone: the case is marked as failed, but its caller runs on.
void replaceContent(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// The mask keeps the permission bits with set-uid, set-gid and sticky, and drops the file type:
// 0100600 becomes 0600. A missing file gives 0, which cannot pass for the expected 0600. A link is
// followed, so the mode is that of its target.
unsigned modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// Gives the expected value the same type as the result of a read, which QCOMPARE needs, and
// decodes UTF-8 so that names with accents or emoji compare correctly.
std::optional<QString> text(const char* value) {
    return QString::fromUtf8(value);
}

}  // namespace

// Each value needs a row with its expected log text in the data function and a branch in the
// switch that brings the damage about.
enum class Damage {
    Garbage,
    Truncated,
    FlippedByte,
    MagicOnly,
    ClearText,
    SealedWithAnotherKey,
    DamagedKeyFile,
    StoreIsAFolder
};
// Lets the value travel through the QVariant based test table to QFETCH.
Q_DECLARE_METATYPE(Damage)

class TestSecureStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void instancesShareTheStoredState();
    void filesArePrivateAndShowNoSecret();
    void damagedStoreReadsAsEmptyWithOneLogLine_data();
    void damagedStoreReadsAsEmptyWithOneLogLine();
    void withoutKeyringTheKeyFileServes();
    void writesWithoutUsableFolderRaise();
    void linksInPlaceOfItsFilesAreRefused_data();
    void linksInPlaceOfItsFilesAreRefused();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }

    // Lives as long as the test object, because XDG_RUNTIME_DIR names it for the whole run.
    QTemporaryDir runtimeDir_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSecureStore::initTestCase() {
    // No session bus: `open` must fall back at once, and never touch a developer's keyring.
    QVERIFY(runtimeDir_.isValid());
    // Clearing the address is not enough: D-Bus clients may also look for a bus socket in the
    // runtime folder, so that variable is pointed at an empty folder as well.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toUtf8());
}

// Assigning the new folder deletes the one of the case before, so no key or store file is carried
// over.
void TestSecureStore::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestSecureStore::instancesShareTheStoredState() {
    // Both stores exist before anything is written. A store that loaded its values once, at
    // construction, would fail the reads further down.
    SecureStore first(dir_->path());
    SecureStore second(dir_->path());
    QCOMPARE(first.read(QStringLiteral("access_token")), std::nullopt);

    first.write(QStringLiteral("access_token"), QStringLiteral("token-1"));
    first.write(QStringLiteral("user"), QStringLiteral(R"({"name":"Zoë 🙂","id":7})"));
    first.write(QStringLiteral("empty"), QString(""));
    QCOMPARE(second.read(QStringLiteral("access_token")), text("token-1"));
    QCOMPARE(second.read(QStringLiteral("user")), text(R"({"name":"Zoë 🙂","id":7})"));
    QCOMPARE(second.read(QStringLiteral("empty")), std::optional(QString("")));

    second.write(QStringLiteral("access_token"), QStringLiteral("token-2"));
    second.remove(QStringLiteral("empty"));
    // Removing a name that was never stored must pass quietly; an exception here would fail the
    // case.
    second.remove(QStringLiteral("never_written"));
    QCOMPARE(first.read(QStringLiteral("access_token")), text("token-2"));
    QCOMPARE(first.read(QStringLiteral("empty")), std::nullopt);

    // This store is opened after all the changes. It must still find "user", although the later
    // calls touched other names: a write or remove changes one entry and keeps the rest.
    const SecureStore later(dir_->path());
    QCOMPARE(later.read(QStringLiteral("user")), text(R"({"name":"Zoë 🙂","id":7})"));
}

void TestSecureStore::filesArePrivateAndShowNoSecret() {
    // A store file restored with a loose mode gets tightened by the next write.
    replaceContent(path(storeFile), QByteArray());
    // These flags make mode 0644, and the loop below expects 0600. The file is also empty at this
    // point, so the first write must cope with a store file of zero bytes.
    QVERIFY(QFile::setPermissions(path(storeFile), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadGroup | QFile::ReadOther));
    const QStringList secrets{
        QStringLiteral("eyJhbGciOiJIUzI1NiJ9.secret-access"), QStringLiteral("refresh-5d1c0a7e"),
        QStringLiteral("alice@example.com"), QStringLiteral("vless-host.example")};
    {
        // The block ends the store's life before the folder is searched, so anything written on
        // destruction would be found too.
        SecureStore store(dir_->path());
        store.write(QStringLiteral("access_token"), secrets[0]);
        store.write(QStringLiteral("refresh_token"), secrets[1]);
        store.write(QStringLiteral("user"), QStringLiteral(R"({"email":"%1"})").arg(secrets[2]));
        store.write(QStringLiteral("server"), QStringLiteral(R"({"host":"%1"})").arg(secrets[3]));
        // The removed token stays in the list of secrets, so its text is searched for as well.
        store.remove(QStringLiteral("refresh_token"));
    }

    QStringList files;
    // Hidden files and subfolders are included, so a temporary or backup copy left behind by a
    // write would break the comparison of the list.
    for (QDirIterator it(dir_->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        files.append(it.next());
    }
    // The iterator promises no order; sorting puts the .dat file before the .key file, as the
    // expected list has them.
    files.sort();
    QCOMPARE(files, QStringList({path(storeFile), path(keyFile)}));
    for (const QString& file : files) {
        QCOMPARE(modeOf(file), 0600u);
        const QByteArray content = readAll(file);
        for (const QString& secret : secrets) {
            QVERIFY2(!content.contains(secret.toUtf8()), qPrintable(file + " shows " + secret));
            QVERIFY(!content.contains(secret.toLatin1().toBase64()));
        }
        // The names of entries count as content to hide, not just their values.
        QVERIFY(!content.contains("access_token"));
    }
}

void TestSecureStore::damagedStoreReadsAsEmptyWithOneLogLine_data() {
    QTest::addColumn<Damage>("damage");
    // What the log line says about it.
    QTest::addColumn<QString>("problem");
    // Three rows share this text: a changed byte, a store from another folder and a damaged key
    // file are all reported in the same words.
    const QString otherKey = QStringLiteral("damaged or was sealed with another key");
    const QString foreign = QStringLiteral("not sealed by this program");
    const QString cut = QStringLiteral("damaged (cut short)");
    QTest::newRow("garbage") << Damage::Garbage << foreign;
    QTest::newRow("cut in half") << Damage::Truncated << cut;
    QTest::newRow("one byte changed") << Damage::FlippedByte << otherKey;
    // The first four bytes are enough for the file to be taken as a store that was cut short, not
    // as a foreign file.
    QTest::newRow("header alone") << Damage::MagicOnly << cut;
    QTest::newRow("clear-text JSON") << Damage::ClearText << foreign;
    QTest::newRow("sealed with another key") << Damage::SealedWithAnotherKey << otherKey;
    QTest::newRow("damaged key file") << Damage::DamagedKeyFile << otherKey;
    QTest::newRow("store is a folder") << Damage::StoreIsAFolder << QStringLiteral("Cannot read");
}

void TestSecureStore::damagedStoreReadsAsEmptyWithOneLogLine() {
    QFETCH(Damage, damage);
    QFETCH(QString, problem);
    SecureStore(dir_->path()).write(QStringLiteral("user"), QStringLiteral("stored"));
    // Taken from a real, valid store before the damage, since several branches build their content
    // from these bytes.
    const QByteArray sealed = readAll(path(storeFile));
    QTemporaryDir otherDir;
    switch (damage) {
        case Damage::Garbage:
            replaceContent(path(storeFile), "not a store, just text\n");
            break;
        case Damage::Truncated:
            replaceContent(path(storeFile), sealed.left(sealed.size() / 2));
            break;
        case Damage::FlippedByte:
            // Flipping the lowest bit guarantees a different byte, 0x40 becoming 0x41 for example,
            // while the length stays the same. The damage therefore cannot be noticed by size.
            replaceContent(path(storeFile),
                           sealed.left(sealed.size() - 1) + char(sealed.back() ^ 1));
            break;
        case Damage::MagicOnly:
            replaceContent(path(storeFile), sealed.left(4));
            break;
        case Damage::ClearText:
            replaceContent(path(storeFile), R"({"user":"stored"})");
            break;
        case Damage::SealedWithAnotherKey:
            // The other folder gets a key of its own, so this store is well formed but does not
            // open with the key next to it.
            SecureStore(otherDir.path()).write(QStringLiteral("user"), QStringLiteral("stored"));
            replaceContent(path(storeFile), readAll(otherDir.filePath(storeFile)));
            break;
        case Damage::DamagedKeyFile:
            // The store file stays whole here, yet the log line must still name it, as the check
            // below looks for its name.
            replaceContent(path(keyFile), "short");
            break;
        case Damage::StoreIsAFolder:
            // The file has to go first, as a folder cannot be made under a name that is taken.
            QVERIFY(QFile::remove(path(storeFile)));
            QVERIFY(QDir().mkpath(path(storeFile)));
            break;
    }

    // Capturing starts after the damage is done, so messages from the preparation are not counted.
    MessageCapture messages;
    SecureStore store(dir_->path());
    QCOMPARE(store.read(QStringLiteral("user")), std::nullopt);
    // A second read, of another name, must not add a second log line.
    QCOMPARE(store.read(QStringLiteral("other")), std::nullopt);
    QCOMPARE(messages.containing(storeFile).size(), 1);
    QVERIFY2(messages.containing(storeFile).first().contains(problem),
             qPrintable(messages.containing(storeFile).first()));

    if (damage == Damage::StoreIsAFolder) {
        // Nothing readable is replaced unread.
        QVERIFY_THROWS_EXCEPTION(Failure, store.write(QStringLiteral("user"), QStringLiteral("x")));
        return;
    }
    // A damaged store does not block writing: the write replaces it, and a new store on the folder
    // reads the value back without a further complaint.
    store.write(QStringLiteral("other"), QStringLiteral("new"));
    QCOMPARE(SecureStore(dir_->path()).read(QStringLiteral("other")), text("new"));
    QCOMPARE(messages.containing(storeFile).size(), 1);
}

void TestSecureStore::withoutKeyringTheKeyFileServes() {
    MessageCapture messages;
    const std::unique_ptr<SecureStore> opened = awaitTask(SecureStore::open(dir_->path()));
    opened->write(QStringLiteral("access_token"), QStringLiteral("token"));
    // Counted before the second open below, so it covers a single fallback from the keyring.
    QCOMPARE(messages.containing(QStringLiteral("keyring")).size(), 1);
    QCOMPARE(modeOf(path(keyFile)), 0600u);

    const QByteArray key = readAll(path(keyFile));
    const std::unique_ptr<SecureStore> reopened = awaitTask(SecureStore::open(dir_->path()));
    QCOMPARE(reopened->read(QStringLiteral("access_token")), text("token"));
    QCOMPARE(SecureStore(dir_->path()).read(QStringLiteral("access_token")), text("token"));
    // Reopening has to reuse the key file. A newly made key would leave the stored token
    // unreadable.
    QCOMPARE(readAll(path(keyFile)), key);
}

// A plain file stands where the folder should be, which stops even a user whom permission bits do
// not hold back. Reading reports an absent value, writing raises, and the two together log the
// path once.
void TestSecureStore::writesWithoutUsableFolderRaise() {
    replaceContent(path(QStringLiteral("blocker")), "a file, not a folder");
    MessageCapture messages;
    SecureStore store(path(QStringLiteral("blocker")));
    QCOMPARE(store.read(QStringLiteral("user")), std::nullopt);
    QVERIFY_THROWS_EXCEPTION(Failure, store.write(QStringLiteral("user"), QStringLiteral("x")));
    QCOMPARE(messages.containing(path(QStringLiteral("blocker"))).size(), 1);
}

void TestSecureStore::linksInPlaceOfItsFilesAreRefused_data() {
    QTest::addColumn<QString>("linked");
    QTest::newRow("key file") << keyFile;
    QTest::newRow("store file") << storeFile;
}

// A link where the key or the store should be is neither read nor written through: its target
// keeps its content, and the log says why.
void TestSecureStore::linksInPlaceOfItsFilesAreRefused() {
    QFETCH(QString, linked);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    replaceContent(target, "keep: 0123456789abcdef0123456789abcdef");
    // The link is in place before the store is created, so the store meets it on first use.
    QVERIFY(QFile::link(target, path(linked)));

    MessageCapture messages;
    SecureStore store(dir_->path());
    QString refusal;
    try {
        store.write(QStringLiteral("access_token"), QStringLiteral("token"));
    } catch (const Failure& failure) {
        refusal = failure.message();
    }
    const QString named = path(linked) + QStringLiteral(" is a symbolic link");
    // The refusal may arrive either as the exception's text or as a log line, depending on which
    // file is linked, so one of the two is enough.
    QVERIFY2(refusal.contains(named) || !messages.containing(named).isEmpty(), qPrintable(refusal));
    QCOMPARE(readAll(target), QByteArray("keep: 0123456789abcdef0123456789abcdef"));
    // Replacing the link with a regular file would leave the target intact too, so the link itself
    // must also survive.
    QVERIFY(QFileInfo(path(linked)).isSymLink());
}

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_secure_store.moc"
