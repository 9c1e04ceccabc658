#include "app/services/store_key.h"

#include <memory>
#include <type_traits>

#include <qcorosignal.h>
#include <qt6keychain/keychain.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/services/secret_box.h"
#include "app/services/secret_service_search.h"
#include "app/utils/failure.h"
#include "app/utils/print.h"
#include "app/utils/private_file.h"

namespace vesk {
namespace {

const QString keyringService = QStringLiteral("Vesk VPN");

QString keyFilePath(const QString& folder) {
    return folder + QStringLiteral("/secure_store.key");
}

// Present while the keyring holds the key of the store beside it. Without it a store whose key
// is nowhere to be found is given up for a new key; with it the store waits for the keyring.
QString keyringNotePath(const QString& folder) {
    return folder + QStringLiteral("/secure_store.keyring");
}

// One entry per store folder, so that stores in other folders keep keys of their own.
QString keyringEntry(const QString& folder) {
    return QStringLiteral("secure_store_key:") + QDir(folder).absolutePath();
}

// How QtKeychain labels the entry in the Secret Service.
QMap<QString, QString> keyringAttributes(const QString& folder) {
    return {{QStringLiteral("user"), keyringEntry(folder)},
            {QStringLiteral("server"), keyringService}};
}

// Nullopt when there is no key file, it holds no key, or it cannot be read (said in the log).
std::optional<QByteArray> readKeyFile(const QString& path) {
    std::optional<QByteArray> key;
    try {
        key = readPrivateFile(path, SecretBox::keySize + 1);
    } catch (const Failure& failure) {
        debugPrint(QStringLiteral("SecureStore: %1").arg(failure.message()));
        return std::nullopt;
    }
    if (!key || key->size() != SecretBox::keySize)
        return std::nullopt;
    return key;
}

// QtKeychain reaches the keyring over the D-Bus session bus. Without one it could only fail,
// slowly where it tries to launch a bus, so it is not asked at all.
bool sessionBusAvailable() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeFolder.isEmpty() && QFileInfo::exists(runtimeFolder + QStringLiteral("/bus"));
}

// The finished job, or none when the keyring has not answered within `wait`.
template <typename Job>
QCoro::Task<std::unique_ptr<Job>> runJob(QString entry, std::chrono::milliseconds wait,
                                         QByteArray key = {}) {
    auto job = std::make_unique<Job>(keyringService);
    job->setAutoDelete(false);
    // Never let QtKeychain put the key into a plain settings file instead.
    job->setInsecureFallback(false);
    job->setKey(entry);
    if constexpr (std::is_same_v<Job, QKeychain::WritePasswordJob>)
        job->setBinaryData(key);
    // start() only queues the job, so the wait below is in place before it can finish.
    job->start();
    if (!co_await qCoro(job.get(), &QKeychain::Job::finished, wait)) {
        // The keyring's answer may still come, to this job: it must live until then.
        job.release()->setAutoDelete(true);
        co_return std::unique_ptr<Job>();
    }
    co_return job;
}

struct KeyringAnswer {
    std::optional<QByteArray> key;
    // The keyring answered that it has no such entry (as opposed to not answering, or refusing).
    bool missing = false;
    // The keyring answered with something that is no key.
    bool damaged = false;
    // The keyring did not answer within the wait.
    bool silent = false;
};

QCoro::Task<KeyringAnswer> readFromKeyring(QString folder, std::chrono::milliseconds wait) {
    const auto job = co_await runJob<QKeychain::ReadPasswordJob>(keyringEntry(folder), wait);
    if (!job) {
        debugPrint(QStringLiteral("SecureStore: the system keyring did not answer within %1 ms")
                       .arg(wait.count()));
        co_return {std::nullopt, false, false, true};
    }
    if (job->error() == QKeychain::NoError) {
        if (job->binaryData().size() == SecretBox::keySize)
            co_return {job->binaryData()};
        debugPrint(QStringLiteral("SecureStore: the system keyring's entry is damaged"));
        co_return {std::nullopt, false, true};
    }
    if (job->error() == QKeychain::EntryNotFound)
        co_return {std::nullopt, true};
    debugPrint(
        QStringLiteral("SecureStore: the system keyring gave no key: %1").arg(job->errorString()));
    co_return {};
}

QCoro::Task<bool> keepInKeyring(QString folder, QByteArray key, std::chrono::milliseconds wait) {
    const auto job =
        co_await runJob<QKeychain::WritePasswordJob>(keyringEntry(folder), wait, std::move(key));
    if (job && job->error() == QKeychain::NoError)
        co_return true;
    debugPrint(QStringLiteral("SecureStore: the system keyring did not keep the key: %1")
                   .arg(job ? job->errorString()
                            : QStringLiteral("no answer within %1 ms").arg(wait.count())));
    co_return false;
}

bool noteKeyringHoldsKey(const QString& folder) {
    try {
        writePrivateFile(keyringNotePath(folder),
                         "The key of secure_store.dat is kept in the system keyring.\n");
        return true;
    } catch (const Failure& failure) {
        debugPrint(QStringLiteral("SecureStore: %1").arg(failure.message()));
        return false;
    }
}

// The keyring takes over the key of the key file; the file goes once the keyring has it and the
// note says so, and stays in every other case, so the store never loses its key.
QCoro::Task<> moveIntoKeyring(QString folder, QByteArray key, std::chrono::milliseconds wait) {
    const QString keyFile = keyFilePath(folder);
    const bool kept = co_await keepInKeyring(folder, key, wait);
    if (kept && noteKeyringHoldsKey(folder)) {
        QFile::remove(keyFile);
        co_return;
    }
    debugPrint(QStringLiteral("SecureStore: the key stays in %1, readable by this user alone")
                   .arg(keyFile));
}

// The keyring's answer for the store in `folder`.
QCoro::Task<KeyringAnswer> keyFromKeyring(QString folder, std::chrono::milliseconds wait) {
    const KeyringAnswer answer = co_await readFromKeyring(folder, wait);
    if (answer.key) {
        if (!QFileInfo::exists(keyringNotePath(folder)))
            noteKeyringHoldsKey(folder);
        co_return answer;
    }
    // QtKeychain reports a locked keyring whose unlocking was refused as one without the entry;
    // only the Secret Service's own search tells the two apart. When the keyring surely no
    // longer has the key (it was emptied or replaced, or the entry damaged), what it sealed
    // cannot be opened again, and the note goes so that a new key takes over.
    std::optional<bool> kept = !answer.damaged;
    if (answer.missing && QFileInfo::exists(keyringNotePath(folder)))
        kept = co_await secretServiceHasItem(keyringAttributes(folder), wait);
    if (kept == false && QFileInfo::exists(keyringNotePath(folder))) {
        debugPrint(QStringLiteral("SecureStore: the system keyring no longer has the key of %1; "
                                  "its secrets are lost")
                       .arg(folder));
        QFile::remove(keyringNotePath(folder));
    }
    co_return answer;
}

}  // namespace

