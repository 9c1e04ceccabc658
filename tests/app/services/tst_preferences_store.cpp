/*
 * Checks that PreferencesStore keeps text, bools, integers and lists apart on disk and copes with
 * damaged or unwritable files. Each test gets a new folder from init(). A test writes through one
 * store, or puts raw INI lines in place, and then reads back through a second store opened on a
 * copy of the file. The helpers write() and read() pick the setter or getter by Kind, so a table
 * row can drive every kind with the same code. An absent value is an invalid QVariant throughout.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/services/preferences_store.h"
#include "app/utils/failure.h"
#include "tests/support/message_capture.h"

using namespace vesk;

namespace {

enum class Kind { Text, Bool, Int, List };
constexpr Kind allKinds[] = {Kind::Text, Kind::Bool, Kind::Int, Kind::List};

void write(PreferencesStore& store, Kind kind, const QString& key, const QVariant& value) {
    switch (kind) {
        case Kind::Text:
            return store.setString(key, value.toString());
        case Kind::Bool:
            return store.setBool(key, value.toBool());
        case Kind::Int:
            return store.setInt(key, value.toLongLong());
        case Kind::List:
            return store.setStringList(key, value.toStringList());
    }
}

// An empty optional becomes an invalid QVariant, which is not equal to a present but empty text or
// list.
template <typename T>
QVariant variantOf(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariant read(const PreferencesStore& store, Kind kind, const QString& key) {
    switch (kind) {
        case Kind::Text:
            return variantOf(store.getString(key));
        case Kind::Bool:
            return variantOf(store.getBool(key));
        case Kind::Int:
            return variantOf(store.getInt(key));
        case Kind::List:
            return variantOf(store.getStringList(key));
    }
    // All four kinds return above. This line only gives the function a result after the switch.
    return {};
}

// Replaces the whole file. QFile closes when the helper returns, so the content is on disk before
// a store opens the path.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}  // namespace

// Lets Kind be used as a column type in test tables. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Kind)

class TestPreferencesStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void valuesKeepTheirKindOnDisk_data();
    void valuesKeepTheirKindOnDisk();
    void aKeyHoldsTheLastWrittenKind();
    void removeLeavesOtherKeys();
    void damagedValuesReadAsAbsent_data();
    void damagedValuesReadAsAbsent();
    void damagedFileKeepsItsReadableKeys();
    void failedWritesRaise_data();
    void failedWritesRaise();
    void defaultLocationIsTheUsersConfigFolder();

private:
    // A copy read by a fresh store shows what reached the disk: QSettings caches files it knows.
    PreferencesStore reopenCopy();

    QTemporaryDir configHome_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
    // Never set back, so no copy's name comes up twice.
    int copies_ = 0;
};

// Runs once, before the first store exists, so the default location resolves to the temporary
// folder and the user's own settings stay untouched. The two names form the last part of that
// path.
void TestPreferencesStore::initTestCase() {
    QVERIFY(configHome_.isValid());
    qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("VeskTest"));
    QCoreApplication::setApplicationName(QStringLiteral("prefs"));
}

// Runs before every test function and every table row. Assigning a new QTemporaryDir also deletes
// the previous folder.
void TestPreferencesStore::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    path_ = dir_->filePath(QStringLiteral("prefs.ini"));
}

PreferencesStore TestPreferencesStore::reopenCopy() {
    // QFile::copy() does not overwrite, and a name that was used before could be served from the
    // QSettings cache. The counter gives copy1.ini, copy2.ini and so on.
    const QString copy = dir_->filePath(QStringLiteral("copy%1.ini").arg(++copies_));
    if (!QFile::copy(path_, copy))
        qFatal("cannot copy the preferences file");
    return PreferencesStore(copy);
}

void TestPreferencesStore::valuesKeepTheirKindOnDisk_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << Kind::Text << QVariant(QStringLiteral("dark"));
    QTest::newRow("empty text") << Kind::Text << QVariant(QString(""));
    QTest::newRow("text with INI syntax")
        << Kind::Text
        << QVariant(QStringLiteral("he said \"hi\", a=b; [x] \\ ünï 🙂\nline 2 "));
    // Looks just like a stored bool. It must come back as text, and getBool() must still find
    // nothing.
    QTest::newRow("text that looks typed") << Kind::Text << QVariant(QStringLiteral("bool:true"));
    // QSettings gives a leading @ a meaning of its own, and an unescaped "@Invalid()" would be
    // read as no value.
    QTest::newRow("text like a Qt variant") << Kind::Text << QVariant(QStringLiteral("@Invalid()"));
    QTest::newRow("JSON text") << Kind::Text
                               << QVariant(QStringLiteral(R"([{"id":1,"name":"A, B"}])"));
    QTest::newRow("true") << Kind::Bool << QVariant(true);
    QTest::newRow("false") << Kind::Bool << QVariant(false);
    QTest::newRow("zero") << Kind::Int << QVariant(qint64{0});
    // Does not fit in 32 bits, so it shows that the number is not cut on the way.
    QTest::newRow("epoch milliseconds") << Kind::Int << QVariant(qint64{1736000000123});
    // 9223372036854775807 has no exact double, so a detour through floating point would change it.
    QTest::newRow("int64 max") << Kind::Int << QVariant(std::numeric_limits<qint64>::max());
    QTest::newRow("int64 min") << Kind::Int << QVariant(std::numeric_limits<qint64>::min());
    // Must read as a present list with no items, not as absent.
    QTest::newRow("empty list") << Kind::List << QVariant(QStringList());
    QTest::newRow("one-item list") << Kind::List << QVariant(QStringList{QStringLiteral("a.exe")});
    // Commas, quotes and backslashes are all INI syntax. An item such as "x, y" must not be split
    // in two.
    QTest::newRow("list of awkward texts")
        << Kind::List
        << QVariant(QStringList{QStringLiteral("C:\\Program Files\\A B\\a.exe"),
                                QStringLiteral("x, y"), QStringLiteral("\"q\""), QString(""),
                                QStringLiteral("ünï")});
}

void TestPreferencesStore::valuesKeepTheirKindOnDisk() {
    QFETCH(Kind, kind);
    QFETCH(QVariant, value);
    PreferencesStore store(path_);
    write(store, kind, QStringLiteral("key"), value);
    QCOMPARE(read(store, kind, QStringLiteral("key")), value);

    const PreferencesStore fromDisk = reopenCopy();
    for (Kind asked : allKinds) {
        // Only the getter of the written kind may find the value. A stored bool, for instance,
        // must not also read as text.
        QCOMPARE(read(fromDisk, asked, QStringLiteral("key")), asked == kind ? value : QVariant());
    }
}

void TestPreferencesStore::aKeyHoldsTheLastWrittenKind() {
    PreferencesStore store(path_);
    store.setBool(QStringLiteral("key"), true);
    store.setInt(QStringLiteral("key"), 7);
    // The key holds one entry, so the integer replaces the bool and does not sit beside it.
    QCOMPARE(store.getBool(QStringLiteral("key")), std::nullopt);
    QCOMPARE(reopenCopy().getInt(QStringLiteral("key")), std::optional<qint64>(7));
}

void TestPreferencesStore::removeLeavesOtherKeys() {
    PreferencesStore store(path_);
    store.setString(QStringLiteral("vpn_ip"), QStringLiteral("10.0.0.1"));
    store.setBool(QStringLiteral("vpn_running"), true);
    store.remove(QStringLiteral("vpn_ip"));
    // Removing a key that does not exist is no error.
    store.remove(QStringLiteral("never_written"));

    const PreferencesStore fromDisk = reopenCopy();
    for (Kind kind : allKinds)
        QCOMPARE(read(fromDisk, kind, QStringLiteral("vpn_ip")), QVariant());
    QCOMPARE(fromDisk.getBool(QStringLiteral("vpn_running")), std::optional(true));
}

void TestPreferencesStore::damagedValuesReadAsAbsent_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("no kind") << QByteArray("key=dark");
    QTest::newRow("unknown kind") << QByteArray("key=colour:red");
    QTest::newRow("bool word") << QByteArray("key=bool:yes");
    // The words are matched exactly, capitals included.
    QTest::newRow("bool in capitals") << QByteArray("key=bool:True");
    QTest::newRow("int with letters") << QByteArray("key=int:12abc");
    // One more than the largest qint64. It must read as absent and not wrap round or stop at the
    // maximum.
    QTest::newRow("int past int64") << QByteArray("key=int:9223372036854775808");
    QTest::newRow("int empty") << QByteArray("key=int:");
    QTest::newRow("list not JSON") << QByteArray("key=list:[a.exe");
    // The quotes keep QSettings from splitting at the comma. The store thus receives list:[1,2] in
    // one piece and has to refuse it for its items, which are not texts.
    QTest::newRow("list of numbers") << QByteArray("key=\"list:[1,2]\"");
    QTest::newRow("list as object") << QByteArray("key=\"list:{\\\"a\\\":\\\"b\\\"}\"");
    // Without quotes QSettings splits this into two strings, "text:a" and "b", so the store meets
    // a list where it expects one string.
    QTest::newRow("INI list") << QByteArray("key=text:a, b");
    // QSettings turns this into a byte array. Its bytes would pass as a text entry, so the refusal
    // has to rest on the value's type.
    QTest::newRow("byte array") << QByteArray("key=@ByteArray(text:abc)");
}

void TestPreferencesStore::damagedValuesReadAsAbsent() {
    QFETCH(QByteArray, line);
    writeFile(path_, "[General]\n" + line + "\nneighbour=text:kept\n");
    PreferencesStore store(path_);
    for (Kind kind : allKinds)
        QCOMPARE(read(store, kind, QStringLiteral("key")), QVariant());

    // A write makes the store save the file again, which must not cost the undamaged neighbour its
    // value.
    store.setInt(QStringLiteral("other"), 1);
    const PreferencesStore fromDisk = reopenCopy();
    QCOMPARE(fromDisk.getString(QStringLiteral("neighbour")),
             std::optional(QStringLiteral("kept")));
    QCOMPARE(fromDisk.getInt(QStringLiteral("other")), std::optional<qint64>(1));
}

void TestPreferencesStore::damagedFileKeepsItsReadableKeys() {
    writeFile(path_,
              QByteArray("\xff\xfe\0", 3) +
                  "garbage\n[General\nbefore=text:one\n[General]\nafter=bool:true\n=no key\n");
    // Has to be in place before the store is built, since the one warning that names the file
    // comes from opening it.
    testing::MessageCapture messages;
    PreferencesStore store(path_);
    QCOMPARE(messages.containing(path_).size(), 1);
    QCOMPARE(store.getBool(QStringLiteral("after")), std::optional(true));

    // A file with unreadable parts must still accept writes, and saving must keep the key that
    // could be read.
    store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    const PreferencesStore fromDisk = reopenCopy();
    QCOMPARE(fromDisk.getBool(QStringLiteral("after")), std::optional(true));
    QCOMPARE(fromDisk.getString(QStringLiteral("theme_mode")),
             std::optional(QStringLiteral("dark")));
}

// Ways to make saving impossible that do not rely on file permissions, which a privileged user
// could bypass.
enum class Obstacle { ParentIsAFile, FileIsAFolder, DamagedFileBecomesAFolder };
Q_DECLARE_METATYPE(Obstacle)

void TestPreferencesStore::failedWritesRaise_data() {
    QTest::addColumn<Obstacle>("obstacle");
    QTest::newRow("parent folder is a file") << Obstacle::ParentIsAFile;
    QTest::newRow("file is a folder") << Obstacle::FileIsAFolder;
    // QSettings keeps only its first problem: the damaged file must not hide the failed write.
    QTest::newRow("damaged file, then a folder") << Obstacle::DamagedFileBecomesAFolder;
}

void TestPreferencesStore::failedWritesRaise() {
    QFETCH(Obstacle, obstacle);
    QString path = path_;
    switch (obstacle) {
        case Obstacle::ParentIsAFile:
            // A plain file stands where the path needs a folder, so blocker/prefs.ini can never be
            // created.
            writeFile(dir_->filePath(QStringLiteral("blocker")), "x");
            path = dir_->filePath(QStringLiteral("blocker/prefs.ini"));
            break;
        case Obstacle::FileIsAFolder:
            QVERIFY(QDir().mkpath(path));
            break;
        case Obstacle::DamagedFileBecomesAFolder:
            // The file must be damaged while the constructor reads it, so the swap for a folder
            // waits until the store exists.
            writeFile(path, "[General\nbroken");
            break;
    }
    PreferencesStore store(path);
    if (obstacle == Obstacle::DamagedFileBecomesAFolder) {
        // The file has to go first, because mkpath() cannot create a folder under a name that a
        // file holds.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
    }
    QVERIFY_THROWS_EXCEPTION(Failure, store.setString(QStringLiteral("key"), QStringLiteral("v")));
    // Removing a key also has to reach the disk, so it must raise just as a write does.
    QVERIFY_THROWS_EXCEPTION(Failure, store.remove(QStringLiteral("key")));
}

void TestPreferencesStore::defaultLocationIsTheUsersConfigFolder() {
    PreferencesStore store;
    store.setBool(QStringLiteral("remember_me"), true);
    // The organization and application names from initTestCase() give VeskTest/prefs.conf. The
    // file is read while the store is still alive, so setBool() must have saved by the time it
    // returns.
    QFile file(configHome_.filePath(QStringLiteral("VeskTest/prefs.conf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Pins the format on disk: the kind, a colon, then the value.
    QVERIFY(file.readAll().contains("remember_me=bool:true"));
}

QTEST_GUILESS_MAIN(TestPreferencesStore)
#include "tst_preferences_store.moc"