QByteArray StoreKey::fromKeyFile(const QString& folder) {
    const QString path = keyFilePath(folder);
    if (std::optional<QByteArray> key = readKeyFile(path))
        return *key;
    if (QFileInfo::exists(path))
        debugPrint(QStringLiteral("SecureStore: the key file %1 is damaged; a new key replaces it")
                       .arg(path));

    QByteArray key = SecretBox::newKey();
    try {
        preparePrivateFolder(folder);
        writePrivateFile(path, key);
    } catch (const Failure& failure) {
        debugPrint(QStringLiteral("SecureStore: no key, secrets cannot be saved: %1")
                       .arg(failure.message()));
        return {};
    }
    return key;
}

QCoro::Task<std::optional<QByteArray>> StoreKey::fromKeyringOrKeyFile(
    QString folder, std::chrono::milliseconds wait) {
    bool askKeyring = sessionBusAvailable();
    if (!askKeyring)
        debugPrint(QStringLiteral("SecureStore: no system keyring answers (no session bus)"));

    // A key file holds the key that sealed the store: the keyring is not asked for another.
    if (!readKeyFile(keyFilePath(folder))) {
        if (askKeyring) {
            const KeyringAnswer answer = co_await keyFromKeyring(folder, wait);
            if (answer.key)
                co_return answer.key;
            // A keyring that let one question go unanswered is not waited for once more.
            askKeyring = !answer.silent;
        }
        if (QFileInfo::exists(keyringNotePath(folder))) {
            debugPrint(QStringLiteral("SecureStore: the key of %1 is in the system keyring, which "
                                      "does not give it now")
                           .arg(folder));
            co_return std::nullopt;
        }
    }

    const QByteArray key = fromKeyFile(folder);
    if (askKeyring && !key.isEmpty())
        co_await moveIntoKeyring(folder, key, wait);
    else if (!key.isEmpty())
        debugPrint(QStringLiteral("SecureStore: the key is kept in %1, readable by this user alone")
                       .arg(keyFilePath(folder)));
    co_return key;
}

}  // namespace vesk
